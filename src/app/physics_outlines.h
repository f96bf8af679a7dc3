#pragma once
// The collider outline view: every collider's shapes drawn as lines over the scene. F9 turns it on
// and off, on the desktop and from a headless input script alike; tools use Show.
namespace app {

class PhysicsOutlines {
 public:
  // Joins the frame; the program calls it once at start-up (later calls do nothing).
  static void Install();
  static void Show(bool show);
  static bool shown();
};

}  // namespace app
