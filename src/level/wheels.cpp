#include "level/wheels.h"

#include "platform/physics/rigidbody2d.h"

namespace level {

engine::WheelJoint2D* JointTo(const engine::GameObject& owner, const engine::GameObject* wheel) {
  if (!wheel) return nullptr;
  for (engine::WheelJoint2D* joint : owner.GetComponents<engine::WheelJoint2D>())
    if (joint->connectedBody && &joint->connectedBody->gameObject() == wheel) return joint;
  return nullptr;
}

}  // namespace level
