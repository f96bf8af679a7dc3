#pragma once
// The game-facing ad API, the only door through which the game asks for ads. Screens and level play
// name a placement (a location and a button name) and hand over their callbacks; the API applies
// test mode, removed ads and the offline check, forwards the request to the ad service, reports the
// ad funnel to analytics, counts watched ads in the player record and runs the caller's callback one
// frame after the service reports the result.
//
// Each request keeps its own callbacks: exactly one of them runs, once, whatever the outcome, and a
// later request never takes them over. While a full-screen request is on its way a new one is
// answered at once (an interstitial runs its callback, a rewarded video its failed callback).
// Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "core/singleton.h"

class AdsManager : public SingletonMonoDontDestroy<AdsManager> {
  ENGINE_COMPONENT(AdsManager)
 public:
  static constexpr const char* kNoInternetToast = "No Internet Connection !";

  AdsManager() { className = "AdsManager"; }

  std::string lastSource;
  bool CanWatchInterstitialAds = true;
  // Set on the component; copied to the ad service's TestMode when the component starts.
  bool testMode = false;

  static inline std::string toastString;

  void Start() override;

  void Init();
  void RequestInterstitial(const std::string& location, const std::string& buttonName);
  void LoadBannerAds();
  void DestroyBannerAds();
  void ShowMREC();
  void DestroyMRec();
  // `onFinish` runs once when the app-open attempt is over, shown or not.
  void ShowAppOpenAds(std::function<void()> onFinish);
  // A rewarded video is loaded.
  bool HaveAds();
  // True when the interstitial went to the network while one was loaded. `invoke` runs once.
  bool ShowInterstitialAds(const std::string& location, const std::string& buttonName, std::function<void()> invoke);
  // Exactly one of the callbacks runs, once: finished (paid out), failed (offline, nothing loaded,
  // display failure) or skipped (closed before the end).
  void ShowRewardVideo(const std::string& location, const std::string& buttonName, std::function<void()> finishVideo,
                       std::function<void()> failedVideo, std::function<void()> skippedVideo);
  void TrackingTotalAds();
  // Drops the callbacks of the request on its way, if any: none of them will run.
  void ClearAction();
  bool RequestInFlight() const { return inFlight_ != nullptr; }

  static void showToastOnUiThread(const std::string& toastContent);
  static void showToast();

  // Operations of the app-open funnel that the game does not call.
  void RewardAdsClick() {}
  void OnOpenAppAdsClosed(const std::string& f);
  void OnOpenAppAdsRequest(const std::string& f);
  void OnOpenAppAdsFill(const std::string& f);
  void OnOpenAppAdsTrackValue(double revenueValue);

  // The routes of one request; each runs at most once and then the request is over.
  struct Request {
    std::function<void()> finish, failed, skip;
    bool done = false;
  };

 private:
  // A callback for the ad service that runs `route` of the request one frame later (never inside
  // the reporting call), unless the request is over by then.
  std::function<void()> Deliverer(std::shared_ptr<Request> request, std::function<void()> Request::*route);
  engine::Routine DeliverNextFrame(std::shared_ptr<Request> request, std::function<void()> Request::*route);
  static void Run(const std::shared_ptr<Request>& request, std::function<void()> Request::*route);
  static void Close(Request& request);
  engine::Routine DelayInterstitialAds();

  std::shared_ptr<Request> inFlight_;
  engine::Coroutine IDelayInterstitialAds;
};
