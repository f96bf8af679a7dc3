#pragma once
// The ad service: the layer between the game-facing ad API and the ad networks.
#include <functional>

#include "core/singleton.h"

class AdvertisementManager : public SingletonMonoDontDestroy<AdvertisementManager> {
  ENGINE_COMPONENT(AdvertisementManager)
 public:
  virtual void Init() = 0;
  virtual void LoadAds() = 0;
  // `onFinish` runs exactly once when the app-open attempt is over, shown or not.
  virtual void ShowAppOpenAds(std::function<void()> onFinish) = 0;
};
