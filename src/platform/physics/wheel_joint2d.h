#pragma once
// A wheel on a suspension: the connected body turns freely about `connectedAnchor` and slides along
// the suspension axis through `anchor`, on a spring.
#include "platform/physics/joint2d.h"
#include "platform/runtime/math.h"

namespace engine {

struct JointSuspension2D {
  float dampingRatio = 0.7f;
  float frequency = 2.0f;  // Hz
  float angle = 90.0f;     // world direction of the suspension axis, degrees
  ENGINE_REFLECT(JointSuspension2D)
};

class WheelJoint2D : public Joint2D {
  ENGINE_COMPONENT(WheelJoint2D)
 public:
  Ref<Rigidbody2D> connectedBody;
  Vector2 anchor{0, 0};           // on this body, local
  Vector2 connectedAnchor{0, 0};  // on the connected body, local
  // On: `connectedAnchor` is set from `anchor` when the joint is made.
  bool autoConfigureConnectedAnchor = true;
  bool enableCollision = false;
  JointSuspension2D suspension;
  bool useMotor = false;
  JointMotor2D motor;

  // Sets the motor and engages it.
  void SetMotor(const JointMotor2D& m);
  // Current speed of the wheel relative to this body, degrees per second.
  float jointSpeed() const;

 protected:
  b2Joint* Create(PhysicsWorld& w, b2Body* a, b2Body* b) override;
  void Refresh(PhysicsWorld& w) override;
  Rigidbody2D* Connected(bool& gone) const override;

 private:
  struct Made {
    Vector2 anchor{0, 0}, connectedAnchor{0, 0};
    float angle = 0;
    bool collide = false;
  } made_;
};

}  // namespace engine
