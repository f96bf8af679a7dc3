/*
 * Keeps up to two banner views of the mobile ads SDK, a medium rectangle and a collapsible banner,
 * each created on its first load and held until destroyed or replaced. A banner load stores the
 * caller's fallback, decides whether the request carries a new collapsible id, and registers a
 * failure handler. That handler hops to the main thread through the mediation controller before it
 * touches the manager. The time of the last new id is shared by all instances behind a mutex,
 * while the interval it is compared with is cached in each instance.
 */
#include "ads/admob_manager.h"

#include <cstdio>
#include <mutex>
#include <random>

#include "ads/ad_keys.h"
#include "ads/ads_mediation_controller.h"
#include "analytics/remote_config_handler.h"
#include "core/singleton.h"
#include "platform/runtime/log.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/text.h"

namespace _VantorGame::Scripts::Advertisement {

using engine::sdk::AdError;
using engine::sdk::AdPosition;
using engine::sdk::AdRequest;
using engine::sdk::AdSize;
using engine::sdk::BannerView;

namespace {
std::mutex g_uuidMutex;
AdsClock::TimePoint g_lastRequestedNewUuid{};
// Registered during static initialisation; the comma expression only gives the constant a value.
// After a runtime reset the stamp is back at the clock's epoch, so the next banner load counts as
// due for a new id.
const bool kResetRegistered = (engine::Runtime::Get().AddResetHook([] { AdmobManager::SetLastRequestedNewUuid({}); }), true);

// On the main thread: at once there, else through the controller's queue.
void OnMain(std::function<void()> f) {
  // Without a controller there is no queue, so the work runs on whichever thread called.
  if (AdsMediationController* c = AdsMediationController::Instance()) c->RunOnMainThread(std::move(f));
  else f();
}
}  // namespace

AdmobManager::AdmobManager() : self_(std::make_shared<AdmobManager*>(this)) {}

AdmobManager::~AdmobManager() {
  DestroyBannerView();
  DestroyMrecView();
}

void AdmobManager::Initialize() {
  // Dating the stamp 24 hours back makes the first banner load after initialisation carry a new id
  // for any interval up to 86400 seconds.
  engine::sdk::MobileAds::Initialize([] { SetLastRequestedNewUuid(AdsClock::Now() - std::chrono::hours(24)); });
}

AdsClock::TimePoint AdmobManager::lastRequestedNewUuid() {
  std::lock_guard lock(g_uuidMutex);
  return g_lastRequestedNewUuid;
}

void AdmobManager::SetLastRequestedNewUuid(AdsClock::TimePoint t) {
  std::lock_guard lock(g_uuidMutex);
  g_lastRequestedNewUuid = t;
}

std::string AdmobManager::MREC_ID() { return AdKeys::Get().MREC_ID; }
std::string AdmobManager::COLLAPSIBLE_ID() { return AdKeys::Get().COLLAPSIBLE_ID; }

void AdmobManager::CreateMrecView() {
  engine::LogInfo("Creating mrec view");
  if (_mrecView) _mrecView->Destroy();
  _mrecView = BannerView::Create(MREC_ID(), AdSize::MediumRectangle, AdPosition::Bottom);
}

void AdmobManager::DestroyMrecView() {
  if (!_mrecView) return;
  engine::LogInfo("Destroying mrec view.");
  _mrecView->Destroy();
  _mrecView.reset();
}

void AdmobManager::CreateBannerView() {
  engine::LogInfo("Creating Banner view");
  if (_bannerView) _bannerView->Destroy();
  _bannerView = BannerView::Create(COLLAPSIBLE_ID(), AdSize::Banner, AdPosition::Bottom);
}

void AdmobManager::DestroyBannerView() {
  if (!_bannerView) return;
  // Cleared before the view goes, so a load failure still waiting in the main-thread queue is
  // logged but no longer runs the fallback.
  _isShowingBanner = false;
  engine::LogInfo("Destroying banner View");
  _bannerView->Destroy();
  _bannerView.reset();
}

void AdmobManager::LoadMrecAd() {
  if (!_mrecView) CreateMrecView();
  engine::LogInfo("Loading mrec ad.");
  _mrecView->LoadAd(AdRequest{});
  // Added at every call, as the view keeps every handler: a view loaded twice logs a failure twice.
  _mrecView->AddLoadFailedHandler([](const AdError& e) {
    engine::LogWarning(engine::Str("Admob MREC failed with error:", e.code, ", ", e.message));
  });
}

void AdmobManager::LoadBannerAd(std::function<void()> failFallback) {
  _isShowingBanner = true;
  // Replaces a fallback that has not run yet; only the one from the latest load can still be
  // called.
  _loadBannerFail = std::move(failFallback);
  if (!_bannerView) CreateBannerView();
  AdRequest request;
  request.extras["collapsible"] = "bottom";
  // With an interval of 60, a load 45 seconds after the last new id goes out without one and
  // leaves the stamp alone; a load at 60 seconds gets a new id and restarts the count.
  if (AdsClock::SecondsSince(lastRequestedNewUuid()) >= static_cast<double>(GetInterval())) {
    request.extras["collapsible_request_id"] = NewGuid();
    SetLastRequestedNewUuid(AdsClock::Now());
  }
  _bannerView->LoadAd(request);
  std::weak_ptr<AdmobManager*> self = self_;
  _bannerView->AddLoadFailedHandler([self](const AdError& e) {
    OnMain([self, e] {
      // The lock is tried inside the queued work, not when the failure arrives, so a manager
      // destroyed in between is skipped.
      if (auto s = self.lock()) (*s)->OnBannerLoadFailed(e);
    });
  });
}

void AdmobManager::OnBannerLoadFailed(const AdError& e) {
  engine::LogWarning(engine::Str("Admob Banner failed with error:", e.code, ", ", e.message));
  if (!_isShowingBanner) return;
  // Taken: the fallback runs at most once per load.
  if (auto fallback = std::exchange(_loadBannerFail, nullptr)) fallback();
}

int64_t AdmobManager::GetInterval() {
  // A negative value means not read yet. The first call settles the interval for the life of this
  // instance, so later remote changes are not picked up. Zero is accepted and makes practically
  // every load ask for a new id.
  if (_collapsibleNewIdInterval < 0) {
    std::string why;
    try {
      const int64_t seconds = RemoteConfigHandler::GetLongData(RemoteConfigKeys::COLLAPSIBLE_INTERVAL);
      if (seconds >= 0) _collapsibleNewIdInterval = seconds;
      else why = "negative";
    } catch (const std::exception& e) {
      why = e.what();
    }
    if (!why.empty()) {
      engine::LogWarning(engine::Str("[Ads] \"", RemoteConfigKeys::COLLAPSIBLE_INTERVAL,
                                     "\" is not a whole number of seconds (", why, "): ", kDefaultCollapsibleInterval,
                                     " s are used"));
      _collapsibleNewIdInterval = kDefaultCollapsibleInterval;
    }
  }
  return _collapsibleNewIdInterval;
}

std::string AdmobManager::NewGuid() {
  // Its own generator: the game's random sequence stays as it is.
  static std::mutex m;
  static std::mt19937_64 gen{std::random_device{}()};
  uint64_t hi, lo;
  {
    // The generator is shared by all callers, so both halves are drawn under one lock.
    std::lock_guard lock(m);
    hi = gen();
    lo = gen();
  }
  // Clears bits 12 to 15 and sets them to 4, which makes the third printed group start with 4. The
  // next line fixes the top two bits of the other half to 10, so the fourth group starts with 8,
  // 9, a or b.
  hi = (hi & 0xFFFFFFFFFFFF0FFFULL) | 0x0000000000004000ULL;  // version 4
  lo = (lo & 0x3FFFFFFFFFFFFFFFULL) | 0x8000000000000000ULL;  // variant 1
  // 32 digits, 4 hyphens and the terminating zero make 37.
  char buf[37];
  std::snprintf(buf, sizeof buf, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(hi >> 32),
                static_cast<unsigned>((hi >> 16) & 0xFFFF), static_cast<unsigned>(hi & 0xFFFF),
                static_cast<unsigned>(lo >> 48), static_cast<unsigned long long>(lo & 0xFFFFFFFFFFFFULL));
  return buf;
}

}  // namespace _VantorGame::Scripts::Advertisement
