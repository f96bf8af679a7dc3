#pragma once
// The size of what the game draws on: the open window or offscreen target, otherwise the virtual
// screen of a headless run (Options().windowWidth x windowHeight).
namespace engine {

class Screen {
 public:
  static int width();
  static int height();
};

}  // namespace engine
