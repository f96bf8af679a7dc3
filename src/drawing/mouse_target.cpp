/*
 * Keeps a small physics body near the finger by moving the target of its joint, and answers
 * whether the spot it occupies may be drawn on. Init must come first, because it looks up the
 * collider and joint that SetTarget and SetTrigger use; until then those two do nothing. The
 * settings are held weakly, so each use locks them again.
 */
#include "drawing/mouse_target.h"

#include "platform/physics/physics2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/transform.h"

namespace DrawMesh {

ENGINE_DEFINE_COMPONENT(MouseTarget, engine::Component, scaleChange)

void MouseTarget::Init(const DrawSettingsRef& settings) {
  drawSettings = settings;
  auto s = settings.lock();
  if (!s) return;
  gameObject().layer = s->drawingMeshLayer;
  circleCollider2D = GetComponent<engine::CircleCollider2D>();
  targetJoint2D = GetComponent<engine::TargetJoint2D>();
  if (circleCollider2D) circleCollider2D->isTrigger = true;
  // With the default scaleChange of 1.2, an endWidth of 0.5 gives a scale of 0.6.
  float scale = s->endWidth * scaleChange;
  transform().SetLocalScale(engine::Vector3(scale, scale, scale));
}

void MouseTarget::SetTarget(engine::Vector2 targetPos) {
  if (targetJoint2D) targetJoint2D->SetTarget(targetPos);
}

void MouseTarget::PutAt(engine::Vector3 position) {
  transform().SetPosition(position);
  if (auto* body = GetComponent<engine::Rigidbody2D>()) {
    body->SetVelocity(engine::Vector2(0));
    body->SetAngularVelocity(0);
  }
  // Without moving the target too, the joint would pull the pen back to its old target.
  SetTarget(engine::Vector2(position.x, position.y));
}

void MouseTarget::SetTrigger(bool isTrigger) {
  if (circleCollider2D) circleCollider2D->isTrigger = isTrigger;
}

bool MouseTarget::HitCantDrawObject() const {
  auto s = drawSettings.lock();
  if (!s) return false;
  engine::Vector3 p = transform().position();
  // A ray with no direction is a point test: it reports the collider that contains the point.
  return static_cast<bool>(
      engine::Physics2D::Raycast(engine::Vector2(p.x, p.y), engine::Vector2(0, 0), engine::Physics2D::kInfinity,
                                 s->cantDrawLayers));
}

}  // namespace DrawMesh
