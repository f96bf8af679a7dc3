// Arbitrary sizes, poses, velocities, masses and joints given to the physics layer: whatever they
// are, the layer logs and goes on, and the solver never stops the process.
#include <cstdint>
#include <cstring>

#include "platform/physics/box_collider2d.h"
#include "platform/physics/circle_collider2d.h"
#include "platform/physics/physics2d.h"
#include "platform/physics/polygon_collider2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/physics/target_joint2d.h"
#include "platform/physics/wheel_joint2d.h"
#include "platform/runtime/runtime.h"
#include "quiet_log.h"

using namespace engine;

namespace {
// Cursor over the input bytes, which it does not own. Reads past the end give zero instead of
// failing, so an operation that the input cuts short still gets all its arguments.
struct Reader {
  const uint8_t* p;
  size_t n;
  bool empty() const { return n == 0; }
  uint8_t Byte() {
    if (!n) return 0;
    n--;
    return *p++;
  }
  // Takes two bytes for a small number and five for a raw pattern. Once the input has run out,
  // both bytes read as 0 and the result is -8, not 0.
  float Float() {
    // Mostly small numbers, sometimes raw bit patterns (NaN, infinities, huge values).
    uint8_t k = Byte();
    // Gives -8 to 7.9375 in steps of 1/16: a second byte of 144 gives (144 - 128) / 16 = 1.
    if (k < 200) return (static_cast<int>(Byte()) - 128) / 16.0f;
    uint32_t b = 0;
    // The high byte comes first, so 7F 80 00 00 gives positive infinity.
    for (int i = 0; i < 4; i++) b = b << 8 | Byte();
    float f;
    std::memcpy(&f, &b, 4);
    return f;
  }
  // The braces fix the order of evaluation: x is read before y.
  Vector2 V2() { return {Float(), Float()}; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::QuietLog();
  // One process runs many inputs, so what an earlier one left in the runtime goes first.
  Runtime::Get().Reset();
  Reader r{data, size};
  std::vector<GameObject*> objects;
  // With no objects yet this returns null and takes no byte, so every user tests the result.
  auto pick = [&]() -> GameObject* { return objects.empty() ? nullptr : objects[r.Byte() % objects.size()]; };
  for (int op = 0; op < 64 && !r.empty(); op++) {
    // 0 to 12 build, change or query the scene and 13 steps it: a byte of 27 gives 27 % 14 = 13.
    switch (r.Byte() % 14) {
      case 0: {
        GameObject* go = GameObject::Create("Box");
        go->AddComponent<BoxCollider2D>()->size = r.V2();
        objects.push_back(go);
        break;
      }
      case 1: {
        GameObject* go = GameObject::Create("Circle");
        go->AddComponent<CircleCollider2D>()->radius = r.Float();
        objects.push_back(go);
        break;
      }
      case 2: {
        GameObject* go = GameObject::Create("Poly");
        // 0 to 23 points, so empty paths and paths too short for a polygon occur too.
        std::vector<Vector2> path(r.Byte() % 24);
        for (auto& v : path) v = r.V2();
        go->AddComponent<PolygonCollider2D>()->SetPath(0, path);
        objects.push_back(go);
        break;
      }
      case 3:
        if (GameObject* go = pick(); go && !go->GetComponent<Rigidbody2D>()) go->AddComponent<Rigidbody2D>();
        break;
      case 4:
        if (GameObject* go = pick()) go->transform().SetPosition({r.Float(), r.Float(), r.Float()});
        break;
      case 5:
        if (GameObject* go = pick()) go->transform().SetLocalScale({r.Float(), r.Float(), 1});
        break;
      case 6:
        if (GameObject* go = pick()) go->transform().SetEulerAngles({0, 0, r.Float() * 30});
        break;
      case 7:
        // The arguments are read only when a body is found; otherwise the next operation starts at
        // those bytes.
        if (GameObject* go = pick())
          if (auto* rb = go->GetComponent<Rigidbody2D>()) {
            rb->SetVelocity(r.V2());
            rb->SetAngularVelocity(r.Float());
            rb->AddForce(r.V2());
          }
        break;
      case 8:
        if (GameObject* go = pick())
          if (auto* rb = go->GetComponent<Rigidbody2D>()) {
            rb->bodyType = static_cast<RigidbodyType2D>(r.Byte() % 3);
            rb->constraints = static_cast<RigidbodyConstraints2D>(r.Byte() % 8);
            rb->mass = r.Float();
            rb->useAutoMass = r.Byte() & 1;
            rb->gravityScale = r.Float();
            if (r.Byte() & 1) rb->SetCenterOfMass(r.V2());
          }
        break;
      case 9: {
        // Both picks may give the same object, and b may have no body, which leaves connectedBody
        // null.
        GameObject* a = pick();
        GameObject* b = pick();
        if (a && b && a->GetComponent<Rigidbody2D>()) {
          auto* j = a->AddComponent<WheelJoint2D>();
          j->connectedBody = b->GetComponent<Rigidbody2D>();
          j->anchor = r.V2();
          j->suspension.frequency = r.Float();
          j->suspension.dampingRatio = r.Float();
          j->suspension.angle = r.Float() * 20;
          j->SetMotor({r.Float() * 100, r.Float() * 100});
        }
        break;
      }
      case 10:
        if (GameObject* go = pick(); go && go->GetComponent<Rigidbody2D>()) {
          auto* j = go->AddComponent<TargetJoint2D>();
          j->target = r.V2();
          j->frequency = r.Float();
          j->maxForce = r.Float() * 100;
          j->dampingRatio = r.Float();
        }
        break;
      case 11:
        if (GameObject* go = pick()) {
          // The pointer leaves the list before Destroy, so no later pick can return it.
          std::erase(objects, go);
          Destroy(go);
        }
        break;
      case 12:
        // The results are dropped: the queries only have to survive the shapes and changes made so
        // far.
        Physics2D::Raycast(r.V2(), r.V2(), r.Float(), -1);
        Physics2D::OverlapBox(r.V2(), r.V2(), r.Float(), -1);
        break;
      default:
        // Runs 1 to 4 frames; several changes can pile up before a step sees them.
        Runtime::Get().StepFrames(1 + r.Byte() % 4);
        break;
    }
  }
  // Changes made after the last step operation get simulated too, before the scene is cleared.
  Runtime::Get().StepFrames(2);
  Runtime::Get().Reset();
  return 0;
}
