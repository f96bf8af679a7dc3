#pragma once
// The adapter over the ad mediation network's client (engine::sdk::MediationSdk). Network events are
// passed on as the adapter's events on the thread that delivers them; banner reloads go through the
// mediation controller's main-thread queue. Impression revenue goes to the install-attribution
// service.
#include <atomic>
#include <string>

#include "ads/base_ads_mediation.h"
#include "platform/runtime/coroutine.h"
#include "platform/sdk/mediation_sdk.h"

namespace TessaryFoundation::Ads {

class IronSourceAdsMediation : public BaseAdsMediation {
 public:
  ~IronSourceAdsMediation() override;

  // The settings asset's AndroidIronSourceDevKey, on every platform ("" when the asset is missing).
  static std::string IronSourceDevKey();

  void Init() override;
  void InitInterstitial() override;
  bool IsInterstitialAvailable() override;
  void LoadInterstitial() override;
  void ShowInterstitial(const std::string& placement) override;
  void InitRewardedAds() override;
  bool IsRewardedAdsAvailable() override;
  void LoadRewardedAds() override;
  void ShowRewardedAds(const std::string& placement) override;
  void ShowBanner(BannerPosition position) override;
  void ShowMRec() override;
  void HideBanner() override;
  bool IsRewardedInterstitialAvailable() override { return false; }
  void InitRewardedInterstitialAds() override {}
  void LoadRewardedInterstitial() override {}
  void ShowRewardedInterstitial(const std::string& placement) override { ShowRewardedAds(placement); }

  bool isBannerLoaded() const { return isBannerLoaded_; }
  BannerPosition currentBannerPosition() const { return currentBannerPosition_; }
  // Failed banner loads since the last one that filled.
  int bannerRetryAttempt() const { return bannerRetryAttempt_; }

  static engine::sdk::MediationBannerPosition NetworkPosition(BannerPosition p);

 private:
  // `retryDelay` seconds of real time (a retry after a failed load), one frame, then a banner load;
  // run on the controller (which owns this adapter) through its queue.
  engine::Routine LoadBannerDelay(engine::sdk::MediationBannerSize size, engine::sdk::MediationBannerPosition position,
                                  float retryDelay = 0);
  void OnBannerLoadFailed();
  void OnImpression(const engine::sdk::MediationImpression& impression);

  // Read by the network's handlers on their thread.
  std::atomic<bool> isBannerLoaded_{false};
  std::atomic<BannerPosition> currentBannerPosition_{BannerPosition::Top};
  std::atomic<int> bannerRetryAttempt_{0};
};

}  // namespace TessaryFoundation::Ads
