/*
 * Joins two bodies with a Box2D wheel joint and keeps its motor and spring in line with the
 * component's fields. Create fixes the anchors, axis and collision flag and records them in made_.
 * Refresh compares the fields with made_: a difference destroys the joint, while motor and
 * suspension changes are written into the live one.
 */
#include "platform/physics/wheel_joint2d.h"

#include <box2d/box2d.h>

#include <cmath>

#include "platform/physics/physics_world.h"
#include "platform/physics/pose.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/transform.h"

namespace engine {

ENGINE_DEFINE_RECORD(JointSuspension2D, dampingRatio, frequency, angle)
ENGINE_DEFINE_COMPONENT(WheelJoint2D, Joint2D, connectedBody, anchor, connectedAnchor, autoConfigureConnectedAnchor,
                        enableCollision, suspension, useMotor, motor)

namespace {
float Finite0(float v) { return std::isfinite(v) ? v : 0.0f; }
Vector2 Scale2(const Rigidbody2D* rb) {
  Vector3 s = rb->transform().lossyScale();
  return Vector2(s.x, s.y);
}
}  // namespace

void WheelJoint2D::SetMotor(const JointMotor2D& m) {
  motor = m;
  useMotor = true;
}

float WheelJoint2D::jointSpeed() const {
  return joint_ ? static_cast<b2WheelJoint*>(joint_)->GetJointAngularSpeed() * kRad2Deg : 0.0f;
}

Rigidbody2D* WheelJoint2D::Connected(bool& gone) const {
  // A raw reference that no longer resolves means the connected body was lost; one that was never
  // set also returns null, but leaves gone false.
  gone = connectedBody.Raw() && !connectedBody.Get();
  return connectedBody.Get();
}

b2Joint* WheelJoint2D::Create(PhysicsWorld& w, b2Body* a, b2Body* b) {
  if (!pose::Finite(anchor) || !pose::Finite(connectedAnchor) || !std::isfinite(suspension.angle)) {
    LogOnce("anchors and suspension angle must be finite; the joint is off");
    return nullptr;
  }
  Rigidbody2D* self = attachedRigidbody();
  Rigidbody2D* other = connectedBody.Get();
  b2WheelJointDef d;
  d.bodyA = a;
  d.bodyB = b;
  d.collideConnected = enableCollision;
  Vector2 sa = Scale2(self);
  d.localAnchorA.Set(anchor.x * sa.x, anchor.y * sa.y);
  b2Vec2 worldAnchor = a->GetWorldPoint(d.localAnchorA);
  // Without a connected component there is no scale to apply, so connectedAnchor is taken in the
  // other body's own units.
  Vector2 sb = other ? Scale2(other) : Vector2(1, 1);
  if (autoConfigureConnectedAnchor) {
    b2Vec2 l = b->GetLocalPoint(worldAnchor);
    // Stored unscaled: a solver offset of 3 at scale 2 becomes 1.5, and the multiplication below
    // makes it 3 again. A zero scale gives 0 instead of a division by zero.
    connectedAnchor = Vector2(sb.x != 0 ? l.x / sb.x : 0, sb.y != 0 ? l.y / sb.y : 0);
  }
  d.localAnchorB.Set(connectedAnchor.x * sb.x, connectedAnchor.y * sb.y);
  if (!d.localAnchorA.IsValid() || !d.localAnchorB.IsValid()) {
    LogOnce("its anchors are not finite at this scale; the joint is off");
    return nullptr;
  }
  float ang = suspension.angle * kDeg2Rad;
  // The angle is a world direction, but the joint wants it in the body's frame: 90 degrees on a
  // body turned by 30 becomes a local 60. From then on the axis turns with the body.
  d.localAxisA = b2MulT(a->GetTransform().q, b2Vec2(std::cos(ang), std::sin(ang)));
  d.localAxisA.Normalize();
  // Has to follow the auto-configuring above, or Refresh would see the new connectedAnchor as a
  // change and destroy the joint.
  made_ = {anchor, connectedAnchor, suspension.angle, enableCollision};
  return w.world().CreateJoint(&d);
}

void WheelJoint2D::Refresh(PhysicsWorld&) {
  if (made_.anchor != anchor || made_.connectedAnchor != connectedAnchor || made_.angle != suspension.angle ||
      made_.collide != enableCollision) {
    DestroyJoint();  // remade at the next step
    return;
  }
  auto* j = static_cast<b2WheelJoint*>(joint_);
  float speed = Finite0(motor.motorSpeed) * kDeg2Rad;
  float torque = std::max(0.0f, Finite0(motor.maxMotorTorque));
  if (j->IsMotorEnabled() != useMotor) j->EnableMotor(useMotor);
  if (j->GetMotorSpeed() != speed) j->SetMotorSpeed(speed);
  if (j->GetMaxMotorTorque() != torque) j->SetMaxMotorTorque(torque);
  float freq = Finite0(suspension.frequency), ratio = std::max(0.0f, Finite0(suspension.dampingRatio));
  if (freq > 0) {
    float k, c;
    b2LinearStiffness(k, c, freq, ratio, j->GetBodyA(), j->GetBodyB());
    if (!std::isfinite(k) || !std::isfinite(c)) k = c = 0;
    // The limit may be left from a time without a spring; while on, it would pin the wheel and the
    // spring could not move.
    if (j->IsLimitEnabled()) j->EnableLimit(false);
    if (j->GetStiffness() != k) j->SetStiffness(k);
    if (j->GetDamping() != c) j->SetDamping(c);
  } else {
    // No spring: the wheel is held on its anchor.
    if (!j->IsLimitEnabled()) {
      // Equal limits of 0 leave no travel along the axis.
      j->SetLimits(0, 0);
      j->EnableLimit(true);
    }
    j->SetStiffness(0);
    j->SetDamping(0);
  }
}

}  // namespace engine
