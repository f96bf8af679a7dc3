/*
 * Registers the physics components and records after the runtime types, so that one call covers
 * both libraries.
 */
#include "platform/physics/types.h"

#include "platform/physics/box_collider2d.h"
#include "platform/physics/circle_collider2d.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/joint2d.h"
#include "platform/physics/physics_material2d.h"
#include "platform/physics/polygon_collider2d.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/physics/target_joint2d.h"
#include "platform/physics/wheel_joint2d.h"
#include "platform/runtime/types.h"

namespace engine {

void RegisterPhysicsTypes() {
  RegisterRuntimeTypes();
  // A new component or record of this library has to be added to this list by hand.
  RegisterTypes<BoxCollider2D, CircleCollider2D, Collider2D, JointMotor2D, Joint2D, PhysicsMaterial2D,
                PolygonCollider2D, Rigidbody, Rigidbody2D, TargetJoint2D, JointSuspension2D, WheelJoint2D>();
}

}  // namespace engine
