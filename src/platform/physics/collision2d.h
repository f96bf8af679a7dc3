#pragma once
// What contact callbacks and queries report.
#include <string>
#include <vector>

#include "platform/runtime/math.h"

namespace engine {

class Collider2D;
class Rigidbody2D;
class GameObject;
class Transform;

struct ContactPoint2D {
  Vector2 point{0, 0};
  Vector2 normal{0, 0};  // points from the other collider toward the receiving one
};

// Contacts are reported when two colliders begin to touch, after the step, to every component of
// each collider's object and of its body's object, disabled components included; objects hidden or
// destroyed by an earlier callback of the same step get nothing more. A trigger on either side makes
// it OnTriggerEnter2D for both. A pair is reported once however many pieces touch, and not again
// while it keeps touching as its shapes are rebuilt (a polygon's path growing) or a body's type is
// switched.
//
// Given to OnCollisionEnter2D. `collider` is the other collider, `otherCollider` the receiving
// object's own. Pointers are valid during the callback.
struct Collision2D {
  Collider2D* collider = nullptr;
  Collider2D* otherCollider = nullptr;
  Rigidbody2D* rigidbody = nullptr;  // the other collider's body; nullptr for a body-less collider
  GameObject* gameObject = nullptr;  // the other collider's object
  Transform* transform = nullptr;
  Vector2 relativeVelocity{0, 0};    // other minus own, at the contact point
  std::vector<ContactPoint2D> contacts;

  int contactCount() const { return static_cast<int>(contacts.size()); }
  const ContactPoint2D& GetContact(int i) const { return contacts.at(i); }
  const std::string& tag() const;    // the other object's tag
};

struct RaycastHit2D {
  Collider2D* collider = nullptr;
  Vector2 point{0, 0};
  Vector2 normal{0, 0};
  float distance = 0;
  float fraction = 0;
  Rigidbody2D* rigidbody() const;
  Transform* transform() const;
  explicit operator bool() const { return collider != nullptr; }
};

}  // namespace engine
