/*
 * Holds friction and bounciness for colliders to share, and keeps a list of the colliders using
 * them so that a change or the material's destruction reaches each one.
 */
#include "platform/physics/physics_material2d.h"

#include <algorithm>

#include "platform/physics/collider2d.h"
#include "platform/physics/physics_setting_codec.h"
#include "platform/runtime/codecs.h"

namespace engine {

ENGINE_DEFINE_RECORD(PhysicsMaterial2D, friction, bounciness)

PhysicsMaterial2D::PhysicsMaterial2D(float f, float b) : friction(this, f), bounciness(this, b) {}
// Copies the two values but not the user list: colliders stay registered with the original.
PhysicsMaterial2D::PhysicsMaterial2D(const PhysicsMaterial2D& o) : PhysicsMaterial2D(o.friction, o.bounciness) {}

PhysicsMaterial2D& PhysicsMaterial2D::operator=(const PhysicsMaterial2D& o) {
  friction = o.friction.value();
  bounciness = o.bounciness.value();
  return *this;
}

PhysicsMaterial2D::~PhysicsMaterial2D() {
  // The list is moved out first, so a RemoveUser call during MaterialGone cannot disturb this
  // loop.
  auto users = std::move(users_);
  for (Collider2D* c : users) c->MaterialGone(this);
}

void PhysicsMaterial2D::AddUser(Collider2D* c) {
  if (std::find(users_.begin(), users_.end(), c) == users_.end()) users_.push_back(c);
}

void PhysicsMaterial2D::RemoveUser(Collider2D* c) { std::erase(users_, c); }

void PhysicsMaterial2D::MarkChanged(PhysicsChange what) {
  for (Collider2D* c : users_) c->MarkChanged(what);
}

}  // namespace engine
