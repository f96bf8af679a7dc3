#pragma once
// The solver's shapes handed to a drawer, for an outline view over the scene. The view itself (its
// key, colours and lines) lives above the physics layer and draws through this interface.
#include "platform/runtime/math.h"

namespace engine {

class PhysicsDebugDraw {
 public:
  // How a shape takes part: solid on an awake or static body, solid on a sleeping body, a trigger.
  enum class State { Solid, Asleep, Trigger };
  virtual ~PhysicsDebugDraw() = default;
  // A convex polygon in world coordinates, counter-clockwise; `z` is its object's depth.
  virtual void DrawPolygon(const Vector2* vertices, int count, float z, State state) = 0;
  // A circle in world coordinates; `axis` is the unit direction of its body's rotation.
  virtual void DrawCircle(Vector2 center, float radius, Vector2 axis, float z, State state) = 0;
};

class PhysicsDebug {
 public:
  // Every shape of every collider in the loaded scenes, as the solver has them now.
  static void DrawShapes(PhysicsDebugDraw& drawer);
};

}  // namespace engine
