#pragma once
// The game-facing ad API: the only entry for ads from the game.
#include <functional>

#include "core/singleton.h"

class AdsManager : public SingletonMonoDontDestroy<AdsManager> {
  ENGINE_COMPONENT(AdsManager)
 public:
  AdsManager() { className = "AdsManager"; }
  void Init();
  // Forwards to the ad service; `onFinish` runs when the app-open attempt is over, shown or not.
  void ShowAppOpenAds(std::function<void()> onFinish);
};
