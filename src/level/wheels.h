#pragma once
// Two wheel joints on one object cannot be told apart by a content path, so a vehicle whose joint
// references are left empty finds each one by the wheel it connects.
#include "platform/physics/wheel_joint2d.h"

namespace level {

// The wheel joint on `owner` whose connected body sits on `wheel`; nullptr when there is none.
engine::WheelJoint2D* JointTo(const engine::GameObject& owner, const engine::GameObject* wheel);

}  // namespace level
