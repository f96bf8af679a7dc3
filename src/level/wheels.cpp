/*
 * Finds a vehicle's wheel joints by object address and switches their motors: Drive engages one
 * joint's motor, Coast turns both off.
 */
#include "level/wheels.h"

#include "platform/physics/rigidbody2d.h"

namespace level {

engine::WheelJoint2D* JointTo(const engine::GameObject& owner, const engine::GameObject* wheel) {
  if (!wheel) return nullptr;
  // A joint without a connected body is skipped; of several matches the first wins.
  for (engine::WheelJoint2D* joint : owner.GetComponents<engine::WheelJoint2D>())
    if (joint->connectedBody && &joint->connectedBody->gameObject() == wheel) return joint;
  return nullptr;
}

void Drive(engine::WheelJoint2D* joint, engine::JointMotor2D& motor, bool driven, float speed, float torque) {
  if (!driven || !joint) return;
  // Only speed and torque are overwritten in the caller's motor.
  motor.motorSpeed = speed;
  motor.maxMotorTorque = torque;
  joint->SetMotor(motor);
}

void Coast(engine::WheelJoint2D* front, engine::WheelJoint2D* back) {
  for (engine::WheelJoint2D* joint : {front, back})
    if (joint) joint->useMotor = false;
}

}  // namespace level
