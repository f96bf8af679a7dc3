#pragma once
// The ad service: the layer between the game-facing ad API and the ad networks. The game reaches it
// through AdvertisementManager::Instance(); the object found or created there carries an
// AdvertisementService. Every callback is argument-less and may be empty.
#include <functional>
#include <string>
#include <vector>

#include "core/singleton.h"

class AdvertisementManager : public SingletonMonoDontDestroy<AdvertisementManager> {
  ENGINE_COMPONENT(AdvertisementManager)
 public:
  std::string iosIronSourceAppKey;
  // The mediation network's app key, from the settings file; only IronSourceAppKey reads it.
  std::string androidIronSourceAppKey;
  // The placement of the last request, written by the ad API.
  std::string locationInterstitial, buttonNameInterstitial;
  std::string locationReward, buttonNameReward;
  std::vector<std::string> ADS_PLACE{"rewardedVideo", "ads_endgame", "ads_power_up", "ads_revive"};

  void Awake() override;
  std::string IronSourceAppKey() const;

  virtual bool TestMode() const { return testMode_; }
  virtual void SetTestMode(bool on) { testMode_ = on; }
  virtual bool IsReadyVideo() const { return isReadyVideo_; }
  virtual void SetIsReadyVideo(bool v) { isReadyVideo_ = v; }
  virtual bool IsLoadedInterstitial() const { return isLoadedInterstitial_; }
  virtual void SetIsLoadedInterstitial(bool v) { isLoadedInterstitial_ = v; }

  virtual void Init() = 0;
  virtual void ShowVideo(std::function<void()> finished, std::function<void()> failed, std::function<void()> skipped) = 0;
  virtual void RequestInterstitial(const std::string& location, const std::string& buttonName) = 0;
  virtual void ShowInterstitial(std::function<void()> success, std::function<void()> failed,
                                std::function<void()> onCoolDown) = 0;
  virtual void LoadAds() = 0;
  virtual void LoadBanner() = 0;
  virtual void DestroyBanner() = 0;
  // `onFinish` runs exactly once when the app-open attempt is over, shown or not.
  virtual void ShowAppOpenAds(std::function<void()> onFinish) = 0;
  virtual void ShowMRec() = 0;
  virtual void HideMrec() = 0;
  virtual bool isReadyAppOpenAds() = 0;

 private:
  bool testMode_ = false;
  bool isReadyVideo_ = false;
  bool isLoadedInterstitial_ = false;
};
