/*
 * Translates the ad layer's requests into mediation SDK calls, and the SDK's events into this
 * adapter's InvokeOn calls. Interstitials and rewarded videos pass straight through. Banners and
 * the medium rectangle share one SDK banner, tracked by a loaded flag and a current position. A
 * change of position destroys that banner and loads the next a frame later, in a coroutine on the
 * controller's queue; a failed banner load is retried through the same coroutine after a delay set
 * by the number of failures.
 */
#include "ads/iron_source_ads_mediation.h"

#include "ads/ads_mediation_controller.h"
#include "ads/tessary_app_settings.h"
#include "platform/runtime/log.h"
#include "platform/sdk/attribution_sdk.h"

namespace TessaryFoundation::Ads {

using engine::sdk::MediationAdInfo;
using engine::sdk::MediationAdUnit;
using engine::sdk::MediationBannerPosition;
using engine::sdk::MediationBannerSize;
using engine::sdk::MediationError;
using engine::sdk::MediationSdk;

// Returns string literals, so the pointer stays valid. Any value but Top and Bottom reads as
// Rectangle.
const char* BannerPositionName(BannerPosition p) {
  switch (p) {
    case BannerPosition::Top: return "Top";
    case BannerPosition::Bottom: return "Bottom";
    default: return "Rectangle";
  }
}

IronSourceAdsMediation::~IronSourceAdsMediation() {
  // The network must not call into an adapter that is gone.
  MediationSdk::SetListener({});
}

// Looked up on each call and not kept, so settings that become available later are picked up by
// the next call that starts a format. Empty without settings.
std::string IronSourceAdsMediation::IronSourceDevKey() {
  auto settings = Config::TessaryAppSettingsLoader::AppSettings();
  return settings ? settings->AndroidIronSourceDevKey : std::string();
}

// Rectangle has no counterpart among the positions used here and goes to the bottom.
MediationBannerPosition IronSourceAdsMediation::NetworkPosition(BannerPosition p) {
  return p == BannerPosition::Top ? MediationBannerPosition::Top : MediationBannerPosition::Bottom;
}

void IronSourceAdsMediation::Init() {
  // Switched on ahead of Init; rewarded videos are then loaded only when LoadRewardedAds asks for
  // one.
  MediationSdk::SetManualLoadRewardedVideo(true);
  std::string key = IronSourceDevKey();
  // Without a key the SDK is not started here, but the listener below is still installed.
  if (key.empty()) engine::LogError("[Ads] no mediation app key: the settings asset is missing or empty");
  else MediationSdk::Init(key);
  // The callbacks hold this adapter by bare pointer, which is why the destructor has to clear the
  // listener. Only the two ready events pass on a network name; error details are dropped here.
  engine::sdk::MediationListener l;
  l.interstitialReady = [this](const MediationAdInfo& i) { InvokeOnInterstitialLoaded(i.adNetwork); };
  l.interstitialLoadFailed = [this](const MediationError&) { InvokeOnInterstitialLoadFailed(); };
  l.interstitialShowFailed = [this](const MediationError&, const MediationAdInfo&) { InvokeOnInterstitialDisplayFailed(); };
  l.interstitialClosed = [this](const MediationAdInfo&) { InvokeOnInterstitialClosed(); };
  l.rewardedReady = [this](const MediationAdInfo& i) { InvokeOnRewardedLoaded(i.adNetwork); };
  l.rewardedLoadFailed = [this](const MediationError&) { InvokeOnRewardedLoadFailed(); };
  l.rewardedShowFailed = [this](const MediationError&, const MediationAdInfo&) { InvokeOnRewardedDisplayFailed(); };
  l.rewardedClosed = [this](const MediationAdInfo&) { InvokeOnRewardedClosed(); };
  l.rewardedRewarded = [this](const std::string&, const MediationAdInfo&) { InvokeOnRewardedSuccess(); };
  // A banner that filled ends the run of failures, so the next failure waits the shortest delay again.
  l.bannerLoaded = [this](const MediationAdInfo&) { bannerRetryAttempt_ = 0; };
  l.bannerLoadFailed = [this](const MediationError&) { OnBannerLoadFailed(); };
  l.impression = [this](const engine::sdk::MediationImpression& i) { OnImpression(i); };
  MediationSdk::SetListener(std::move(l));
}

// Starts this one format, with the key read anew; loading is a separate call.
void IronSourceAdsMediation::InitInterstitial() { MediationSdk::Init(IronSourceDevKey(), MediationAdUnit::Interstitial); }
bool IronSourceAdsMediation::IsInterstitialAvailable() { return MediationSdk::IsInterstitialReady(); }
void IronSourceAdsMediation::LoadInterstitial() { MediationSdk::LoadInterstitial(); }
void IronSourceAdsMediation::ShowInterstitial(const std::string& placement) { MediationSdk::ShowInterstitial(placement); }
void IronSourceAdsMediation::InitRewardedAds() { MediationSdk::Init(IronSourceDevKey(), MediationAdUnit::RewardedVideo); }
bool IronSourceAdsMediation::IsRewardedAdsAvailable() { return MediationSdk::IsRewardedVideoAvailable(); }
void IronSourceAdsMediation::LoadRewardedAds() { MediationSdk::LoadRewardedVideo(); }
void IronSourceAdsMediation::ShowRewardedAds(const std::string& placement) { MediationSdk::ShowRewardedVideo(placement); }

// isBannerLoaded_ means that a load was asked for, not that a banner filled. From a fresh start, a
// call for Bottom loads a Smart banner, and Bottom again only displays it. A call for Top then
// destroys it and queues a Standard banner for the next frame.
void IronSourceAdsMediation::ShowBanner(BannerPosition position) {
  if (!isBannerLoaded_) {
    MediationSdk::Init(IronSourceDevKey(), MediationAdUnit::Banner);
    MediationSdk::LoadBanner(MediationBannerSize::Smart, NetworkPosition(position));
    isBannerLoaded_ = true;
  } else if (position != currentBannerPosition_) {
    MediationSdk::DestroyBanner();
    if (AdsMediationController* c = AdsMediationController::Instance())
      c->Enqueue(LoadBannerDelay(MediationBannerSize::Standard, NetworkPosition(position)));
  }
  // Stored after the comparison above, which needs the old position. OnBannerLoadFailed reads it
  // to place the retry.
  currentBannerPosition_ = position;
  MediationSdk::DisplayBanner();
}

// Works on the same SDK banner as ShowBanner, so each replaces the other: afterwards the position
// is Rectangle, and a ShowBanner for Top or Bottom sees a change and reloads.
void IronSourceAdsMediation::ShowMRec() {
  engine::LogInfo(std::string("Dev Debug isBannerLoaded 1: ") + (isBannerLoaded_ ? "True" : "False"));
  engine::LogInfo(std::string("Dev Debug currentBannerPosition 1: ") + BannerPositionName(currentBannerPosition_));
  if (!isBannerLoaded_) {
    engine::LogInfo("Dev Debug Point 3: ");
    MediationSdk::Init(IronSourceDevKey(), MediationAdUnit::Banner);
    MediationSdk::LoadBanner(MediationBannerSize::MediumRectangle, MediationBannerPosition::Bottom);
    isBannerLoaded_ = true;
    engine::LogInfo("Dev Debug Point 4: ");
  } else if (currentBannerPosition_ != BannerPosition::Rectangle) {
    engine::LogInfo("Dev Debug Point 1: ");
    MediationSdk::DestroyBanner();
    if (AdsMediationController* c = AdsMediationController::Instance())
      c->Enqueue(LoadBannerDelay(MediationBannerSize::MediumRectangle, MediationBannerPosition::Bottom));
    engine::LogInfo("Dev Debug Point 2: ");
  }
  engine::LogInfo(std::string("Dev Debug isBannerLoaded 2: ") + (isBannerLoaded_ ? "True" : "False"));
  currentBannerPosition_ = BannerPosition::Rectangle;
  engine::LogInfo("Dev Debug currentBannerPosition 2: Rectangle");
  MediationSdk::DisplayBanner();
  engine::LogInfo("Dev Debug Point 5: ");
}

// The flag and the position are kept, so a later ShowBanner for the same position displays the
// banner without another load.
void IronSourceAdsMediation::HideBanner() { MediationSdk::HideBanner(); }

// Size and position are fixed when the routine is queued; a later change of currentBannerPosition_
// does not reach it.
engine::Routine IronSourceAdsMediation::LoadBannerDelay(MediationBannerSize size, MediationBannerPosition position,
                                                        float retryDelay) {
  // Even without a delay one frame passes, so the new load does not run in the same frame as the
  // DestroyBanner before it.
  if (retryDelay > 0) {
    engine::WaitForSecondsRealtime wait{retryDelay};
    co_await wait;
  } else {
    co_await engine::NextFrame{};
  }
  MediationSdk::LoadBanner(size, position);
  // Set whether or not the request fills; a failure comes back through OnBannerLoadFailed.
  isBannerLoaded_ = true;
  engine::LogInfo("Dev Debug LoadBannerDelay ");
}

void IronSourceAdsMediation::OnBannerLoadFailed() {
  // The same back-off as the other formats, so a banner that keeps failing is not asked for every
  // frame.
  int attempt = ++bannerRetryAttempt_;
  // The attempt counts failures since the last filled banner: three in a row ask for the delays of
  // attempts 1, 2 and 3, and a fill makes the next failure attempt 1 again.
  int delay = AdsMediationController::GetRetryDelayForCurrentAttempt(attempt);
  MediationBannerPosition position =
      currentBannerPosition_ == BannerPosition::Top ? MediationBannerPosition::Top : MediationBannerPosition::Bottom;
  // isBannerLoaded_ stays true during the wait, so a ShowBanner for the same position does not
  // start a second load beside the queued retry.
  if (AdsMediationController* c = AdsMediationController::Instance())
    c->Enqueue(LoadBannerDelay(MediationBannerSize::Standard, position, static_cast<float>(delay)));
}

void IronSourceAdsMediation::OnImpression(const engine::sdk::MediationImpression& impression) {
  engine::sdk::AttributionAdRevenue r;
  r.source = "ironsource_sdk";
  // Passed on unscaled, unlike the app-open amounts, which arrive in millionths: 0.002 stays
  // 0.002. An impression without a revenue figure is still reported, as 0.
  r.revenue = impression.revenue.value_or(0);
  r.currency = "USD";
  r.adRevenueNetwork = impression.adNetwork;
  r.adRevenueUnit = impression.adUnit;
  r.adRevenuePlacement = impression.placement;
  engine::sdk::AttributionSdk::TrackAdRevenue(r);
}

}  // namespace TessaryFoundation::Ads
