/*
 * Takes one ad through a cycle of load, show, drop and load again. A show request either claims
 * the loaded ad and stores the finish action, or starts a load where one is due and finishes at
 * once. The network's closed and failed events drop the used ad, begin the next load and hand the
 * stored action on to be run. The mutex is not recursive, so no step loads or shows an ad, or runs
 * a finish action, while holding it.
 */
#include "ads/app_open_ad_manager.h"

#include <cstdlib>

#include "ads/ads_mediation_controller.h"
#include "ads/tessary_app_settings.h"
#include "core/singleton.h"
#include "platform/runtime/log.h"
#include "platform/runtime/runtime.h"
#include "platform/sdk/attribution_sdk.h"

using engine::sdk::AdError;
using engine::sdk::AppOpenAd;

AppOpenAdManager& AppOpenAdManager::Instance() {
  // Never freed: the network's answers may still point at it.
  static AppOpenAdManager* m = [] {
    auto* p = new AppOpenAdManager();
    // The reset empties the object but keeps it, so references handed out earlier stay valid.
    engine::Runtime::Get().AddResetHook([p] { p->Reset(); });
    return p;
  }();
  return *m;
}

void AppOpenAdManager::Reset() {
  std::lock_guard lock(mutex_);
  ad_.reset();
  isShowingAd_ = false;
  // A finish action that is still waiting is dropped here without being run.
  onAdFinishAction = nullptr;
  loadTime = {};
  lastLoadFailed_ = false;
  currentScreenOrientation = engine::sdk::ScreenOrientation::Portrait;
}

std::string AppOpenAdManager::AdUnitId() const {
  auto settings = TessaryFoundation::Config::TessaryAppSettingsLoader::AppSettings();
  return settings ? settings->AndroidAdmobAppOpenId : std::string();
}

// Strictly older: an ad loaded at 10:00:00 still counts at 14:00:00 and has expired just after. It
// takes no lock itself, because one thread must not lock a std::mutex twice.
bool AppOpenAdManager::ExpiredLocked() const { return AdsClock::Now() - loadTime > kMaxAge; }

bool AppOpenAdManager::IsAdExpired() const {
  std::lock_guard lock(mutex_);
  return ExpiredLocked();
}

bool AppOpenAdManager::IsAdAvailable() const {
  std::lock_guard lock(mutex_);
  return ad_ && !ExpiredLocked();
}

bool AppOpenAdManager::isShowingAd() const {
  std::lock_guard lock(mutex_);
  return isShowingAd_;
}

bool AppOpenAdManager::lastLoadFailed() const {
  std::lock_guard lock(mutex_);
  return lastLoadFailed_;
}

// A shared copy, so the caller keeps the ad alive even if the manager drops it meanwhile.
std::shared_ptr<AppOpenAd> AppOpenAdManager::ad() const {
  std::lock_guard lock(mutex_);
  return ad_;
}

void AppOpenAdManager::SetLoadTimeForTests(AdsClock::TimePoint t) {
  std::lock_guard lock(mutex_);
  loadTime = t;
}

void AppOpenAdManager::LoadAd() {
  {
    std::lock_guard lock(mutex_);
    // Cleared as the load starts, so that a load in progress does not look like a failed one to
    // LoadAdIfExpiredOrFailed. The lock ends before Load, because an answer given within that call
    // would lock the mutex again.
    lastLoadFailed_ = false;
  }
  AppOpenAd::Load(AdUnitId(), currentScreenOrientation.load(), {},
                  [this](std::shared_ptr<AppOpenAd> loaded, std::optional<AdError> error) {
                    std::lock_guard lock(mutex_);
                    // On failure an ad loaded earlier stays in place; only the flag changes.
                    if (error) {
                      engine::LogWarning("Failed to load the ad. (reason: " + error->message + ")");
                      lastLoadFailed_ = true;
                      return;
                    }
                    ad_ = std::move(loaded);
                    // Set under the same lock as the ad, so no reader pairs a new ad with the old
                    // load time.
                    loadTime = AdsClock::Now();
                  });
}

void AppOpenAdManager::LoadAd(engine::sdk::ScreenOrientation orientation) {
  // Stored first because LoadAd() reads it; it stays in force for later reloads.
  currentScreenOrientation = orientation;
  LoadAd();
}

void AppOpenAdManager::LoadAdIfExpiredOrFailed() {
  bool load;
  {
    std::lock_guard lock(mutex_);
    // An ad in hand is replaced only when expired. With none, a load starts only after a failure;
    // otherwise one may still be under way, and a second would run beside it.
    load = ad_ ? ExpiredLocked() : lastLoadFailed_;
  }
  if (load) LoadAd();
}

void AppOpenAdManager::ShowAdIfAvailable(std::function<void()> finishAction) {
  std::shared_ptr<AppOpenAd> show;
  {
    std::lock_guard lock(mutex_);
    // The absolute value covers a device clock that was set back: a stamp 5000 ms ahead counts as
    // a gap of 5000 ms and does not block ads until the clock catches up.
    int64_t sinceFullscreen =
        std::llabs(AdsClock::NowUnixMilliseconds() - AdsMediationController::LastFullscreenAdsShown());
    // The gap passes from 2000 ms up: 1999 is not above 1999, 2000 is. The test and the claim
    // below share one lock, so two requests cannot both take the ad.
    bool may = ad_ && !ExpiredLocked() && !isShowingAd_ && !AdsMediationController::IsFullscreenAdsShowing() &&
               sinceFullscreen > kMinGapAfterFullscreenMs - 1;
    if (may) {
      show = ad_;
      onAdFinishAction = std::move(finishAction);
      // Counted as on screen from the request: a second request before the network's opened event
      // must not take this one's finish action.
      isShowingAd_ = true;
    }
  }
  if (!show) {
    // finishAction was moved only if the ad was claimed, so here it is still intact and runs
    // without waiting for the load.
    LoadAdIfExpiredOrFailed();
    if (finishAction) finishAction();
    return;
  }
  // Set before Show so that no event finds them empty, and outside the lock because handlers take
  // it.
  show->OnAdFullScreenContentClosed = [this] { HandleAdDidDismissFullScreenContent(); };
  show->OnAdFullScreenContentFailed = [this](const AdError& e) { HandleAdFailedToPresentFullScreenContent(e); };
  show->OnAdFullScreenContentOpened = [this] { HandleAdDidPresentFullScreenContent(); };
  show->OnAdImpressionRecorded = [this] { HandleAdDidRecordImpression(); };
  show->OnAdPaid = [this](const engine::sdk::AdValue& v) { HandlePaidEvent(v); };
  show->Show();
}

void AppOpenAdManager::InvokeOnAdFinished() {
  std::function<void()> finish;
  {
    std::lock_guard lock(mutex_);
    // Taken: a finish action runs once.
    finish = std::exchange(onAdFinishAction, nullptr);
  }
  // Run after the lock is released, so the action may itself ask for another ad.
  if (finish) finish();
}

void AppOpenAdManager::QueueFinish() {
  if (AdsMediationController* c = AdsMediationController::Instance()) {
    c->Enqueue([this] { InvokeOnAdFinished(); });
    return;
  }
  // Without the controller there is no main-thread queue; the start-up must not wait for ever.
  engine::LogError("[Ads] no mediation controller: the app-open finish runs where the network answered");
  InvokeOnAdFinished();
}

void AppOpenAdManager::HandleAdDidDismissFullScreenContent() {
  engine::LogInfo("Closed app open ad");
  {
    std::lock_guard lock(mutex_);
    // Dropping the used ad and clearing the flag in one step keeps a new request from showing it
    // again.
    ad_.reset();
    isShowingAd_ = false;
  }
  LoadAd();
  QueueFinish();
}

void AppOpenAdManager::HandleAdFailedToPresentFullScreenContent(const AdError& error) {
  engine::LogWarning("Failed to present the ad (reason: " + error.message + ")");
  {
    std::lock_guard lock(mutex_);
    ad_.reset();
    isShowingAd_ = false;
  }
  // A failed presentation ends the request too: the action still runs, so a caller waiting on it
  // goes on.
  QueueFinish();
  LoadAd();
}

void AppOpenAdManager::HandleAdDidPresentFullScreenContent() {
  std::lock_guard lock(mutex_);
  // ShowAdIfAvailable has set this already; the event only confirms it.
  isShowingAd_ = true;
}

void AppOpenAdManager::HandlePaidEvent(const engine::sdk::AdValue& adValue) {
  engine::sdk::AttributionAdRevenue r;
  r.source = "admob_sdk";
  // The network reports millionths of a currency unit: 2500 becomes 0.0025.
  r.revenue = static_cast<float>(adValue.value) / 1000000.0f;
  r.currency = adValue.currencyCode;
  engine::sdk::AttributionSdk::TrackAdRevenue(r);
}
