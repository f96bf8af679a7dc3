#pragma once
// The analytics panel of the desktop: F1 shows and hides it over the game. It lists what the game
// says of its analytics (readiness, cached events), the last ten events and the last ten user
// properties the analytics stand-in received, and every remote value with where it came from
// (default or fetched). Drawn only in a window; headless runs and tests read Lines().
#include <functional>
#include <string>
#include <vector>

namespace engine::sdk {

class AnalyticsPanel {
 public:
  static constexpr size_t kRecent = 10;

  static void Show(bool shown);
  static bool shown();
  // Lines the game puts at the top of the panel; main thread. Replaced by the next call; cleared by
  // a runtime reset.
  static void SetGameLines(std::function<std::vector<std::string>()> lines);
  // What the panel shows, top to bottom.
  static std::vector<std::string> Lines();
};

}  // namespace engine::sdk
