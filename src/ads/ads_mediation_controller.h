#pragma once
// Between the ad service and the mediation adapter: owns the adapter, turns its events into the
// service's callbacks on the main thread, retries failed loads with a growing delay, reloads every
// full-screen format after it closes or fails to display, keeps the full-screen bookkeeping the
// app-open manager consults, counts banner show and hide requests, and offers the main-thread action
// queue that the adapter and the app-open manager use too.
//
// The adapter's events may arrive on any thread. Handlers act at once on the main thread and queue
// the callback otherwise; the queue is drained once per frame. Counters, names and flags written on
// other threads are atomic or guarded.
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "ads/base_ads_mediation.h"
#include "platform/runtime/object.h"

class AdsMediationController : public engine::Component {
  ENGINE_COMPONENT(AdsMediationController)
 public:
  using BannerPosition = TessaryFoundation::Ads::BannerPosition;

  // The controller that woke last, or nullptr.
  static AdsMediationController* Instance();
  // An interstitial or rewarded video was sent to the screen and has not closed or failed yet.
  static bool IsFullscreenAdsShowing();
  // Unix time in milliseconds of the last close or display failure of a full-screen ad; 0 until then.
  static int64_t LastFullscreenAdsShown();
  static void MarkLastFullscreenAdsShown();
  // Start-up hook, before the first scene: the first app-open load, in portrait.
  static void Initialize();
  // 10 s while the device is offline, else 2 to the power min(5, attempt).
  static int GetRetryDelayForCurrentAttempt(int attempt);
  static int Power(int baseNumber, int exponent);

  std::unique_ptr<TessaryFoundation::Ads::BaseAdsMediation> adsMediation;
  // Raised with true when a rewarded video has loaded, on the thread of the network's event.
  TessaryFoundation::Ads::AdEvent<bool> OnRewarededReady;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnApplicationPause(bool pause) override;
  void OnDestroy() override;

  // Creates the adapter and subscribes the handlers to its events.
  void Init();
  // Queued work runs on the main thread, in arrival order, at the next drain: a routine starts on
  // this controller, a plain action runs. An action that throws ends that drain; the rest waits for
  // the next frame.
  void Enqueue(engine::Routine routine);
  void Enqueue(std::function<void()> act);
  // True on the thread that runs the frames.
  bool IsMainThread() const;
  // Runs `act` now on the main thread, else queues it (as the handlers do).
  void RunOnMainThread(std::function<void()> act);

  // Banners: show requests minus hide requests, never below 0. A show displays while it is 1 or more;
  // a hide always hides.
  void ShowBanner(BannerPosition position);
  void HideBanner();
  void ShowMRec();
  int bannerShowingBalance() const { return bannerShowingBalance_; }

  void InitInterstitial();
  void InitRewardedAds();
  void InitRewardedInterstitialAds();
  void LoadInterstitial();
  void LoadRewardedAds();
  void LoadRewardedInterstitialAds();
  // `onFinished(true)` when the interstitial closed, (false) when it failed to display; once.
  void ShowInterstitial(const std::string& placement, std::function<void(bool)> onFinished);
  // `onFinished(gotRewarded)` one frame after the close, or `onRewardedShowFailed()`; once.
  void ShowRewardedAds(const std::string& placement, std::function<void()> onRewardedShowFailed,
                       std::function<void(bool)> onFinished);
  void ShowRewardedInterstitial(const std::string& placement, std::function<void()> onShowFailed,
                                std::function<void(bool)> onFinished);

  std::string LoadedInterstitialNetwork() const;
  std::string LoadedRewardedNetwork() const;
  bool IsInterstitialAvailable() const;
  bool IsRewardedAvailable() const;
  bool IsRewardedInterstitialAvailable() const;
  int interstitialRetryAttempt() const { return interstitialRetryAttempt_; }
  int rewardedRetryAttempt() const { return rewardedRetryAttempt_; }
  size_t QueuedCount() const;

  // The adapter's events.
  void AdsMediation_OnInterstitialLoaded(const std::string& networkName);
  void AdsMediation_OnInterstitialLoadFailed();
  void AdsMediation_OnInterstitialClosed();
  void AdsMediation_OnInterstitialDisplayFailed();
  void AdsMediation_OnRewardedLoaded(const std::string& networkName);
  void AdsMediation_OnRewardedLoadFailed();
  void AdsMediation_OnRewardedSuccess();
  void AdsMediation_OnRewardedClosed();
  void AdsMediation_OnRewardedDisplayFailed();
  void AdsMediation_OnRewardedInterstitialLoaded();
  void AdsMediation_OnRewardedInterstitialLoadFailed();
  void AdsMediation_OnRewardedInterstitialSuccess();
  void AdsMediation_OnRewardedInterstitialClosed();
  void AdsMediation_OnRewardedInterstitialDisplayFailed();

 private:
  engine::Routine IELoadInterstitialDelay(float seconds);
  engine::Routine IELoadRewardedAdsDelay(float seconds);
  engine::Routine LoadRewardedInterstitialWithDelay(float seconds);
  engine::Routine InvokeRewardedClosedWithDelay();
  engine::Routine InvokeRewardedInterstitialClosedWithDelay();
  // Starts `r` now on the main thread, else queues it.
  void StartOrQueue(engine::Routine r);
  void Finished(const std::function<void()>& call);
  // The time mark, no network loaded, and the next load of the format, where the event arrived.
  void FullScreenEnded(bool interstitial);
  void InterstitialEnded(bool closed);

  int bannerShowingBalance_ = 0;
  // Set and run on the main thread only.
  std::function<void(bool)> onIntersititalFinished;
  std::function<void()> onRewardedShowFailed;
  std::function<void(bool)> onRewardedFinished;
  std::function<void()> onRewardedInterstitialShowFailed;
  std::function<void(bool)> onRewardedInterstitialFinished;

  std::atomic<int> interstitialRetryAttempt_{0};
  std::atomic<int> rewardedRetryAttempt_{0};
  std::atomic<int> rewardedInterstitialRetryAttempt_{0};
  std::atomic<bool> gotRewarded{false};
  mutable std::mutex namesMutex;
  std::string loadedInterstitialNetwork;
  std::string loadedRewardedNetwork;

  mutable std::mutex queueMutex;
  std::deque<std::function<void()>> executionQueue;
  std::atomic<std::thread::id> mainThread{};
};
