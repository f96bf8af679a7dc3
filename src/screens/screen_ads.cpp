#include "screens/screen_ads.h"

#include "ads/ads_manager.h"

namespace screens {

namespace {

// The game-facing ad API. Without it (its template missing) no ad can be shown: a rewarded video is
// never ready, and an interstitial request goes on at once.
class AdApi : public IScreenAds {
 public:
  bool HaveAds() override {
    AdsManager* m = AdsManager::Instance();
    return m && m->HaveAds();
  }
  bool ShowInterstitialAds(const std::string& location, const std::string& buttonName,
                           std::function<void()> invoke) override {
    if (AdsManager* m = AdsManager::Instance()) return m->ShowInterstitialAds(location, buttonName, std::move(invoke));
    if (invoke) invoke();
    return false;
  }
  void ShowRewardVideo(const std::string& location, const std::string& buttonName, std::function<void()> finishVideo,
                       std::function<void()> failedVideo, std::function<void()> skippedVideo) override {
    if (AdsManager* m = AdsManager::Instance()) {
      m->ShowRewardVideo(location, buttonName, std::move(finishVideo), std::move(failedVideo), std::move(skippedVideo));
      return;
    }
    if (failedVideo) failedVideo();
  }
  void ShowMREC() override {
    if (AdsManager* m = AdsManager::Instance()) m->ShowMREC();
  }
  void DestroyMRec() override {
    if (AdsManager* m = AdsManager::Instance()) m->DestroyMRec();
  }
};

IScreenAds*& Slot() {
  static IScreenAds* installed = nullptr;
  return installed;
}

}  // namespace

void IScreenAds::Install(IScreenAds* ads) { Slot() = ads; }

IScreenAds& IScreenAds::Get() {
  static AdApi api;
  return Slot() ? *Slot() : api;
}

}  // namespace screens
