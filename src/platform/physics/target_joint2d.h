#pragma once
// Pulls a point of the body (`anchor`, local) toward a world `target` with a spring.
#include "platform/physics/joint2d.h"
#include "platform/runtime/math.h"

namespace engine {

class TargetJoint2D : public Joint2D {
  ENGINE_COMPONENT(TargetJoint2D)
 public:
  Vector2 anchor{0, 0};
  Vector2 target{0, 0};
  // On: when the joint is made, `target` is set to the anchor's world position, unless a target
  // was given since the joint last ran (through SetTarget, or assigned once the object has woken):
  // a pen shown again and given a target in the same frame goes to that target.
  bool autoConfigureTarget = true;
  float maxForce = 1000;
  float dampingRatio = 1;
  float frequency = 5;  // Hz; 0 or less holds as stiffly as the step allows

  void SetTarget(Vector2 t) {
    target = t;
    given_ = true;
  }

  void Awake() override { seen_ = target; }

 protected:
  b2Joint* Create(PhysicsWorld& w, b2Body* a, b2Body* b) override;
  void Refresh(PhysicsWorld& w) override;
  Rigidbody2D* Connected(bool& gone) const override;

 private:
  Vector2 made_{0, 0};
  Vector2 seen_{0, 0};  // the target the joint last used; a different one has been given since
  bool given_ = false;
};

}  // namespace engine
