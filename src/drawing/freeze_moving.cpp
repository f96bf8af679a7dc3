/*
 * Saves a body's motion when freezing begins and puts it back when freezing ends, driven by the
 * freezing event that Start subscribes to and OnDestroy leaves.
 */
#include "drawing/freeze_moving.h"

#include "drawing/draw_controller.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/math.h"

namespace DrawMesh {

ENGINE_DEFINE_COMPONENT(FreezeMoving, engine::Component)

void FreezeMoving::Awake() {
  rigidbody2d = GetComponent<engine::Rigidbody2D>();
  // Read once, so a restore brings back this type even if the body was given another one later.
  if (rigidbody2d) startbodyType = rigidbody2d->bodyType;
}

void FreezeMoving::Start() {
  freezing_.Listen([this](bool freezing) { OnFreezing(freezing); });
}

void FreezeMoving::OnDestroy() { freezing_.Stop(); }

void FreezeMoving::OnFreezing(bool freezing) {
  if (freezing) Freezing();
  else RestoreNormal();
}

void FreezeMoving::Freezing() {
  if (!rigidbody2d) return;
  // The velocities are saved before the body turns static, and RestoreNormal sets the type back
  // before applying them.
  velocity = rigidbody2d->velocity();
  angularVelocity = rigidbody2d->angularVelocity();
  rigidbody2d->bodyType = engine::RigidbodyType2D::Static;
}

void FreezeMoving::RestoreNormal() {
  if (!rigidbody2d) return;
  rigidbody2d->bodyType = startbodyType;
  rigidbody2d->SetVelocity(velocity);
  rigidbody2d->SetAngularVelocity(angularVelocity);
}

}  // namespace DrawMesh
