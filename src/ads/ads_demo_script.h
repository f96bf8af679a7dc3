#pragma once
// A test component whose operations, bound to buttons of a test scene, drive the ad API with the
// test placement.
#include "platform/runtime/object.h"

class AdsDemoScript : public engine::Component {
  ENGINE_COMPONENT(AdsDemoScript)
 public:
  void RequestInterstitial();
  void ShowInterstitial();
  void ShowRewardVideo();
  void LoadBanner();
  void DestroyBanner();
};
