#pragma once
// Lines drawn over the world for one frame, through the main camera. They cost nothing while no
// window or offscreen target is open.
#include <vector>

#include "platform/runtime/math.h"

namespace engine {

class DebugDraw {
 public:
  static void Line(Vector3 a, Vector3 b, Color c = Color::White());
  // Lines asked for in this frame (cleared at its end).
  static int pendingCount();

  // Renderer use.
  struct Segment {
    Vector3 a, b;
    Color color;
  };
  static const std::vector<Segment>& segments();
  static void Clear();
};

}  // namespace engine
