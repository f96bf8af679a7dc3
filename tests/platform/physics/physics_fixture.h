/*
 * Builds tagged collider objects for test scenes and records the contacts they receive. Box and
 * Ball create an object, place it at z = 0, give it a collider and then a Rigidbody2D, and hand
 * back a plain pointer so that a test can adjust it further. ContactLog goes onto an object as a
 * component; its lists grow only when an enter callback arrives, so they hold first touches in
 * order of arrival.
 */
#pragma once
// Small builders for physics scenes in tests.
#include <string>
#include <vector>

#include "platform/physics/box_collider2d.h"
#include "platform/physics/circle_collider2d.h"
#include "platform/physics/collision2d.h"
#include "platform/physics/physics2d.h"
#include "platform/physics/polygon_collider2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/physics/wheel_joint2d.h"
#include "platform/runtime/object.h"
#include "platform/runtime/transform.h"
#include "support/runtime_fixture.h"

namespace physicstest {

using namespace engine;

// Records the contact callbacks its object receives.
class ContactLog : public Component {
  ENGINE_COMPONENT(ContactLog)
 public:
  struct Hit {
    std::string tag;
    Vector2 point;
    int contacts;
  };
  std::vector<Hit> collisions;
  std::vector<std::string> triggers;
  std::function<void(const Collision2D&)> onCollision;
  void OnCollisionEnter2D(const Collision2D& c) override {
    // A collision without contacts stores a NaN point, which equals nothing, so it cannot pass for
    // a real contact at the origin. The hit is stored before onCollision runs, so the callback
    // already finds it in the list.
    collisions.push_back({c.tag(), c.contactCount() ? c.GetContact(0).point : Vector2(NAN), c.contactCount()});
    if (onCollision) onCollision(c);
  }
  void OnTriggerEnter2D(Collider2D& other) override { triggers.push_back(other.gameObject().tag); }
};

// With body false the type argument has no effect: the object gets a collider and no Rigidbody2D.
inline GameObject* Box(Vector2 pos, Vector2 size, RigidbodyType2D type, const std::string& tag = "Untagged",
                       bool body = true) {
  GameObject* go = GameObject::Create("Box");
  go->tag = tag;
  go->transform().SetPosition(Vector3(pos, 0));
  go->AddComponent<BoxCollider2D>()->size = size;
  if (body) go->AddComponent<Rigidbody2D>()->bodyType = type;
  return go;
}

inline GameObject* Ball(Vector2 pos, float radius, const std::string& tag = "Untagged") {
  GameObject* go = GameObject::Create("Ball");
  go->tag = tag;
  go->transform().SetPosition(Vector3(pos, 0));
  go->AddComponent<CircleCollider2D>()->radius = radius;
  go->AddComponent<Rigidbody2D>();
  return go;
}

inline Vector2 Pos(GameObject* go) { return Vector2(go->transform().position()); }

}  // namespace physicstest
