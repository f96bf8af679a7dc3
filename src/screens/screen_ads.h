#pragma once
// The ad calls of the screens, named as the ad API names them. They go to the game-facing ad API
// (AdsManager); a test installs its own to script the outcomes.
#include <functional>
#include <string>

namespace screens {

class IScreenAds {
 public:
  virtual ~IScreenAds() = default;
  // A rewarded video is ready.
  virtual bool HaveAds() = 0;
  // `invoke` runs once when the interstitial is over, failed or was not shown.
  virtual bool ShowInterstitialAds(const std::string& location, const std::string& buttonName,
                                   std::function<void()> invoke) = 0;
  virtual void ShowRewardVideo(const std::string& location, const std::string& buttonName,
                               std::function<void()> finishVideo, std::function<void()> failedVideo,
                               std::function<void()> skippedVideo) = 0;
  virtual void ShowMREC() = 0;
  virtual void DestroyMRec() = 0;

  // Replaces the implementation (not owned); nullptr restores the ad API.
  static void Install(IScreenAds* ads);
  static IScreenAds& Get();
};

}  // namespace screens
