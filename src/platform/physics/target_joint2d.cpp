/*
 * Pulls one body toward a world point through a Box2D mouse joint. Create builds the joint at the
 * anchor with no force, and Refresh then writes the target, force limit and spring into it, or
 * destroys it once the anchor has changed. The fields seen_ and given_ carry over from one joint
 * to the next whether a new target is waiting.
 */
#include "platform/physics/target_joint2d.h"

#include <box2d/box2d.h>

#include <cmath>

#include "platform/physics/physics_world.h"
#include "platform/physics/pose.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/time.h"
#include "platform/runtime/transform.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(TargetJoint2D, Joint2D, anchor, target, autoConfigureTarget, maxForce, dampingRatio, frequency)

Rigidbody2D* TargetJoint2D::Connected(bool& gone) const {
  gone = false;
  return nullptr;
}

b2Joint* TargetJoint2D::Create(PhysicsWorld& w, b2Body* a, b2Body* ground) {
  if (!pose::Finite(anchor)) {
    LogOnce("anchor must be finite; the joint is off");
    return nullptr;
  }
  Vector3 s = attachedRigidbody()->transform().lossyScale();
  b2Vec2 local(anchor.x * s.x, anchor.y * s.y);
  b2Vec2 worldAnchor = a->GetWorldPoint(local);
  if (!worldAnchor.IsValid()) {
    LogOnce("its anchor is not finite at this scale; the joint is off");
    return nullptr;
  }
  // With seen_ at (0, 0), assigning (3, 0) counts as given and survives auto-configuring; an
  // untouched target is moved onto the anchor, so the new joint starts without a pull.
  bool given = given_ || target != seen_;
  if (autoConfigureTarget && !given) target = Vector2(worldAnchor.x, worldAnchor.y);
  b2MouseJointDef d;
  // A mouse joint moves its second body, so the pulled body goes there and the ground is only the
  // fixed side.
  d.bodyA = ground;
  d.bodyB = a;
  d.target = worldAnchor;  // fixes the anchor on the body; the target is set next
  d.maxForce = 0;
  made_ = anchor;
  return w.world().CreateJoint(&d);
}

void TargetJoint2D::Refresh(PhysicsWorld&) {
  if (made_ != anchor) {
    DestroyJoint();
    return;
  }
  auto* j = static_cast<b2MouseJoint*>(joint_);
  if (pose::Finite(target)) {
    b2Vec2 t(target.x, target.y);
    if (j->GetTarget() != t) j->SetTarget(t);
  } else {
    LogOnce("target is not finite; it stays where it was");
  }
  seen_ = target;
  given_ = false;
  float force = std::isfinite(maxForce) ? std::max(0.0f, maxForce) : 0.0f;
  if (j->GetMaxForce() != force) j->SetMaxForce(force);
  // With a fixed step of 0.02 s, a frequency of 0 becomes 0.5 / 0.02 = 25 Hz.
  float freq = std::isfinite(frequency) ? frequency : 0.0f;
  // At or below zero: as stiff as the fixed step can follow.
  if (freq <= 0) freq = 0.5f / Time::fixedDeltaTime();
  float ratio = std::isfinite(dampingRatio) ? std::max(0.0f, dampingRatio) : 0.0f;
  float k, c;
  b2LinearStiffness(k, c, freq, ratio, j->GetBodyA(), j->GetBodyB());
  if (!std::isfinite(k) || !std::isfinite(c)) k = c = 0;
  j->SetStiffness(k);
  j->SetDamping(c);
}

}  // namespace engine
