#pragma once
// The services the level flow reports to: the level events of analytics and the banner of the ad
// API. The calls go through this one small port so that the level's tests can watch them; the
// default implementation forwards to the analytics facade and the ad API.
#include <string>

namespace level {

// Event names of the level flow, as analytics knows them.
inline constexpr const char* kLevelStart = "level_start";
inline constexpr const char* kLevelPassed = "level_passed";

class ILevelServices {
 public:
  virtual ~ILevelServices() = default;
  // "level_start" or "level_passed" with the one-based level number.
  virtual void EventLevelCheck(const std::string& eventName, int levelNumber) = 0;
  // "level_failed" with the one-based level number.
  virtual void LevelFailed(int levelNumber) = 0;
  virtual void LoadBannerAds() = 0;

  // Replaces the implementation (not owned); nullptr restores the default.
  static void Install(ILevelServices* services);
  static ILevelServices& Get();
};

}  // namespace level
