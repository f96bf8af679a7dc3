#pragma once
// The one implementation of the ad service: the interstitial cooldown, interstitials and rewarded
// videos through the mediation controller, the choice between the collapsible banner of the mobile
// ads network and the mediation network's banner, the medium rectangle, app-open ads at start-up and
// on every return to the foreground, and the install-attribution service's start.
#include <memory>

#include "ads/admob_manager.h"
#include "ads/ads_clock.h"
#include "ads/advertisement_manager.h"
#include "platform/sdk/mobile_ads_sdk.h"

class AdvertisementService : public AdvertisementManager {
  ENGINE_COMPONENT(AdvertisementService)
 public:
  // Seconds between interstitials when the remote cooldown does not parse; replaced by the remote
  // "show_interstitial_ads_interval" once the remote configuration is active.
  static inline float timeShowInterAdsInterval = 15;
  static constexpr float kDefaultAppOpenCooldown = 10;

  AdvertisementService();

  void OnDestroy() override;
  bool IsReadyVideo() const override;
  bool IsLoadedInterstitial() const override;

  void Init() override {}
  void LoadTimeCoolDown() {}
  void RequestInterstitial(const std::string&, const std::string&) override {}
  bool isReadyAppOpenAds() override { return false; }
  void LoadAds() override;
  void ShowInterstitial(std::function<void()> successCB, std::function<void()> failedCB,
                        std::function<void()> onCoolDown) override;
  void ShowVideo(std::function<void()> finished, std::function<void()> failed, std::function<void()> skipped) override;
  void LoadBanner() override;
  void DestroyBanner() override;
  void ShowMRec() override;
  void HideMrec() override;
  void ShowAppOpenAds(std::function<void()> onFinish) override;

  // Cooldowns in seconds, read from the remote configuration once they are 0 or more.
  float MinTimeToShowInterAfterInter();
  float MinTimeToShowInterAfterReward();
  float MinTimeToShowOpenAppAds();
  void SetMinTimeToShowInterAfterInter(float v) { minTimeToShowInterAfterInter = v; }
  void SetMinTimeToShowInterAfterReward(float v) { minTimeToShowInterAfterReward = v; }
  void SetMinTimeToShowOpenAppAds(float v) { minTimeToShowOpenAppAds = v; }

  // From now on a return to the foreground may show an app-open ad.
  static void SubscribeStateChanged();
  static bool IsSubscribedToStateChanges();
  static void OnAppStateChanged(engine::sdk::AppState state);

  bool isInit() const { return _isInit; }
  // -1 not chosen yet, 0 the mediation banner, 1 the collapsible banner.
  int collapsibleBanner() const { return _collapsibleBanner; }
  _VantorGame::Scripts::Advertisement::AdmobManager& admobManager() { return *_admobManager; }
  AdsClock::TimePoint lastTimeCloseInter;
  AdsClock::TimePoint lastTimeCloseReward;
  AdsClock::TimePoint lastTimeFromMinimize;

 private:
  // Reads a remote cooldown as a float, with `fallback` when it does not parse.
  float Cooldown(float& cache, const std::string& key, float fallback);

  std::unique_ptr<_VantorGame::Scripts::Advertisement::AdmobManager> _admobManager;
  float minTimeToShowOpenAppAds = -1;
  float minTimeToShowInterAfterInter = -1;
  float minTimeToShowInterAfterReward = -1;
  int _rewardedRequestsTry = 0;
  bool _firstTimeRewardedListeners = true;
  bool _firstTimeInterstitialListeners = true;
  bool HasWatchedRewardedAds = false;
  bool _isInit = false;
  int _collapsibleBanner = -1;
};
