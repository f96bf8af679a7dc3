#pragma once
// The pen body: a small body that a target joint pulls toward the finger, so that strokes are sampled
// from where the body is (smoothed by the joint, and held out of solid colliders while it is solid)
// rather than from the raw finger point.
#include "drawing/draw_settings.h"
#include "platform/physics/circle_collider2d.h"
#include "platform/physics/target_joint2d.h"

namespace DrawMesh {

class MouseTarget : public engine::Component {
  ENGINE_COMPONENT(MouseTarget)
 public:
  // Keeps the settings, takes the drawing layer, becomes a trigger and takes its size from the
  // stroke's end width.
  void Init(const DrawSettingsRef& drawSettings);
  void SetTarget(engine::Vector2 targetPos);
  // The pen at `position`, at rest, held there.
  void PutAt(engine::Vector3 position);
  void SetTrigger(bool isTrigger);
  // Whether a collider on the no-draw layers contains the pen's position.
  bool HitCantDrawObject() const;

  float scaleChange = 1.2f;  // the pen's size relative to endWidth

 private:
  DrawSettingsRef drawSettings;
  engine::Ref<engine::CircleCollider2D> circleCollider2D;
  engine::Ref<engine::TargetJoint2D> targetJoint2D;
};

}  // namespace DrawMesh
