#include "platform/physics/physics_debug.h"

#include <box2d/box2d.h>

#include <cmath>

#include "platform/physics/collider2d.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"
#include "platform/render/debug_draw.h"
#include "platform/render/renderer.h"
#include "platform/runtime/runtime.h"

namespace engine {

namespace {

constexpr Color kSolid{0.2f, 1.0f, 0.3f, 1};
constexpr Color kTrigger{1.0f, 0.85f, 0.2f, 1};
constexpr Color kAsleep{0.55f, 0.55f, 0.55f, 1};
constexpr int kCircleSegments = 20;

class OutlineModule : public Module {
 public:
  static OutlineModule& Get() {
    static OutlineModule* m = new OutlineModule();
    return *m;
  }
  bool shown = false;

  // Runs after the input layer's poll (priority -100), so this frame's keys are known; a headless
  // script can press F9 too.
  void InputPoll() override {
    if (Input::GetKeyDown(KeyCode::F9)) shown = !shown;
  }

  void AfterUpdate() override {
    if (!shown || !Renderer::Get().IsOpen()) return;
    for (Scene* s : SceneManager::LoadedScenes())
      if (auto* w = s->FindExtension<PhysicsWorld>())
        for (Collider2D* c : w->colliders()) Outline(*c);
  }

 private:
  OutlineModule() { Runtime::Get().AddModule(this, -90); }

  static void Outline(Collider2D& c) {
    float z = c.transform().position().z;
    for (b2Fixture* f : c.fixtures()) {
      const b2Body* body = f->GetBody();
      const b2Transform& xf = body->GetTransform();
      Color color = f->IsSensor() ? kTrigger : (body->IsAwake() || body->GetType() == b2_staticBody ? kSolid : kAsleep);
      auto world = [&](b2Vec2 local) {
        b2Vec2 p = b2Mul(xf, local);
        return Vector3(p.x, p.y, z);
      };
      if (f->GetType() == b2Shape::e_circle) {
        auto* circle = static_cast<const b2CircleShape*>(f->GetShape());
        Vector3 prev;
        for (int i = 0; i <= kCircleSegments; i++) {
          float a = 6.2831853f * i / kCircleSegments;
          Vector3 p = world(circle->m_p + circle->m_radius * b2Vec2(std::cos(a), std::sin(a)));
          if (i > 0) DebugDraw::Line(prev, p, color);
          prev = p;
        }
        DebugDraw::Line(world(circle->m_p), world(circle->m_p + b2Vec2(circle->m_radius, 0)), color);  // shows the turn
      } else if (f->GetType() == b2Shape::e_polygon) {
        auto* poly = static_cast<const b2PolygonShape*>(f->GetShape());
        for (int i = 0; i < poly->m_count; i++)
          DebugDraw::Line(world(poly->m_vertices[i]), world(poly->m_vertices[(i + 1) % poly->m_count]), color);
      }
    }
  }
};

const bool kRegistered = (OutlineModule::Get(), true);

}  // namespace

void PhysicsDebug::ShowOutlines(bool show) { OutlineModule::Get().shown = show; }
bool PhysicsDebug::outlinesShown() { return OutlineModule::Get().shown; }

}  // namespace engine
