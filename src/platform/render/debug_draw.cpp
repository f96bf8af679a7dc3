/*
 * Collects debug lines in one list shared by the whole program: Line appends only while the
 * renderer is open, readers get the list by reference, and Clear empties it.
 */
#include "platform/render/debug_draw.h"

#include "platform/render/renderer.h"

namespace engine {

namespace {
std::vector<DebugDraw::Segment>& Store() {
  static std::vector<DebugDraw::Segment> s;
  return s;
}
}  // namespace

void DebugDraw::Line(Vector3 a, Vector3 b, Color c) {
  if (!Renderer::Get().IsOpen()) return;
  Store().push_back({a, b, c});
}

int DebugDraw::pendingCount() { return static_cast<int>(Store().size()); }
const std::vector<DebugDraw::Segment>& DebugDraw::segments() { return Store(); }
void DebugDraw::Clear() { Store().clear(); }

}  // namespace engine
