#pragma once
// Keeps one app-open ad of the mobile ads network loaded and shows it when the start-up finishes
// loading the game scene and when the app returns to the foreground. It refuses while another
// full-screen ad is on screen or less than 2000 ms after one closed, and replaces an ad older than
// four hours. The finish action of a show request runs exactly once, at once when no ad is shown,
// else on the main thread after the ad closed or failed to present.
//
// The network's answers may come on any thread; the manager's state is guarded.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "ads/ads_clock.h"
#include "platform/sdk/mobile_ads_sdk.h"

class AppOpenAdManager {
 public:
  static constexpr auto kMaxAge = std::chrono::hours(4);
  static constexpr int64_t kMinGapAfterFullscreenMs = 2000;

  // The one manager, created on first use; a runtime reset clears it.
  static AppOpenAdManager& Instance();

  // The settings asset's AndroidAdmobAppOpenId, on every platform.
  std::string AdUnitId() const;
  bool IsAdAvailable() const;
  bool IsAdExpired() const;
  bool isShowingAd() const;
  bool lastLoadFailed() const;

  void LoadAd();
  void LoadAd(engine::sdk::ScreenOrientation orientation);
  void LoadAdIfExpiredOrFailed();
  // `finishAction` may be empty (the foreground case).
  void ShowAdIfAvailable(std::function<void()> finishAction);
  void InvokeOnAdFinished();

  void HandleAdDidDismissFullScreenContent();
  void HandleAdFailedToPresentFullScreenContent(const engine::sdk::AdError& error);
  void HandleAdDidPresentFullScreenContent();
  void HandleAdDidRecordImpression() {}
  void HandlePaidEvent(const engine::sdk::AdValue& adValue);
  // The same handlers in the network's sender-and-event-data form; nothing subscribes them.
  void HandleAdDidDismissFullScreenContent(const void*, const engine::sdk::AdEventArgs&) {
    HandleAdDidDismissFullScreenContent();
  }
  void HandleAdFailedToPresentFullScreenContent(const void*, const engine::sdk::AdErrorEventArgs& args) {
    HandleAdFailedToPresentFullScreenContent(args.error);
  }
  void HandleAdDidPresentFullScreenContent(const void*, const engine::sdk::AdEventArgs&) {
    HandleAdDidPresentFullScreenContent();
  }
  void HandleAdDidRecordImpression(const void*, const engine::sdk::AdEventArgs&) { HandleAdDidRecordImpression(); }
  void HandlePaidEvent(const void*, const engine::sdk::AdValueEventArgs& args) { HandlePaidEvent(args.value); }

  // Set on the main thread (the start-up hook, LoadAd(orientation)), read by every LoadAd, also those
  // that follow a close on the network's worker threads.
  std::atomic<engine::sdk::ScreenOrientation> currentScreenOrientation{engine::sdk::ScreenOrientation::Portrait};

  // Tests: the loaded ad and when it loaded.
  std::shared_ptr<engine::sdk::AppOpenAd> ad() const;
  void SetLoadTimeForTests(AdsClock::TimePoint t);
  void Reset();

 private:
  AppOpenAdManager() = default;
  // Caller holds the lock.
  bool ExpiredLocked() const;
  // Hands the finish action to the main thread through the mediation controller's queue.
  void QueueFinish();

  mutable std::mutex mutex_;
  std::shared_ptr<engine::sdk::AppOpenAd> ad_;
  bool isShowingAd_ = false;
  std::function<void()> onAdFinishAction;
  AdsClock::TimePoint loadTime;
  bool lastLoadFailed_ = false;
};
