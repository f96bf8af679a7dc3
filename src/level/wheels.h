#pragma once
// Two wheel joints on one object cannot be told apart by a content path, so a vehicle whose joint
// references are left empty finds each one by the wheel it connects.
#include "platform/physics/wheel_joint2d.h"

namespace level {

// The wheel joint on `owner` whose connected body sits on `wheel`; nullptr when there is none.
engine::WheelJoint2D* JointTo(const engine::GameObject& owner, const engine::GameObject* wheel);

// A driven wheel: its working motor gets the speed and torque and is set on the joint, which engages
// it. Nothing happens to a wheel that is not driven or has no joint.
void Drive(engine::WheelJoint2D* joint, engine::JointMotor2D& motor, bool driven, float speed, float torque);
// Both wheels roll freely.
void Coast(engine::WheelJoint2D* front, engine::WheelJoint2D* back);

}  // namespace level
