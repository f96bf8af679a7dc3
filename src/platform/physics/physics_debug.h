#pragma once
// The collider outline view: every collider's shapes drawn as lines over the scene. On the desktop
// F9 turns it on and off; headless runs and tools use ShowOutlines.
namespace engine {

class PhysicsDebug {
 public:
  static void ShowOutlines(bool show);
  static bool outlinesShown();
};

}  // namespace engine
