/*
 * Decides whether, when and through which network an ad is shown, and turns the networks' answers
 * back into the caller's callbacks. Interstitials and rewarded videos go through the Controller()
 * helper; with no controller they end at once in the failure callback. Closing an interstitial
 * stamps the time from which the next request measures its cooldown, so LoadAds, which sets the
 * first stamp, has to run before the first request. Remote cooldowns and the banner choice are
 * read on first use and then kept. The foreground subscription belongs to the whole process, not
 * to one service object.
 */
#include "ads/advertisement_service.h"

#include <cmath>

#include "ads/ad_keys.h"
#include "ads/ads_mediation_controller.h"
#include "ads/app_open_ad_manager.h"
#include "analytics/remote_config_handler.h"
#include "core/utility_game.h"
#include "platform/device/application.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/log.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/text.h"
#include "platform/sdk/attribution_sdk.h"
#include "platform/sdk/attribution_settings.h"

ENGINE_DEFINE_COMPONENT(AdvertisementManager, SingletonMonoDontDestroy<AdvertisementManager>)
ENGINE_DEFINE_COMPONENT(AdvertisementService, AdvertisementManager)

using TessaryFoundation::Ads::BannerPosition;

namespace {

// Id of the one app-state subscription; 0 means there is none, which SubscribeStateChanged and
// OnDestroy both rely on.
int g_stateSubscription = 0;
bool g_warnedNoController = false;

// What the remote configuration's activation changes here.
class IntervalPort : public RemoteConfigHandler::IAdService {
 public:
  // Changes only the fallback: a cooldown that is already cached keeps its value, so an activation
  // after the first interstitial request does not by itself alter that gate.
  void SetTimeShowInterAdsInterval(float seconds) override { AdvertisementService::timeShowInterAdsInterval = seconds; }
};

// Registered while the program's statics are initialised; the comma expression only gives the
// constant a value to hold.
const bool kResetRegistered = (engine::Runtime::Get().AddResetHook([] {
                                 g_stateSubscription = 0;
                                 g_warnedNoController = false;
                                 AdvertisementService::timeShowInterAdsInterval = 15;
                               }),
                               true);

// A remote flag, or `fallback` (with one log line) when it holds no flag.
bool RemoteFlag(const std::string& key, bool fallback) {
  try {
    return RemoteConfigHandler::GetBooleanData(key);
  } catch (const std::exception& e) {
    engine::LogWarning(engine::Str("[Ads] remote \"", key, "\" is not a flag (", e.what(), "): ",
                                   fallback ? "true" : "false", " is used"));
    return fallback;
  }
}

// The app makes the controller before its first scene (RunAdsStartupHooks); a scene played without
// the start-up (a tool, another library's tests) has none, and its ad requests end at once.
AdsMediationController* Controller() {
  AdsMediationController* c = AdsMediationController::Instance();
  // The exchange sets the flag as it reads it, so the warning is logged once until a runtime reset
  // clears it, however many requests follow.
  if (!c && !std::exchange(g_warnedNoController, true))
    engine::LogWarning("[Ads] no mediation controller: ads are answered at once without a network");
  return c;
}

}  // namespace

// ---- AdvertisementManager

void AdvertisementManager::Awake() {
  // Until this has run, both strings are empty unless set from outside, and so is the key
  // IronSourceAppKey returns.
  const AdKeys& keys = AdKeys::Get();
  iosIronSourceAppKey = keys.iosIronSourceAppKey;
  androidIronSourceAppKey = keys.androidIronSourceAppKey;
}

// Every platform other than IPhonePlayer gets the Android key.
std::string AdvertisementManager::IronSourceAppKey() const {
  return engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer ? iosIronSourceAppKey
                                                                                  : androidIronSourceAppKey;
}

// ---- AdvertisementService

AdvertisementService::AdvertisementService()
    : _admobManager(std::make_unique<_VantorGame::Scripts::Advertisement::AdmobManager>()) {
  // Static because the handler is given a bare pointer: the port has to outlive this service, and
  // a second service installs the same object again.
  static IntervalPort port;
  RemoteConfigHandler::InstallAdService(&port);
}

void AdvertisementService::OnDestroy() {
  AdvertisementManager::OnDestroy();
  if (g_stateSubscription) engine::sdk::AppStateEventNotifier::Unsubscribe(g_stateSubscription);
  // Back to 0, so that a later SubscribeStateChanged subscribes again and does not take the
  // removed id for a live one.
  g_stateSubscription = 0;
}

// Asks the controller afresh on each call, so the flag set through SetIsLoadedInterstitial has no
// effect on the answer. Going round Controller(), a poll without a controller returns false and
// does not use up the one warning.
bool AdvertisementService::IsLoadedInterstitial() const {
  AdsMediationController* c = AdsMediationController::Instance();
  return c && c->IsInterstitialAvailable();
}

bool AdvertisementService::IsReadyVideo() const {
  AdsMediationController* c = AdsMediationController::Instance();
  return c && c->IsRewardedAvailable();
}

// A negative cache means not read yet; the first result, parsed or fallback, is kept. With a cache
// of -1, the remote text "30" gives 30 and "abc" gives the fallback, say 15, and later calls
// return that number without reading the configuration. Passing a negative value to the matching
// setter makes the next call read it anew.
float AdvertisementService::Cooldown(float& cache, const std::string& key, float fallback) {
  if (cache >= 0) return cache;
  std::string text = RemoteConfigHandler::GetData(key);
  // Only a duration means anything here: "nan", "inf" or a negative number would hold back every
  // interstitial (or none) for the whole run.
  if (auto v = engine::ParseFloat(text); v && std::isfinite(*v) && *v >= 0) {
    cache = *v;
    return cache;
  }
  engine::LogWarning(engine::Str("[Ads] remote \"", key, "\" is not a number of seconds: ", fallback, " s are used"));
  cache = fallback;
  return cache;
}

float AdvertisementService::MinTimeToShowInterAfterInter() {
  return Cooldown(minTimeToShowInterAfterInter, RemoteConfigKeys::TIME_INTER_COOLDOWN, timeShowInterAdsInterval);
}

float AdvertisementService::MinTimeToShowInterAfterReward() {
  return Cooldown(minTimeToShowInterAfterReward, RemoteConfigKeys::TIME_REWARD_COOLDOWN, timeShowInterAdsInterval);
}

float AdvertisementService::MinTimeToShowOpenAppAds() {
  return Cooldown(minTimeToShowOpenAppAds, RemoteConfigKeys::TIME_APP_OPEN_ADS_COOLDOWN, kDefaultAppOpenCooldown);
}

void AdvertisementService::LoadAds() {
  // Later calls do nothing: moving the stamps below back a day in mid-session would lift a
  // cooldown that is still running.
  if (_isInit) return;
  _isInit = true;
  engine::sdk::AttributionConfig config;
  config.appToken = engine::sdk::AttributionSettings::Get().appToken;
  config.environment = "production";
  config.sendInBackground = true;
  engine::sdk::AttributionSdk::Start(config);
  if (AdsMediationController* c = Controller()) {
    c->InitInterstitial();
    c->InitRewardedAds();
  }
  // A day ago: the first interstitial passes the gate.
  AdsClock::TimePoint dayAgo = AdsClock::Now() - std::chrono::hours(24);
  lastTimeCloseReward = lastTimeCloseInter = lastTimeFromMinimize = dayAgo;
}

// A request inside the cooldown reaches only onCoolDown, not failedCB, so a caller that waits for
// an answer has to handle all three callbacks.
void AdvertisementService::ShowInterstitial(std::function<void()> successCB, std::function<void()> failedCB,
                                            std::function<void()> onCoolDown) {
  engine::LogInfo("Check show Inter");
  double t = AdsClock::SecondsSince(lastTimeCloseInter);
  // Strictly longer: with a cooldown of 15 s, exactly 15 s is still refused and 15.1 s passes.
  // After LoadAds the first request sees about 86400 s.
  if (!(t > MinTimeToShowInterAfterInter())) {
    if (onCoolDown) onCoolDown();
    return;
  }
  AdsMediationController* c = Controller();
  if (!c) {
    if (failedCB) failedCB();
    return;
  }
  // The ad may close after this service is gone. The reference is looked up again then; if it no
  // longer resolves, only the time stamp is skipped and the caller still gets its answer.
  engine::Ref<AdvertisementService> self(this);
  c->ShowInterstitial("", [self, successCB, failedCB](bool closed) {
    if (closed) {
      // Stamped before the callback, so a request made from inside successCB already meets the new
      // cooldown. A failed show leaves the stamp alone, and the caller may try again at once.
      if (AdvertisementService* s = self.Get()) s->lastTimeCloseInter = AdsClock::Now();
      if (successCB) successCB();
    } else if (failedCB) {
      failedCB();
    }
  });
}

void AdvertisementService::ShowVideo(std::function<void()> finished, std::function<void()> failed,
                                     std::function<void()> skipped) {
  AdsMediationController* c = Controller();
  if (!c) {
    if (failed) failed();
    return;
  }
  engine::Ref<AdvertisementService> self(this);
  // No cooldown is checked for videos. gotRewarded chooses between finished and skipped, and the
  // close time is stamped only when the reward was earned.
  c->ShowRewardedAds(
      "", [failed] { if (failed) failed(); },
      [self, finished, skipped](bool gotRewarded) {
        if (gotRewarded) {
          if (finished) finished();
          if (AdvertisementService* s = self.Get()) s->lastTimeCloseReward = AdsClock::Now();
        } else if (skipped) {
          skipped();
        }
      });
}

void AdvertisementService::LoadBanner() {
  // Chosen once per service: the first banner request turns -1 into 1 or 0, and a flag that
  // changes later is not seen.
  if (_collapsibleBanner == -1) _collapsibleBanner = RemoteFlag(RemoteConfigKeys::COLLAPSIBLE_BANNER, true) ? 1 : 0;
  // Takes down whichever banner is up before either kind is loaded, so that the two networks'
  // banners do not overlap.
  DestroyBanner();
  if (_collapsibleBanner != 1) {
    if (AdsMediationController* c = Controller()) c->ShowBanner(BannerPosition::Bottom);
    return;
  }
  // Unlike the choice above, the fallback flag is read each time this callback runs. The callback
  // captures nothing, so it does not depend on the service still existing.
  _admobManager->LoadBannerAd([] {
    if (!RemoteFlag(RemoteConfigKeys::COLLAPSIBLE_FALLBACK, true)) return;
    if (AdsMediationController* c = Controller()) c->ShowBanner(BannerPosition::Bottom);
  });
}

// Both networks are told, since either may have a banner up: the fallback can show the mediation
// banner even when the collapsible one was chosen.
void AdvertisementService::DestroyBanner() {
  _admobManager->DestroyBannerView();
  if (AdsMediationController* c = Controller()) c->HideBanner();
}

void AdvertisementService::ShowMRec() { _admobManager->LoadMrecAd(); }

void AdvertisementService::HideMrec() { _admobManager->DestroyMrecView(); }

void AdvertisementService::ShowAppOpenAds(std::function<void()> onFinish) {
  // The manager runs this action whether or not an ad was shown, so the game is unpaused on either
  // path, and before the caller goes on.
  AppOpenAdManager::Instance().ShowAdIfAvailable([onFinish = std::move(onFinish)] {
    engine::LogInfo("OnAdFinished");
    UtilityGame::UnPauseGame();
    if (onFinish) onFinish();
  });
}

void AdvertisementService::SubscribeStateChanged() {
  // A second subscription would ask for an app-open ad twice on each return, and the overwritten
  // id could no longer be used to remove the first.
  if (g_stateSubscription) return;
  g_stateSubscription = engine::sdk::AppStateEventNotifier::Subscribe(&AdvertisementService::OnAppStateChanged);
}

bool AdvertisementService::IsSubscribedToStateChanges() { return g_stateSubscription != 0; }

void AdvertisementService::OnAppStateChanged(engine::sdk::AppState state) {
  // Nothing waits on this path, hence no finish action. Without a ready ad the call still matters:
  // it makes the manager reload one that expired or failed to load.
  if (state == engine::sdk::AppState::Foreground) AppOpenAdManager::Instance().ShowAdIfAvailable(nullptr);
}
