/*
 * Keeps a component's solver joint matched to its two bodies. Sync does the work: it checks that
 * the component is enabled and that both bodies exist, differ and belong to its world, and drops
 * the joint when a check fails. Otherwise it builds the joint through Create if there is none,
 * then calls Refresh. OnEnable only registers with the world, so a joint first exists after a
 * Sync. Disabling drops the joint but keeps the registration.
 */
#include "platform/physics/joint2d.h"

#include <box2d/box2d.h>

#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/log.h"

namespace engine {

ENGINE_DEFINE_RECORD(JointMotor2D, motorSpeed, maxMotorTorque)
ENGINE_DEFINE_COMPONENT(Joint2D, Component)

Joint2D::~Joint2D() {
  DestroyJoint();
  if (world_ && !world_->dying()) world_->Remove(this);
}

Rigidbody2D* Joint2D::attachedRigidbody() const { return GetComponent<Rigidbody2D>(); }

void Joint2D::LogOnce(const std::string& message) {
  if (message == lastLog_) return;
  lastLog_ = message;
  LogWarning("[Physics2D] " + Type().name + " on '" + name() + "': " + message);
}

void Joint2D::DestroyJoint() {
  if (joint_ && world_ && !world_->dying()) world_->world().DestroyJoint(joint_);
  joint_ = nullptr;
  madeA_ = madeB_ = nullptr;
}

void Joint2D::DetachFromWorld() {
  PhysicsWorld* old = world_;
  DestroyJoint();
  if (old) old->Remove(this);
  world_ = nullptr;
  // Registers again only when the object has already moved to another scene. If it is still in the
  // old one, world_ stays null and Sync makes no joint until OnEnable registers it.
  if (old && isActiveAndEnabled() && gameObject().scene() != &old->scene()) {
    world_ = &PhysicsWorld::Of(gameObject());
    world_->Add(this);
  }
}

void Joint2D::OnEnable() {
  if (!world_) {
    world_ = &PhysicsWorld::Of(gameObject());
    world_->Add(this);
  }
}

void Joint2D::OnDisable() { DestroyJoint(); }

void Joint2D::OnDestroy() {
  DestroyJoint();
  if (world_) world_->Remove(this);
  world_ = nullptr;
}

void Joint2D::Sync() {
  if (world_ && gameObject().scene() != &world_->scene()) {
    DetachFromWorld();  // made again in the new scene's world, at its next step
    return;
  }
  if (!isActiveAndEnabled() || !world_) {
    DestroyJoint();
    return;
  }
  Rigidbody2D* rb = attachedRigidbody();
  if (!rb) {
    LogOnce("needs a Rigidbody2D on its own object; the joint is off");
    DestroyJoint();
    return;
  }
  b2Body* a = rb->EnsureBody();
  bool gone = false;
  Rigidbody2D* other = Connected(gone);
  if (gone) {
    LogOnce("its connected body has been destroyed; the joint is off");
    DestroyJoint();
    return;
  }
  b2Body* b = other ? other->EnsureBody() : world_->GroundBody();
  if (!a || !b) {
    DestroyJoint();
    return;
  }
  if (a == b) {
    LogOnce("is connected to its own body; the joint is off");
    DestroyJoint();
    return;
  }
  if (rb->world() != world_ || (other && other->world() != world_)) {
    LogOnce("its bodies are in different scenes; the joint is off");
    DestroyJoint();
    return;
  }
  // A joint is tied to the bodies it was created with, so a change of either body means building a
  // new one.
  if (joint_ && (madeA_ != a || madeB_ != b)) DestroyJoint();
  if (!joint_) {
    joint_ = Create(*world_, a, b);
    if (!joint_) return;
    joint_->GetUserData().pointer = reinterpret_cast<uintptr_t>(this);
    madeA_ = a;
    madeB_ = b;
    // Forgetting the last message lets the same problem be logged again if it returns after a
    // working spell.
    lastLog_.clear();
  }
  Refresh(*world_);
}

}  // namespace engine
