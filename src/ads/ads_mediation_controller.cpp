/*
 * Carries requests from the ad service to one mediation adapter and brings the adapter's events
 * back. A show call stores the caller's callbacks and passes the placement on; the handlers
 * subscribed in Init note the outcome and run the stored callback on the main thread, at once or
 * through the queue that Update drains. A failed load starts a delayed routine that loads again,
 * and its attempt counter returns to zero at the next successful load. Awake has to come first,
 * because it records the main thread, publishes the instance and creates the adapter.
 */
#include "ads/ads_mediation_controller.h"

#include <exception>

#include "ads/ads_clock.h"
#include "ads/app_open_ad_manager.h"
#include "ads/iron_source_ads_mediation.h"
#include "ads/tessary_app_settings.h"
#include "core/singleton.h"
#include "platform/device/application.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/log.h"
#include "platform/runtime/runtime.h"
#include "platform/sdk/mediation_sdk.h"

ENGINE_DEFINE_COMPONENT(AdsMediationController, engine::Component)

using TessaryFoundation::TessaryConstants;
using TessaryFoundation::Ads::IronSourceAdsMediation;

namespace {
// The state behind the static accessors, which can be asked even while no controller exists. The
// showing flag and the time may be written on the thread of an ad event, hence the atomics.
std::atomic<AdsMediationController*> g_instance{nullptr};
std::atomic<bool> g_isFullScreenAdsShowing{false};
std::atomic<int64_t> g_lastFullscreenAdsShown{0};
// Registers the hook once, during static initialisation; the comma expression only gives the
// constant a value. Without the reset, a pointer to an old controller and an old showing flag
// would carry over.
const bool kResetRegistered = (engine::Runtime::Get().AddResetHook([] {
                                 g_instance = nullptr;
                                 g_isFullScreenAdsShowing = false;
                                 g_lastFullscreenAdsShown = 0;
                               }),
                               true);
}  // namespace

AdsMediationController* AdsMediationController::Instance() { return g_instance; }
bool AdsMediationController::IsFullscreenAdsShowing() { return g_isFullScreenAdsShowing; }
int64_t AdsMediationController::LastFullscreenAdsShown() { return g_lastFullscreenAdsShown; }
void AdsMediationController::MarkLastFullscreenAdsShown() { g_lastFullscreenAdsShown = AdsClock::NowUnixMilliseconds(); }

void AdsMediationController::Initialize() {
  AppOpenAdManager& m = AppOpenAdManager::Instance();
  m.currentScreenOrientation = engine::sdk::ScreenOrientation::Portrait;
  m.LoadAd();
}

// The handlers raise their counter before they ask, so the first failure passes 1 and waits 2 s,
// the next ones 4, 8 and 16 s, and from the fifth on 32 s. Offline the attempt number plays no
// part.
int AdsMediationController::GetRetryDelayForCurrentAttempt(int attempt) {
  if (engine::Application::internetReachability() == engine::NetworkReachability::NotReachable) return 10;
  int delay = 1;
  for (int i = 0; i < std::min(5, attempt); i++) delay *= 2;
  return delay;
}

// An exponent of 0 or less skips the loop and gives 1; Power(2, 5) is 32. The result has to fit in
// an int.
int AdsMediationController::Power(int baseNumber, int exponent) {
  int r = 1;
  for (int i = 0; i < exponent; i++) r *= baseNumber;
  return r;
}

void AdsMediationController::Awake() {
  // Wakes on the main thread: recording it now lets events that come before the first frame act at
  // once instead of waiting for a drain.
  mainThread = std::this_thread::get_id();
  {
    std::lock_guard lock(namesMutex);
    loadedInterstitialNetwork = loadedRewardedNetwork = TessaryConstants::AD_NETWORK_NAME_NONE;
  }
  // Published before Init, so code that runs while the adapter starts already gets this controller
  // from Instance().
  g_instance = this;
  Init();
  engine::DontDestroyOnLoad(&gameObject());
}

void AdsMediationController::Start() { mainThread = std::this_thread::get_id(); }

void AdsMediationController::OnDestroy() {
  AdsMediationController* self = this;
  // Clears the pointer only if it still names this controller. If B woke after A, destroying A
  // fails the comparison and leaves B published. The local copy is needed because the call takes
  // its expected value by reference and overwrites it on a mismatch.
  g_instance.compare_exchange_strong(self, nullptr);
  adsMediation.reset();
}

bool AdsMediationController::IsMainThread() const { return mainThread.load() == std::this_thread::get_id(); }

void AdsMediationController::Init() {
  auto adapter = std::make_unique<IronSourceAdsMediation>();
  adsMediation = std::move(adapter);
  adsMediation->Init();
  auto& a = *adsMediation;
  // The subscriptions hold a plain this, so the adapter must not raise events once the controller
  // is gone. The controller owns the adapter and destroys it in OnDestroy.
  a.OnInterstitialLoaded.Subscribe([this](std::string n) { AdsMediation_OnInterstitialLoaded(n); });
  a.OnInterstitialLoadFailed.Subscribe([this] { AdsMediation_OnInterstitialLoadFailed(); });
  a.OnInterstitialClosed.Subscribe([this] { AdsMediation_OnInterstitialClosed(); });
  a.OnInterstitialDisplayFailed.Subscribe([this] { AdsMediation_OnInterstitialDisplayFailed(); });
  a.OnRewardedLoaded.Subscribe([this](std::string n) { AdsMediation_OnRewardedLoaded(n); });
  a.OnRewardedLoadFailed.Subscribe([this] { AdsMediation_OnRewardedLoadFailed(); });
  a.OnRewardedSuccess.Subscribe([this] { AdsMediation_OnRewardedSuccess(); });
  a.OnRewardedClosed.Subscribe([this] { AdsMediation_OnRewardedClosed(); });
  a.OnRewardedDisplayFailed.Subscribe([this] { AdsMediation_OnRewardedDisplayFailed(); });
  a.OnRewardedInterstitialLoaded.Subscribe([this] { AdsMediation_OnRewardedInterstitialLoaded(); });
  a.OnRewardedInterstitialLoadFailed.Subscribe([this] { AdsMediation_OnRewardedInterstitialLoadFailed(); });
  a.OnRewardedInterstitialSuccess.Subscribe([this] { AdsMediation_OnRewardedInterstitialSuccess(); });
  a.OnRewardedInterstitialClosed.Subscribe([this] { AdsMediation_OnRewardedInterstitialClosed(); });
  a.OnRewardedInterstitialDisplayFailed.Subscribe([this] { AdsMediation_OnRewardedInterstitialDisplayFailed(); });
}

// ---- The main-thread queue

void AdsMediationController::Enqueue(engine::Routine routine) {
  // std::function needs a copyable callable, so the routine, which is moved along, sits behind a
  // shared pointer. The action moves it out when it runs and is therefore good for one run.
  auto held = std::make_shared<engine::Routine>(std::move(routine));
  std::lock_guard lock(queueMutex);
  executionQueue.push_back([this, held] { StartCoroutine(std::move(*held)); });
}

// Runs inside the drain itself, so that an action that throws ends the drain.
void AdsMediationController::Enqueue(std::function<void()> act) {
  // An empty function is dropped here, because calling it in Update would throw and end that
  // drain.
  if (!act) return;
  std::lock_guard lock(queueMutex);
  executionQueue.push_back(std::move(act));
}

// On the main thread `act` runs ahead of whatever is still queued, so order is kept only among
// actions that go through the queue.
void AdsMediationController::RunOnMainThread(std::function<void()> act) {
  if (IsMainThread()) {
    if (act) act();
  } else {
    Enqueue(std::move(act));
  }
}

size_t AdsMediationController::QueuedCount() const {
  std::lock_guard lock(queueMutex);
  return executionQueue.size();
}

// The lock guards the queue alone and is never held while an action runs: an action that queues
// another (from this thread or through a worker it waits for) cannot deadlock, and what it queues
// runs in this same drain.
void AdsMediationController::Update() {
  for (;;) {
    std::function<void()> action;
    {
      std::lock_guard lock(queueMutex);
      if (executionQueue.empty()) return;
      // Each action leaves the queue before it runs, so one that throws is not tried again. With
      // A, B and C queued and B throwing, A has run, B is gone and C runs in the next frame.
      action = std::move(executionQueue.front());
      executionQueue.pop_front();
    }
    try {
      action();
    } catch (const std::exception& e) {
      // The rest waits for the next frame.
      engine::LogError(std::string("[Ads] a queued action failed: ") + e.what());
      return;
    } catch (...) {
      engine::LogError("[Ads] a queued action failed");
      return;
    }
  }
}

// A queued routine starts at the drain, so a retry delay counts from there and not from the event.
void AdsMediationController::StartOrQueue(engine::Routine r) {
  if (IsMainThread()) StartCoroutine(std::move(r));
  else Enqueue(std::move(r));
}

void AdsMediationController::OnApplicationPause(bool pause) {
  engine::sdk::MediationSdk::OnApplicationPause(pause);
  if (!pause) ShowBanner(BannerPosition::Bottom);
}

// ---- Banners

void AdsMediationController::ShowBanner(BannerPosition position) {
  bannerShowingBalance_ += 1;
  if (bannerShowingBalance_ >= 1 && adsMediation) adsMediation->ShowBanner(position);
}

// Two shows and one hide leave the balance at 1 with the hide already passed to the adapter; the
// next show makes it 2 and asks for the banner again.
void AdsMediationController::HideBanner() {
  // A hide with nothing shown must not hold back the next show.
  if (bannerShowingBalance_ > 0) bannerShowingBalance_ -= 1;
  if (adsMediation) adsMediation->HideBanner();
}

// Counts in the same balance as the banner, so HideBanner takes back a request made here as well.
void AdsMediationController::ShowMRec() {
  bannerShowingBalance_ += 1;
  if (bannerShowingBalance_ >= 1 && adsMediation) adsMediation->ShowMRec();
}

// ---- Formats

void AdsMediationController::InitInterstitial() {
  if (!adsMediation) return;
  adsMediation->InitInterstitial();
  adsMediation->LoadInterstitial();
}

void AdsMediationController::InitRewardedAds() {
  if (!adsMediation) return;
  adsMediation->InitRewardedAds();
  adsMediation->LoadRewardedAds();
}

void AdsMediationController::InitRewardedInterstitialAds() {
  if (!adsMediation) return;
  adsMediation->InitRewardedInterstitialAds();
  adsMediation->LoadRewardedInterstitial();
}

void AdsMediationController::LoadInterstitial() {
  if (adsMediation) adsMediation->LoadInterstitial();
}
void AdsMediationController::LoadRewardedAds() {
  if (adsMediation) adsMediation->LoadRewardedAds();
}
void AdsMediationController::LoadRewardedInterstitialAds() {
  if (adsMediation) adsMediation->LoadRewardedInterstitial();
}

void AdsMediationController::ShowInterstitial(const std::string& placement, std::function<void(bool)> onFinished) {
  // Stored before the adapter is called, since the outcome may be reported from inside that call.
  // There is one slot, so a further show replaces a callback that has not run yet.
  onIntersititalFinished = std::move(onFinished);
  // Raised only when an ad is loaded, and before the adapter shows it, because the end handler
  // lowers the flag and could do so within the call below.
  if (IsInterstitialAvailable()) g_isFullScreenAdsShowing = true;
  if (adsMediation) adsMediation->ShowInterstitial(placement);
}

void AdsMediationController::ShowRewardedAds(const std::string& placement, std::function<void()> onShowFailed,
                                             std::function<void(bool)> onFinished) {
  // Cleared for each show, so that a reward from an earlier video cannot pay out this one.
  gotRewarded = false;
  onRewardedShowFailed = std::move(onShowFailed);
  onRewardedFinished = std::move(onFinished);
  if (IsRewardedAvailable()) g_isFullScreenAdsShowing = true;
  if (adsMediation) adsMediation->ShowRewardedAds(placement);
}

void AdsMediationController::ShowRewardedInterstitial(const std::string& placement, std::function<void()> onShowFailed,
                                                      std::function<void(bool)> onFinished) {
  // The rewarded video and the rewarded interstitial share this flag, so the two must not be on
  // their way at the same time.
  gotRewarded = false;
  onRewardedInterstitialShowFailed = std::move(onShowFailed);
  onRewardedInterstitialFinished = std::move(onFinished);
  if (IsRewardedInterstitialAvailable()) g_isFullScreenAdsShowing = true;
  if (adsMediation) adsMediation->ShowRewardedInterstitial(placement);
}

// Returns a copy made under the lock, because a handler on another thread may replace the string
// at any moment.
std::string AdsMediationController::LoadedInterstitialNetwork() const {
  std::lock_guard lock(namesMutex);
  return loadedInterstitialNetwork;
}
std::string AdsMediationController::LoadedRewardedNetwork() const {
  std::lock_guard lock(namesMutex);
  return loadedRewardedNetwork;
}
bool AdsMediationController::IsInterstitialAvailable() const {
  return adsMediation && adsMediation->IsInterstitialAvailable();
}
bool AdsMediationController::IsRewardedAvailable() const { return adsMediation && adsMediation->IsRewardedAdsAvailable(); }
bool AdsMediationController::IsRewardedInterstitialAvailable() const {
  return adsMediation && adsMediation->IsRewardedInterstitialAvailable();
}

// ---- Handlers (on the thread of the network's event)

engine::Routine AdsMediationController::IELoadInterstitialDelay(float seconds) {
  engine::WaitForSecondsRealtime wait{seconds};
  co_await wait;
  LoadInterstitial();
}
engine::Routine AdsMediationController::IELoadRewardedAdsDelay(float seconds) {
  engine::WaitForSecondsRealtime wait{seconds};
  co_await wait;
  LoadRewardedAds();
}
engine::Routine AdsMediationController::LoadRewardedInterstitialWithDelay(float seconds) {
  engine::WaitForSecondsRealtime wait{seconds};
  co_await wait;
  LoadRewardedInterstitialAds();
}

void AdsMediationController::AdsMediation_OnInterstitialLoaded(const std::string& networkName) {
  {
    std::lock_guard lock(namesMutex);
    loadedInterstitialNetwork = networkName;
  }
  // The next failure starts again at the 2 s delay.
  interstitialRetryAttempt_ = 0;
}

void AdsMediationController::AdsMediation_OnInterstitialLoadFailed() {
  // Raises and reads the counter in one atomic step. Reading it again for the delay could see the
  // zero of a load that succeeded on another thread in between.
  int attempt = ++interstitialRetryAttempt_;
  StartOrQueue(IELoadInterstitialDelay(static_cast<float>(GetRetryDelayForCurrentAttempt(attempt))));
}

void AdsMediationController::AdsMediation_OnRewardedLoaded(const std::string&) {
  rewardedRetryAttempt_ = 0;
  OnRewarededReady.Invoke(true);
}

void AdsMediationController::AdsMediation_OnRewardedLoadFailed() {
  int attempt = ++rewardedRetryAttempt_;
  StartOrQueue(IELoadRewardedAdsDelay(static_cast<float>(GetRetryDelayForCurrentAttempt(attempt))));
}

void AdsMediationController::AdsMediation_OnRewardedInterstitialLoaded() { rewardedInterstitialRetryAttempt_ = 0; }

void AdsMediationController::AdsMediation_OnRewardedInterstitialLoadFailed() {
  int attempt = ++rewardedInterstitialRetryAttempt_;
  StartOrQueue(LoadRewardedInterstitialWithDelay(static_cast<float>(GetRetryDelayForCurrentAttempt(attempt))));
}

// Only notes the reward. The caller hears of it from the routine that follows the close, which
// reads this flag.
void AdsMediationController::AdsMediation_OnRewardedSuccess() { gotRewarded = true; }
void AdsMediationController::AdsMediation_OnRewardedInterstitialSuccess() { gotRewarded = true; }

// Off the main thread the queue receives its own copy of `call`, so the handlers can pass a
// temporary lambda.
void AdsMediationController::Finished(const std::function<void()>& call) {
  if (IsMainThread()) call();
  else Enqueue(call);
}

void AdsMediationController::FullScreenEnded(bool interstitial) {
  MarkLastFullscreenAdsShown();
  {
    // The name is cleared before the next load is requested. The other way round, a load that
    // finished quickly could have its new name wiped.
    std::lock_guard lock(namesMutex);
    (interstitial ? loadedInterstitialNetwork : loadedRewardedNetwork) = TessaryConstants::AD_NETWORK_NAME_NONE;
  }
  if (interstitial) LoadInterstitial();
  else LoadRewardedAds();
}

void AdsMediationController::InterstitialEnded(bool closed) {
  FullScreenEnded(true);
  // Taken when it runs, so one show answers once.
  Finished([this, closed] {
    if (auto cb = std::exchange(onIntersititalFinished, nullptr)) cb(closed);
  });
  g_isFullScreenAdsShowing = false;
}

void AdsMediationController::AdsMediation_OnInterstitialClosed() { InterstitialEnded(true); }
void AdsMediationController::AdsMediation_OnInterstitialDisplayFailed() { InterstitialEnded(false); }

void AdsMediationController::AdsMediation_OnRewardedDisplayFailed() {
  FullScreenEnded(false);
  Finished([this] {
    // Dropping the finish callback makes the two answers exclusive: a close event that still
    // follows this failure finds nothing to run.
    onRewardedFinished = nullptr;
    if (auto cb = std::exchange(onRewardedShowFailed, nullptr)) cb();
  });
  g_isFullScreenAdsShowing = false;
}

// The reward flag is read one frame after the close, so a reward event that arrives just behind
// the close event still counts. The showing flag stays up until the callback has run, which keeps
// the ad on record as showing during that frame.
engine::Routine AdsMediationController::InvokeRewardedClosedWithDelay() {
  co_await engine::NextFrame{};
  onRewardedShowFailed = nullptr;
  if (auto cb = std::exchange(onRewardedFinished, nullptr)) cb(gotRewarded);
  gotRewarded = false;
  g_isFullScreenAdsShowing = false;
}

// The next video is requested at once; only the caller's answer waits for the routine.
void AdsMediationController::AdsMediation_OnRewardedClosed() {
  FullScreenEnded(false);
  StartOrQueue(InvokeRewardedClosedWithDelay());
}

// Works like the rewarded routine above but leaves gotRewarded as it is; both rewarded show calls
// clear it before they begin.
engine::Routine AdsMediationController::InvokeRewardedInterstitialClosedWithDelay() {
  co_await engine::NextFrame{};
  onRewardedInterstitialShowFailed = nullptr;
  if (auto cb = std::exchange(onRewardedInterstitialFinished, nullptr)) cb(gotRewarded);
  g_isFullScreenAdsShowing = false;
}

// No network name is kept for this format, so the time mark and the reload are done here and not
// through FullScreenEnded.
void AdsMediationController::AdsMediation_OnRewardedInterstitialClosed() {
  MarkLastFullscreenAdsShown();
  LoadRewardedInterstitialAds();
  StartOrQueue(InvokeRewardedInterstitialClosedWithDelay());
}

void AdsMediationController::AdsMediation_OnRewardedInterstitialDisplayFailed() {
  MarkLastFullscreenAdsShown();
  Finished([this] {
    onRewardedInterstitialFinished = nullptr;
    if (auto cb = std::exchange(onRewardedInterstitialShowFailed, nullptr)) cb();
  });
  g_isFullScreenAdsShowing = false;
}
