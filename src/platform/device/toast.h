#pragma once
// A short overlay text near the bottom of the screen for about 2 seconds of real time. A new toast
// replaces the one showing. May be called from any thread; off the main thread it appears at the
// next frame.
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Toast {
 public:
  static constexpr double kSeconds = 2.0;
  static void Show(const std::string& text);
  // The text on screen now, if any.
  static std::optional<std::string> Current();
  // Every toast shown since the last clear, in order (tests and the run report).
  static std::vector<std::string> History();
  static void ClearHistory();
};

}  // namespace engine
