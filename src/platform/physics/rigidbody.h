#pragma once
// A small 3D body for the rider's ragdoll: mass, velocity, gravity and forces; it moves its
// transform each fixed step and touches nothing.
#include "platform/runtime/math.h"
#include "platform/runtime/object.h"

namespace engine {

class PhysicsWorld;

class Rigidbody : public Component {
  ENGINE_COMPONENT(Rigidbody)
 public:
  float mass = 1;
  bool useGravity = true;
  bool isKinematic = false;

  ~Rigidbody() override;

  Vector3 velocity() const { return velocity_; }
  void SetVelocity(Vector3 v);
  // A force for the next step only.
  void AddForce(Vector3 force);

  // Physics-layer use.
  void Step(float dt, Vector2 gravity2d);
  void DetachFromWorld() { world_ = nullptr; }
  PhysicsWorld* world() const { return world_; }
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  Vector3 velocity_{0, 0, 0};
  Vector3 force_{0, 0, 0};
  PhysicsWorld* world_ = nullptr;
};

}  // namespace engine
