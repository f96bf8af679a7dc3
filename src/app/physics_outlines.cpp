/*
 * Draws collider shapes as coloured lines while a flag is on. A module that joins the runtime when
 * first asked for flips the flag on a key press during the input poll, and after the update hands
 * a line drawer to the physics debug code, which calls it back with polygons and circles. The
 * public functions reach the same module, so key and code share one flag.
 */
#include "app/physics_outlines.h"

#include <cmath>

#include "platform/input/input.h"
#include "platform/physics/physics_debug.h"
#include "platform/render/debug_draw.h"
#include "platform/render/renderer.h"
#include "platform/runtime/runtime.h"

namespace app {

namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;
using State = engine::PhysicsDebugDraw::State;

constexpr int kCircleSegments = 20;

Color ColorOf(State s) {
  switch (s) {
    case State::Trigger: return {1.0f, 0.85f, 0.2f, 1};
    case State::Asleep: return {0.55f, 0.55f, 0.55f, 1};
    default: return {0.2f, 1.0f, 0.3f, 1};
  }
}

class LineDrawer : public engine::PhysicsDebugDraw {
 public:
  void DrawPolygon(const Vector2* v, int count, float z, State state) override {
    // The modulo closes the outline: with 4 corners the last edge runs from v[3] to v[0].
    for (int i = 0; i < count; i++) Line(v[i], v[(i + 1) % count], z, state);
  }
  void DrawCircle(Vector2 centre, float radius, Vector2 axis, float z, State state) override {
    // Starts at angle 0 and steps 18 degrees; step 20 is a full turn and closes the ring.
    Vector2 prev = centre + Vector2(radius, 0);
    for (int i = 1; i <= kCircleSegments; i++) {
      float a = 6.2831853f * i / kCircleSegments;
      Vector2 p = centre + radius * Vector2(std::cos(a), std::sin(a));
      Line(prev, p, z, state);
      prev = p;
    }
    Line(centre, centre + radius * axis, z, state);  // shows the turn
  }

 private:
  static void Line(Vector2 a, Vector2 b, float z, State s) {
    engine::DebugDraw::Line(Vector3(a, z), Vector3(b, z), ColorOf(s));
  }
};

class OutlineModule : public engine::Module {
 public:
  static OutlineModule& Get() {
    // Never deleted, so the module outlives static destruction at exit.
    static OutlineModule* m = new OutlineModule();
    return *m;
  }
  bool shown = false;

  // Runs after the input layer's poll (priority -100), so this frame's keys are known.
  void InputPoll() override {
    if (engine::Input::GetKeyDown(engine::KeyCode::F9)) shown = !shown;
  }

  void AfterUpdate() override {
    // The flag can change with no renderer open; only the drawing is skipped.
    if (!shown || !engine::Renderer::Get().IsOpen()) return;
    LineDrawer drawer;
    engine::PhysicsDebug::DrawShapes(drawer);
  }

 private:
  // Joining in the constructor makes it happen once, at the first Get, whether that comes from
  // Install, Show or shown.
  OutlineModule() { engine::Runtime::Get().AddModule(this, -90); }
};

}  // namespace

void PhysicsOutlines::Install() { OutlineModule::Get(); }
void PhysicsOutlines::Show(bool show) { OutlineModule::Get().shown = show; }
bool PhysicsOutlines::shown() { return OutlineModule::Get().shown; }

}  // namespace app
