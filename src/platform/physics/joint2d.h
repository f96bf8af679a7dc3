#pragma once
// Base of the 2D joints. A joint sits on an object with a Rigidbody2D and is (re)made before each
// step from its fields; a connected body that has been destroyed is logged and the joint is dropped
// until a live body is connected.
#include "platform/runtime/object.h"

class b2Joint;
class b2Body;

namespace engine {

class Rigidbody2D;
class PhysicsWorld;

// Motor of a joint: speed in degrees per second (counter-clockwise positive, as the solver turns
// the connected body relative to this one) and the largest torque it may use.
struct JointMotor2D {
  float motorSpeed = 0;
  float maxMotorTorque = 10000;
  ENGINE_REFLECT(JointMotor2D)
};

class Joint2D : public Component {
  ENGINE_COMPONENT(Joint2D)
 public:
  ~Joint2D() override;

  Rigidbody2D* attachedRigidbody() const;
  b2Joint* joint() const { return joint_; }

  // Physics-layer use.
  void Sync();
  void ForgetJoint() { joint_ = nullptr; }
  void DetachFromWorld();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  friend class PhysicsWorld;
  // Makes the solver joint between the two bodies (bodyB may be the world's ground body).
  virtual b2Joint* Create(PhysicsWorld& /*w*/, b2Body* /*a*/, b2Body* /*b*/) { return nullptr; }
  // Brings an existing joint up to date with the fields.
  virtual void Refresh(PhysicsWorld& /*w*/) {}
  // The connected body: nullptr for the world; sets `gone` when it was set and is destroyed.
  virtual Rigidbody2D* Connected(bool& gone) const {
    gone = false;
    return nullptr;
  }
  void DestroyJoint();
  void LogOnce(const std::string& message);

  b2Joint* joint_ = nullptr;
  PhysicsWorld* world_ = nullptr;
  b2Body* madeA_ = nullptr;
  b2Body* madeB_ = nullptr;
  std::string lastLog_;
};

}  // namespace engine
