/*
 * Plays an ad mediation network from a script: loads fill or fail after a scripted latency,
 * full-screen ads appear as overlay cards and banners as strips, and the outcomes go to a
 * listener. The public calls change one shared state under a mutex and leave the longer work to
 * Load and Show, which finish later through RunAfter and report through Raise. Raise takes that
 * mutex itself, as Load does, so both are called only after the lock is released. A unit must be
 * initialised before its loads can fill, and a filled full-screen ad is used up by one successful
 * show.
 */
#include "platform/sdk/mediation_sdk.h"

#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/device/application.h"
#include "platform/runtime/log.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/text.h"
#include "platform/sdk/ad_overlay.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/sdk/sdk_script.h"
#include "platform/sdk/stand_in.h"

namespace engine::sdk {
namespace {

constexpr const char* kNetwork = "Stand-in Exchange";

struct Config {
  FormatScript interstitial, rewarded, banner;
};

Config Defaults() {
  Config c;
  c.interstitial.network = c.rewarded.network = c.banner.network = kNetwork;
  c.interstitial.closeAfter = 2;
  // Past the countdown: the scripted player watches a rewarded video to the end.
  c.rewarded.closeAfter = MediationSdk::kRewardSeconds + 1;
  return c;
}

struct BannerNow {
  MediationBannerSize size = MediationBannerSize::Smart;
  MediationBannerPosition position = MediationBannerPosition::Bottom;
  bool loaded = false;
  // What the game asked for, kept apart from `loaded`: the strip is on screen only while both are
  // true.
  bool visible = true;
  // The overlay's id of the strip on screen, 0 when there is none.
  int strip = 0;
  int generation = 0;  // a load's answer is dropped once a later load or a destroy replaced it
};

struct State {
  MediationListener listener;
  Config config = Defaults();
  bool manualRewarded = false;
  bool networkInitialised = false;
  // Indexed by the value of MediationAdUnit, as `loadIndex` is; a new unit needs both arrays to
  // grow.
  bool initialised[3] = {false, false, false};
  bool interstitialLoaded = false, rewardedLoaded = false;
  std::string interstitialNetwork, rewardedNetwork;
  // How many loads each unit was asked for so far; the script decides by this number whether a
  // load fills.
  int loadIndex[3] = {0, 0, 0};
  BannerNow banner;
  MediationSdk::Counters counters;
};

using MediationModule = StandInState<State>;
MediationModule& M() { return MediationModule::Get(); }
const bool kRegistered = (M(), true);


// The script is read on the main thread; calls from other threads use what it said last.
Config CurrentConfig() {
  MediationModule& m = M();
  if (OnMainThread()) {
    const Json& j = SdkScript::Service(MediationSdk::kService);
    Config d = Defaults();
    std::vector<std::string> problems;
    Config c;
    c.interstitial = ParseFormatScript(j.value("interstitial", Json()), d.interstitial, &problems);
    c.rewarded = ParseFormatScript(j.value("rewarded", Json()), d.rewarded, &problems);
    c.banner = ParseFormatScript(j.value("banner", Json()), d.banner, &problems);
    for (const std::string& p : problems) LogWarning("[Mediation stand-in] script: " + p);
    // Parsing and logging are done before the lock is taken, so it covers only the copy that other
    // threads read.
    std::lock_guard lock(m.mutex);
    m.state.config = c;
    return c;
  }
  std::lock_guard lock(m.mutex);
  return m.state.config;
}

// Posts one event to the listener's handler as it is set now.
template <class Handler, class... A>
void Raise(Handler MediationListener::*member, A... args) {
  // The handler is copied under the lock because SetListener may replace it meanwhile. The posted
  // closure owns that copy and its arguments, so an event already posted still reaches the handler
  // that was set when it was raised.
  Handler h;
  {
    std::lock_guard lock(M().mutex);
    h = M().state.listener.*member;
  }
  if (!h) return;
  PostAnswer(MediationSdk::kService, [h = std::move(h), args...] { h(args...); });
}

const char* UnitName(MediationAdUnit u) {
  switch (u) {
    case MediationAdUnit::Interstitial: return "interstitial";
    case MediationAdUnit::RewardedVideo: return "rewarded_video";
    default: return "banner";
  }
}

AdStrip StripFor(const BannerNow& b, const std::string& network) {
  AdStrip s;
  s.edge = b.position == MediationBannerPosition::Top ? StripEdge::Top : StripEdge::Bottom;
  switch (b.size) {
    case MediationBannerSize::Smart: s.widthDp = 0; s.heightDp = 50; s.label = "Banner"; break;
    case MediationBannerSize::Standard: s.widthDp = 320; s.heightDp = 50; s.label = "Banner"; break;
    case MediationBannerSize::MediumRectangle: s.widthDp = 300; s.heightDp = 250; s.label = "Medium rectangle"; break;
  }
  s.label += " - " + network;
  return s;
}

// Shows, updates or removes the banner's strip as its state says; caller holds the lock.
void SyncStrip(State& s) {
  BannerNow& b = s.banner;
  bool show = b.loaded && b.visible;
  if (show) {
    AdStrip strip = StripFor(b, s.config.banner.network);
    if (b.strip) AdOverlay::UpdateStrip(b.strip, strip);
    else b.strip = AdOverlay::AddStrip(strip);
  } else if (b.strip) {
    AdOverlay::RemoveStrip(b.strip);
    // Without clearing the id, the next show would update a strip that has been removed instead of
    // adding a new one.
    b.strip = 0;
  }
}

// The outcome is settled at the call and only its delivery waits for the latency: initialising the
// unit or regaining the connection in between does not turn a failure into a fill.
void Load(MediationAdUnit unit) {
  Config c = CurrentConfig();
  const FormatScript& f = unit == MediationAdUnit::Interstitial ? c.interstitial
                          : unit == MediationAdUnit::RewardedVideo ? c.rewarded
                                                                   : c.banner;
  int u = static_cast<int>(unit);
  MediationError error;
  int generation = 0;
  {
    std::lock_guard lock(M().mutex);
    State& s = M().state;
    if (unit == MediationAdUnit::Interstitial) ++s.counters.interstitialLoads;
    if (unit == MediationAdUnit::RewardedVideo) ++s.counters.rewardedLoads;
    if (unit == MediationAdUnit::Banner) {
      ++s.counters.bannerLoads;
      generation = ++s.banner.generation;
    }
    // Every attempt takes a number, failed ones too. After two loads made before the unit was
    // initialised (0 and 1), the first one that can fill asks the script about 2.
    int index = s.loadIndex[u]++;
    // The first reason that applies is reported, so an uninitialised unit says so even when the
    // device is offline.
    if (!s.initialised[u]) error = {MediationSdk::kNotInitialised, Str("The ", UnitName(unit), " unit is not initialised")};
    else if (Application::internetReachability() == NetworkReachability::NotReachable)
      error = {MediationSdk::kNoInternet, "No internet connection"};
    else if (!f.Fills(index)) error = {MediationSdk::kNoFill, "No fill"};
  }
  std::string network = f.network;
  // `f` refers into the local `c`, which is gone when the closure runs; capturing it by value
  // copies the script entry itself.
  RunAfter(f.latency, [unit, error, network, generation, f] {
    MediationAdInfo info{network, UnitName(unit), ""};
    {
      std::lock_guard lock(M().mutex);
      State& s = M().state;
      // Two quick banner loads get generations 1 and 2. When the answer to 1 arrives it finds 2
      // and leaves without touching the state or raising an event, whether it was a fill or a
      // failure.
      if (unit == MediationAdUnit::Banner && generation != s.banner.generation) return;
      if (error.code == 0) {
        if (unit == MediationAdUnit::Interstitial) {
          s.interstitialLoaded = true;
          s.interstitialNetwork = network;
        } else if (unit == MediationAdUnit::RewardedVideo) {
          s.rewardedLoaded = true;
          s.rewardedNetwork = network;
        } else {
          // The strip appears with the fill, unless the banner was hidden meanwhile.
          s.banner.loaded = true;
          SyncStrip(s);
        }
      }
    }
    if (error.code != 0) {
      if (unit == MediationAdUnit::Interstitial) Raise(&MediationListener::interstitialLoadFailed, error);
      else if (unit == MediationAdUnit::RewardedVideo) Raise(&MediationListener::rewardedLoadFailed, error);
      else Raise(&MediationListener::bannerLoadFailed, error);
      return;
    }
    if (unit == MediationAdUnit::Interstitial) Raise(&MediationListener::interstitialReady, info);
    else if (unit == MediationAdUnit::RewardedVideo) Raise(&MediationListener::rewardedReady, info);
    else {
      Raise(&MediationListener::bannerLoaded, info);
      // Revenue stays empty when the script gives none, so the listener can tell that from a
      // revenue of 0.
      Raise(&MediationListener::impression,
            MediationImpression{network, info.adUnit, "", f.hasRevenue ? std::optional<double>(f.revenue) : std::nullopt});
    }
  });
}

// The ad goes on screen in the frame's module step, a moment after the call, as a real network's
// does: until then it still counts as loaded.
void Show(bool rewarded, const std::string& placement) {
  RunAfter(0, [rewarded, placement] {
    // Read when the show happens, not when it was asked for, so a script change in between counts.
    Config c = CurrentConfig();
    const FormatScript& f = rewarded ? c.rewarded : c.interstitial;
    std::string network;
    MediationError error;
    {
      std::lock_guard lock(M().mutex);
      State& s = M().state;
      // Counts attempts, including those that fail below.
      rewarded ? ++s.counters.rewardedShows : ++s.counters.interstitialShows;
      bool loaded = rewarded ? s.rewardedLoaded : s.interstitialLoaded;
      network = rewarded ? s.rewardedNetwork : s.interstitialNetwork;
      // The scripted error comes first, so it is reported even with nothing loaded. A failed show
      // returns before the loaded flag is cleared, so a loaded ad can be shown again later.
      if (!f.showError.empty()) error = {MediationSdk::kShowFailed, f.showError};
      else if (!loaded) error = {MediationSdk::kShowFailed, "No ads to show"};
    }
    // Only one card can be up at a time; a non-zero id means that an ad is showing.
    if (error.code == 0 && AdOverlay::CardId() != 0) error = {MediationSdk::kShowFailed, "Another ad is on screen"};
    MediationAdInfo info{network, rewarded ? "rewarded_video" : "interstitial", placement};
    if (error.code != 0) {
      Raise(rewarded ? &MediationListener::rewardedShowFailed : &MediationListener::interstitialShowFailed, error,
            info);
      return;
    }
    {
      // From here the ad is spent: another show needs a new load.
      std::lock_guard lock(M().mutex);
      (rewarded ? M().state.rewardedLoaded : M().state.interstitialLoaded) = false;
    }
    // Picks one of two ways to the reward, so that it is not given twice: when the countdown ends,
    // or after the closed event.
    bool afterClose = f.rewardAfterClose;
    AdCard card{rewarded ? "Rewarded video" : "Interstitial", network, placement,
                rewarded ? MediationSdk::kRewardSeconds : 0.0};
    // On the after-close path the reward depends on how long the card was shown: closing it before
    // kRewardSeconds gives none. The default script closes one second past that limit, so its
    // viewer is rewarded.
    auto closed = [rewarded, afterClose, info, placement](double shown) {
      Raise(rewarded ? &MediationListener::rewardedClosed : &MediationListener::interstitialClosed, info);
      if (rewarded && afterClose && shown >= MediationSdk::kRewardSeconds)
        Raise(&MediationListener::rewardedRewarded, placement, info);
      bool autoLoad;
      {
        std::lock_guard lock(M().mutex);
        autoLoad = rewarded && !M().state.manualRewarded;
      }
      // The next rewarded video is requested as soon as this one closes, unless the game loads by
      // hand.
      if (autoLoad) Load(MediationAdUnit::RewardedVideo);
    };
    std::function<void()> countdown;
    // Stays empty for interstitials and for rewards given after closing.
    if (rewarded && !afterClose) countdown = [placement, info] { Raise(&MediationListener::rewardedRewarded, placement, info); };
    int id = AdOverlay::ShowCard(card, closed, countdown);
    Raise(rewarded ? &MediationListener::rewardedOpened : &MediationListener::interstitialOpened, info);
    Raise(&MediationListener::impression, MediationImpression{network, info.adUnit, placement,
                                                              f.hasRevenue ? std::optional<double>(f.revenue) : std::nullopt});
    // Without a player to press close, a timer does it; the id ties the timer to this card.
    if (!Interactive()) RunAfter(f.closeAfter, [id] { AdOverlay::CloseCard(id); });
  });
}

}  // namespace

void MediationSdk::SetListener(MediationListener listener) {
  std::lock_guard lock(M().mutex);
  M().state.listener = std::move(listener);
}

void MediationSdk::SetManualLoadRewardedVideo(bool manual) {
  std::lock_guard lock(M().mutex);
  M().state.manualRewarded = manual;
}

// Marks only the network as initialised. Loads look at the flag of their own unit, which the
// overload below sets.
void MediationSdk::Init(const std::string& appKey) {
  if (appKey.empty()) {
    LogError("[Mediation stand-in] init without an app key");
    return;
  }
  {
    std::lock_guard lock(M().mutex);
    M().state.networkInitialised = true;
  }
  LogInfo("[Mediation stand-in] initialised with app key " + MaskSecret(appKey));
}

bool MediationSdk::IsInitialized() {
  std::lock_guard lock(M().mutex);
  return M().state.networkInitialised;
}

// Initialising the rewarded unit also starts its first load. A game that loads by hand must call
// SetManualLoadRewardedVideo(true) before this.
void MediationSdk::Init(const std::string& appKey, MediationAdUnit unit) {
  if (appKey.empty()) {
    LogError(Str("[Mediation stand-in] init of the ", UnitName(unit), " unit without an app key"));
    return;
  }
  bool autoLoad;
  {
    std::lock_guard lock(M().mutex);
    State& s = M().state;
    s.initialised[static_cast<int>(unit)] = true;
    autoLoad = unit == MediationAdUnit::RewardedVideo && !s.manualRewarded;
  }
  LogInfo(Str("[Mediation stand-in] ", UnitName(unit), " unit initialised with app key ", MaskSecret(appKey)));
  if (autoLoad) Load(MediationAdUnit::RewardedVideo);
}

bool MediationSdk::IsInitialized(MediationAdUnit unit) {
  std::lock_guard lock(M().mutex);
  return M().state.initialised[static_cast<int>(unit)];
}

void MediationSdk::LoadInterstitial() { Load(MediationAdUnit::Interstitial); }

bool MediationSdk::IsInterstitialReady() {
  std::lock_guard lock(M().mutex);
  return M().state.interstitialLoaded;
}

void MediationSdk::ShowInterstitial(const std::string& placement) { Show(false, placement); }

void MediationSdk::LoadRewardedVideo() { Load(MediationAdUnit::RewardedVideo); }

bool MediationSdk::IsRewardedVideoAvailable() {
  std::lock_guard lock(M().mutex);
  return M().state.rewardedLoaded;
}

void MediationSdk::ShowRewardedVideo(const std::string& placement) { Show(true, placement); }

void MediationSdk::LoadBanner(MediationBannerSize size, MediationBannerPosition position) {
  {
    std::lock_guard lock(M().mutex);
    BannerNow& b = M().state.banner;
    b.size = size;
    b.position = position;
    b.loaded = false;
    b.visible = true;
    // With `loaded` false this takes down the old strip at once, so no banner is on screen until
    // the new load fills. `visible` is set again, so an earlier HideBanner does not hide the new
    // banner, while one made before the fill does.
    SyncStrip(M().state);
  }
  Load(MediationAdUnit::Banner);
}

// Before a fill this only records the wish; the strip then appears when the load answers.
void MediationSdk::DisplayBanner() {
  std::lock_guard lock(M().mutex);
  M().state.banner.visible = true;
  SyncStrip(M().state);
}

void MediationSdk::HideBanner() {
  std::lock_guard lock(M().mutex);
  M().state.banner.visible = false;
  SyncStrip(M().state);
}

void MediationSdk::DestroyBanner() {
  std::lock_guard lock(M().mutex);
  State& s = M().state;
  ++s.counters.bannerDestroys;
  s.banner.loaded = false;
  // Must come before the banner is replaced below: that zeroes the strip's id, and the strip could
  // no longer be removed.
  SyncStrip(s);
  // The number carries on across the reset. If it went back to 0 while load 1 was pending, the
  // next load would be 1 as well and the old answer would pass for the new one.
  int generation = s.banner.generation + 1;
  s.banner = BannerNow();
  s.banner.generation = generation;
}

void MediationSdk::OnApplicationPause(bool paused) {
  std::lock_guard lock(M().mutex);
  paused ? ++M().state.counters.pauses : ++M().state.counters.resumes;
}

MediationSdk::Counters MediationSdk::counters() {
  std::lock_guard lock(M().mutex);
  return M().state.counters;
}

std::optional<MediationSdk::BannerState> MediationSdk::Banner() {
  std::lock_guard lock(M().mutex);
  const BannerNow& b = M().state.banner;
  // A banner that is hidden or still loading counts as none, so a returned state has `visible`
  // true.
  if (!b.loaded || !b.visible) return std::nullopt;
  return BannerState{b.size, b.position, b.visible};
}

}  // namespace engine::sdk
