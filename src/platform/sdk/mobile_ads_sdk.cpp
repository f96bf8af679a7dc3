/*
 * Plays scripted ad loads and shows: a load decides its outcome at the call, waits the scripted
 * latency, then posts the answer to the caller's handlers. Script settings, load indexes, counters
 * and app-state handlers sit in one module state under M().mutex, while an ad or view keeps its
 * own Data under its own lock. Delayed work holds that Data instead of the public object, so it
 * can finish after the object is gone. App-open ads go up as overlay cards; banner views derive
 * their strip from a few flags through Sync.
 */
#include "platform/sdk/mobile_ads_sdk.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/device/application.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/log.h"
#include "platform/runtime/object.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/text.h"
#include "platform/sdk/ad_overlay.h"
#include "platform/sdk/sdk_script.h"
#include "platform/sdk/stand_in.h"

namespace engine::sdk {

// Hears the runtime's pause notice for the app-state notifier; lives on a hidden persistent object.
class AppStateRelay : public Component {
  ENGINE_COMPONENT(AppStateRelay)
 public:
  void OnApplicationPause(bool paused) override;
};
ENGINE_DEFINE_COMPONENT(AppStateRelay, Component)

namespace {

constexpr const char* kNetwork = "Stand-in Mobile Ads";

struct Config {
  FormatScript appOpen, banner, mrec;
  double initLatency = 0;
};

// Read and written under M().mutex.
struct State {
  Config config;
  bool initialized = false;
  // Position in each format's fill script, kept apart from the counters.
  int loadIndex[3] = {0, 0, 0};  // app open, banner, rectangle
  MobileAdsCounters counters;
  std::vector<std::pair<int, std::function<void(AppState)>>> stateHandlers;
  int nextHandler = 1;
  Ref<GameObject> relay;
};

using MobileAdsModule = StandInState<State>;
MobileAdsModule& M() { return MobileAdsModule::Get(); }
// Calls M() during static initialisation, so the module is set up at start-up and not in the
// middle of a frame.
const bool kRegistered = (M(), true);

Config Defaults() {
  Config c;
  c.appOpen.network = c.banner.network = c.mrec.network = kNetwork;
  c.appOpen.closeAfter = 2;
  return c;
}

// On the main thread the script is read again at each call, so a changed script applies from the
// next load or show; other threads get the copy stored last. It takes M().mutex itself, so callers
// call it before they lock.
Config CurrentConfig() {
  if (OnMainThread()) {
    const Json& j = SdkScript::Service(MobileAds::kService);
    Config d = Defaults();
    std::vector<std::string> problems;
    Config c = d;
    c.appOpen = ParseFormatScript(j.value("appOpen", Json()), d.appOpen, &problems);
    c.banner = ParseFormatScript(j.value("banner", Json()), d.banner, &problems);
    c.mrec = ParseFormatScript(j.value("mrec", Json()), d.mrec, &problems);
    if (auto it = j.find("initLatency"); it != j.end()) {
      // A value out of range or of another type is reported and the default stays: -1 or "2"
      // leaves the latency at 0.
      if (it->is_number() && it->get<double>() >= 0 && it->get<double>() <= 86400) c.initLatency = it->get<double>();
      else problems.push_back("\"initLatency\" should be seconds from 0 to 86400");
    }
    for (const std::string& p : problems) LogWarning("[Mobile ads stand-in] script: " + p);
    std::lock_guard lock(M().mutex);
    M().state.config = c;
    return c;
  }
  std::lock_guard lock(M().mutex);
  return M().state.config;
}

// The error a load meets before the script's fill is asked, if any.
std::optional<AdError> LoadBlocked(const std::string& adUnitId) {
  // The id is checked first, so an empty id while offline gives kInvalidRequest, not
  // kNetworkError.
  if (adUnitId.empty()) return AdError{MobileAds::kInvalidRequest, "Invalid ad unit id"};
  if (Application::internetReachability() == NetworkReachability::NotReachable)
    return AdError{MobileAds::kNetworkError, "Network error: no internet connection"};
  return std::nullopt;
}

AdValue ValueOf(const FormatScript& f) {
  AdValue v;
  // Converts to millionths: revenue 0.0025 becomes 2500. Rounding keeps a product just below a
  // whole number from losing a unit; a script without revenue gives 0.
  v.value = f.hasRevenue ? static_cast<int64_t>(std::llround(f.revenue * 1e6)) : 0;
  return v;
}

// Posts a call of `h` with `args` when it is set.
template <class H, class... A>
void Raise(const H& h, A... args) {
  // The handler and its arguments are copied into the posted call, so it does not depend on the ad
  // or view still existing.
  if (h) PostAnswer(MobileAds::kService, [h, args...] { h(args...); });
}

}  // namespace

void AppStateRelay::OnApplicationPause(bool paused) {
  std::vector<std::function<void(AppState)>> handlers;
  {
    // Handlers are copied under the lock and run without it, so one may subscribe or unsubscribe
    // from inside its call. One removed during the round still gets this notice.
    std::lock_guard lock(M().mutex);
    for (auto& [id, h] : M().state.stateHandlers) handlers.push_back(h);
  }
  for (auto& h : handlers) h(paused ? AppState::Background : AppState::Foreground);
}

// ---- Initialisation

void MobileAds::Initialize(std::function<void()> initialized) {
  Config c = CurrentConfig();
  RunAfter(c.initLatency, [initialized = std::move(initialized)] {
    {
      // Set before the answer is posted, so the callback already finds IsInitialized() true.
      std::lock_guard lock(M().mutex);
      M().state.initialized = true;
    }
    LogInfo("[Mobile ads stand-in] initialised");
    if (initialized) PostAnswer(kService, initialized);
  });
}

bool MobileAds::IsInitialized() {
  std::lock_guard lock(M().mutex);
  return M().state.initialized;
}

// ---- App-open ads

struct AppOpenAd::Data {
  std::mutex mutex;
  std::string network;
  // Set by the first Show that gets past the destroyed check, even if that show then fails.
  bool used = false;
  bool destroyed = false;
  // Weak because the ad owns its Data; a strong pointer back would keep both alive for good.
  std::weak_ptr<AppOpenAd> self;
};

void AppOpenAd::Load(const std::string& adUnitId, ScreenOrientation, const AdRequest&, LoadCallback done) {
  Config c = CurrentConfig();
  std::optional<AdError> error = LoadBlocked(adUnitId);
  {
    std::lock_guard lock(M().mutex);
    ++M().state.counters.appOpenLoads;
    // A blocked load uses up an index too: if the first load is offline, the second asks Fills(1).
    int index = M().state.loadIndex[0]++;
    if (!error && !c.appOpen.Fills(index)) error = AdError{MobileAds::kNoFill, "No fill"};
  }
  std::string network = c.appOpen.network;
  RunAfter(c.appOpen.latency, [error, network, done = std::move(done)] {
    // Stays null on an error, so the callback gets either an ad or an error.
    std::shared_ptr<AppOpenAd> ad;
    if (!error) {
      auto d = std::make_shared<Data>();
      d->network = network;
      ad = std::make_shared<AppOpenAd>(d);
      d->self = ad;
    }
    if (done) PostAnswer(MobileAds::kService, [done, ad, error] { done(ad, error); });
  });
}

void AppOpenAd::Show() {
  // The work may run later on the main thread, so it takes the Data and not `this`. If the last
  // reference to the ad is dropped before then, the show ends without an event.
  std::shared_ptr<Data> d = d_;
  RunOnMain([d] {
    std::shared_ptr<AppOpenAd> ad = d->self.lock();
    if (!ad) return;
    Config c = CurrentConfig();
    {
      std::lock_guard lock(M().mutex);
      // Counts attempts, including those that fail below.
      ++M().state.counters.appOpenShows;
    }
    std::optional<AdError> error;
    {
      // Testing and setting `used` under one lock lets just one of several Show calls through. A
      // destroyed ad returns without raising anything.
      std::lock_guard lock(d->mutex);
      if (d->destroyed) return;
      if (d->used) error = AdError{0, "The ad has already been shown"};
      d->used = true;
    }
    // The first error found is kept: already shown, then the scripted error, then another card on
    // screen.
    if (!error && !c.appOpen.showError.empty()) error = AdError{0, c.appOpen.showError};
    if (!error && AdOverlay::CardId() != 0) error = AdError{0, "Another ad is on screen"};
    if (error) {
      Raise(ad->OnAdFullScreenContentFailed, *error);
      return;
    }
    // Copied because the card may outlive the ad.
    auto closed = ad->OnAdFullScreenContentClosed;
    int id = AdOverlay::ShowCard(AdCard{"App open", d->network, "", 0}, [closed](double) { Raise(closed); });
    Raise(ad->OnAdFullScreenContentOpened);
    Raise(ad->OnAdImpressionRecorded);
    Raise(ad->OnAdPaid, ValueOf(c.appOpen));
    // Closes by card id after the scripted time, 2 seconds by default; in an interactive run the
    // card is left to the player.
    if (!Interactive()) RunAfter(c.appOpen.closeAfter, [id] { AdOverlay::CloseCard(id); });
  });
}

void AppOpenAd::Destroy() {
  std::lock_guard lock(d_->mutex);
  // Stops later shows, including one still waiting for the main thread; a card already up is not
  // taken down here.
  d_->destroyed = true;
}

bool AppOpenAd::shown() const {
  std::lock_guard lock(d_->mutex);
  return d_->used;
}

// ---- Banner views

struct BannerView::Data {
  mutable std::mutex mutex;
  std::string adUnitId;
  AdSize size = AdSize::Banner;
  AdPosition position = AdPosition::Bottom;
  std::vector<std::function<void()>> loadedHandlers;
  std::vector<std::function<void(const AdError&)>> failedHandlers;
  std::function<void(const AdValue&)> paid;
  std::map<std::string, std::string> lastExtras;
  std::string network;
  bool loaded = false, expanded = false, visible = true, destroyed = false;
  // Overlay id of the strip, 0 while there is none.
  int strip = 0;
  std::weak_ptr<Data> self;

  // Caller holds the lock.
  void Sync() {
    // Makes the strip match the flags, so every change of a flag or of the content is followed by
    // a call to this. Repeated calls with the same flags keep the same strip.
    bool show = loaded && visible && !destroyed;
    if (!show) {
      if (strip) AdOverlay::RemoveStrip(strip);
      strip = 0;
      return;
    }
    AdStrip s;
    s.edge = position == AdPosition::Top ? StripEdge::Top : StripEdge::Bottom;
    if (size == AdSize::MediumRectangle) {
      s.widthDp = 300;
      s.heightDp = 250;
      s.label = "Medium rectangle - " + network;
    } else {
      s.widthDp = 320;
      s.heightDp = expanded ? 150 : 50;
      s.label = (expanded ? "Collapsible banner (expanded) - " : "Banner - ") + network;
      s.collapsible = expanded;
    }
    // The collapse callback is given just once, when the strip is added, and holds a weak pointer
    // so the overlay does not keep the view's Data alive.
    if (strip) AdOverlay::UpdateStrip(strip, s);
    else strip = AdOverlay::AddStrip(s, [self = self] { Collapse(self); });
  }

  // The player pressed the collapse control: the banner goes on at its normal height.
  static void Collapse(const std::weak_ptr<Data>& view) {
    // Takes the view's lock, so it must not be called from code that already holds it, such as
    // Sync.
    std::shared_ptr<Data> d = view.lock();
    if (!d) return;
    std::lock_guard lock(d->mutex);
    d->expanded = false;
    d->Sync();
  }
};

std::shared_ptr<BannerView> BannerView::Create(const std::string& adUnitId, AdSize size, AdPosition position) {
  auto d = std::make_shared<Data>();
  // Must be set before the first Sync, which copies it into the collapse callback.
  d->self = d;
  d->adUnitId = adUnitId;
  d->size = size;
  d->position = position;
  {
    std::lock_guard lock(M().mutex);
    ++M().state.counters.views;
  }
  return std::make_shared<BannerView>(d);
}

// A pending load may still hold the Data, but the destroyed flag keeps its answer from putting a
// strip up again.
BannerView::~BannerView() { Destroy(); }

void BannerView::AddLoadedHandler(std::function<void()> h) {
  std::lock_guard lock(d_->mutex);
  d_->loadedHandlers.push_back(std::move(h));
}

void BannerView::AddLoadFailedHandler(std::function<void(const AdError&)> h) {
  std::lock_guard lock(d_->mutex);
  d_->failedHandlers.push_back(std::move(h));
}

void BannerView::SetPaidHandler(std::function<void(const AdValue&)> h) {
  std::lock_guard lock(d_->mutex);
  d_->paid = std::move(h);
}

void BannerView::LoadAd(const AdRequest& request) {
  Config c = CurrentConfig();
  std::string adUnitId;
  AdSize size;
  {
    std::lock_guard lock(d_->mutex);
    // Recorded at the request, whatever the load's outcome.
    d_->lastExtras = request.extras;
    adUnitId = d_->adUnitId;
    size = d_->size;
  }
  bool rect = size == AdSize::MediumRectangle;
  const FormatScript f = rect ? c.mrec : c.banner;
  std::optional<AdError> error = LoadBlocked(adUnitId);
  {
    std::lock_guard lock(M().mutex);
    rect ? ++M().state.counters.mrecLoads : ++M().state.counters.bannerLoads;
    // Rectangles and banners step through separate fill indexes.
    int index = M().state.loadIndex[rect ? 2 : 1]++;
    if (!error && !f.Fills(index)) error = AdError{MobileAds::kNoFill, "No fill"};
  }
  // The key's presence decides, its value is not read; a rectangle does not expand.
  bool expanded = !rect && request.extras.count("collapsible_request_id") > 0;
  std::shared_ptr<Data> d = d_;
  RunAfter(f.latency, [d, error, expanded, f] {
    std::vector<std::function<void()>> loaded;
    std::vector<std::function<void(const AdError&)>> failed;
    std::function<void(const AdValue&)> paid;
    {
      std::lock_guard lock(d->mutex);
      // A failed load leaves the flags alone, so a banner loaded earlier stays on screen. On a
      // destroyed view a successful load changes nothing, yet its handlers are still raised.
      if (!error && !d->destroyed) {
        d->loaded = true;
        d->expanded = expanded;
        d->network = f.network;
        d->Sync();
      }
      // Read when the answer arrives, so handlers added during the latency hear it too.
      loaded = d->loadedHandlers;
      failed = d->failedHandlers;
      paid = d->paid;
    }
    if (error) {
      for (auto& h : failed) Raise(h, *error);
      return;
    }
    for (auto& h : loaded) Raise(h);
    // Raised for each successful load, even while the view is hidden.
    Raise(paid, ValueOf(f));
  });
}

void BannerView::Show() {
  std::lock_guard lock(d_->mutex);
  // Views start visible, so a load brings up the strip without this call; before a load it just
  // records the wish.
  d_->visible = true;
  d_->Sync();
}

void BannerView::Hide() {
  std::lock_guard lock(d_->mutex);
  d_->visible = false;
  d_->Sync();
}

void BannerView::Destroy() {
  std::lock_guard lock(d_->mutex);
  d_->destroyed = true;
  d_->Sync();
}

AdSize BannerView::size() const {
  std::lock_guard lock(d_->mutex);
  return d_->size;
}

bool BannerView::loaded() const {
  std::lock_guard lock(d_->mutex);
  return d_->loaded && !d_->destroyed;
}

bool BannerView::expanded() const {
  std::lock_guard lock(d_->mutex);
  return d_->expanded;
}

std::map<std::string, std::string> BannerView::lastExtras() const {
  std::lock_guard lock(d_->mutex);
  return d_->lastExtras;
}

// ---- App state

int AppStateEventNotifier::Subscribe(std::function<void(AppState)> handler) {
  std::lock_guard lock(M().mutex);
  State& s = M().state;
  // The first subscription creates the relay and later ones share it; it persists across scene
  // loads so notices keep arriving.
  if (!s.relay) {
    GameObject* go = GameObject::Create("(sdk) app state");
    go->AddComponent<AppStateRelay>();
    DontDestroyOnLoad(go);
    s.relay = go;
  }
  int id = s.nextHandler++;
  s.stateHandlers.emplace_back(id, std::move(handler));
  return id;
}

void AppStateEventNotifier::Unsubscribe(int id) {
  std::lock_guard lock(M().mutex);
  // An unknown or already removed id changes nothing.
  std::erase_if(M().state.stateHandlers, [id](const auto& e) { return e.first == id; });
}

int AppStateEventNotifier::SubscriberCount() {
  std::lock_guard lock(M().mutex);
  return static_cast<int>(M().state.stateHandlers.size());
}

MobileAdsCounters GetMobileAdsCounters() {
  std::lock_guard lock(M().mutex);
  return M().state.counters;
}

}  // namespace engine::sdk
