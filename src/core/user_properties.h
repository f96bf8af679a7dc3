#pragma once
// The user properties that the player record and the game manager report. Analytics sits above the
// core, so it installs the reporter (RegisterAnalyticsTypes); while none is installed nothing is
// reported.
#include <cstdint>

class IUserPropertyReporter {
 public:
  virtual ~IUserPropertyReporter() = default;
  virtual void SetProperty_CreatedTimestamp(int64_t value) = 0;
  virtual void SetProperty_RewardAdsWatchCount(int32_t value) = 0;
  virtual void SetProperty_InterstitialAdsCount(int32_t value) = 0;
  virtual void SetProperty_TestSegment(int32_t value) = 0;

  // The installed reporter, or nullptr. Install(nullptr) removes it; the reporter must outlive its
  // installation.
  static IUserPropertyReporter* Current();
  static void Install(IUserPropertyReporter* reporter);
};
