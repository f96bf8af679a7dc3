#pragma once
// The one implementation of the ad service. No ad network is connected yet: no app-open ad is ever
// ready, so an app-open request finishes at once.
#include "ads/advertisement_manager.h"

class AdvertisementService : public AdvertisementManager {
  ENGINE_COMPONENT(AdvertisementService)
 public:
  void Init() override {}
  void LoadAds() override;
  void ShowAppOpenAds(std::function<void()> onFinish) override;
  // From now on a return to the foreground may show an app-open ad.
  static void SubscribeStateChanged();
  static bool IsSubscribedToStateChanges();

  bool isInit() const { return _isInit; }

 private:
  bool _isInit = false;
};
