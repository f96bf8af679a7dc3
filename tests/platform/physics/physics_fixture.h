/*
 * Builds small physics scenes for tests and records what their contacts report. The builders
 * create an object, tag and place it, then add a collider and, unless told otherwise, a body, and
 * return a raw pointer for the test to adjust before it steps frames. The log component, added to
 * such an object, copies each contact's start into plain values that can be read after the frames
 * have run. The outline helper is pure geometry and touches no scene.
 */
#pragma once
// Small builders for physics scenes in tests.
#include <algorithm>
#include <cmath>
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
  // Optional; runs after the hit is stored, so the callback already finds its own entry last in
  // collisions.
  std::function<void(const Collision2D&)> onCollision;
  void OnCollisionEnter2D(const Collision2D& c) override {
    // With no contact points the position becomes NaN, which equals nothing, so a missing point
    // cannot pass for a real one.
    collisions.push_back({c.tag(), c.contactCount() ? c.GetContact(0).point : Vector2(NAN), c.contactCount()});
    if (onCollision) onCollision(c);
  }
  void OnTriggerEnter2D(Collider2D& other) override { triggers.push_back(other.gameObject().tag); }
};

inline GameObject* Box(Vector2 pos, Vector2 size, RigidbodyType2D type, const std::string& tag = "Untagged",
                       bool body = true) {
  GameObject* go = GameObject::Create("Box");
  go->tag = tag;
  go->transform().SetPosition(Vector3(pos, 0));
  go->AddComponent<BoxCollider2D>()->size = size;
  // With body false the type argument has no effect and the object carries only its collider.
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

// The outline of a stroke: left edge from the tip back to the start, then the right edge forward.
inline std::vector<Vector2> BandOutline(const std::vector<Vector2>& c, float startWidth, float endWidth) {
  size_t n = c.size();
  std::vector<Vector2> left(n), right(n);
  Vector2 normal(0, 0);
  for (size_t i = 0; i < n; i++) {
    float h;
    // The last point starts no segment, so it keeps the previous normal; a single point keeps the
    // zero normal and both edges fall on it.
    if (i + 1 < n) {
      // Turning the direction back a quarter gives the right-hand side: a segment along +x has th
      // = -pi/2 and normal (0, -1).
      float th = std::atan2(c[i + 1].y - c[i].y, c[i + 1].x - c[i].x) - 1.5707964f;
      normal = Vector2(std::cos(th), std::sin(th));
      // Dividing by n, not n - 1, keeps t below 1 here: with n = 4 and widths 1 to 0, point 2 has
      // t = 0.5 and h = 0.25.
      float t = std::clamp(static_cast<float>(i) / n, 0.0f, 1.0f);
      h = (startWidth + (endWidth - startWidth) * t) * 0.5f;
    } else {
      h = endWidth * 0.5f;
    }
    right[i] = c[i] + normal * h;
    left[i] = c[i] - normal * h;
  }
  std::vector<Vector2> out;
  // The test-then-decrement form lets an unsigned index reach 0 and stop, and an empty centre line
  // gives an empty outline.
  for (size_t i = n; i-- > 0;) out.push_back(left[i]);
  for (size_t i = 0; i < n; i++) out.push_back(right[i]);
  return out;
}

inline Vector2 Pos(GameObject* go) { return Vector2(go->transform().position()); }

}  // namespace physicstest
