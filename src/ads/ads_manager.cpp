/*
 * Turns each request for a full-screen ad into a shared Request holding its possible outcomes, and
 * hands the ad service callbacks that lead back to it. A reported result starts a coroutine, which
 * waits one frame, frees the in-flight slot and runs the chosen route, closing the others. The
 * checks made before a request reaches the service answer the caller directly instead. The
 * remaining calls are thin forwards to the ad service, analytics or the toast, and the helpers at
 * the top return null or false when the object they need does not exist.
 */
#include "ads/ads_manager.h"

#include "ads/advertisement_manager.h"
#include "analytics/analytics_names.h"
#include "analytics/base_tracking.h"
#include "core/game_manager.h"
#include "core/utility_game.h"
#include "core/wrap32.h"
#include "platform/device/toast.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/log.h"
#include "platform/runtime/text.h"

ENGINE_DEFINE_COMPONENT(AdsManager, engine::Component, testMode)

namespace {

FirebaseTrackingBase* Firebase() {
  BaseTracking* host = BaseTracking::Instance();
  return host ? host->firebase() : nullptr;
}

void AdsCheck(const std::string& event, const std::string& location, const std::string& buttonName) {
  if (FirebaseTrackingBase* f = Firebase()) f->EventAdsCheck(event, location, buttonName);
}

DataCreatePlayer* Record() {
  GameManager* gm = GameManager::Instance();
  return gm ? gm->dataCreatePlayer.get() : nullptr;
}

bool IsRemoveAds() {
  DataCreatePlayer* r = Record();
  return r && r->isRemoveAds;
}

bool IsTest() {
  GameManager* gm = GameManager::Instance();
  return gm && gm->isTest;
}

AdvertisementManager* Service() { return AdvertisementManager::Instance(); }

}  // namespace

void AdsManager::Start() {
  // Copied once at start; changing testMode on the component later does not reach the service.
  if (AdvertisementManager* s = Service()) s->SetTestMode(testMode);
}

void AdsManager::Init() {
  if (!IsRemoveAds()) RequestInterstitial("", "");
}

void AdsManager::RequestInterstitial(const std::string& location, const std::string& buttonName) {
  if (AdvertisementManager* s = Service()) s->RequestInterstitial(location, buttonName);
}

void AdsManager::LoadBannerAds() {
  if (IsRemoveAds()) return;
  if (AdvertisementManager* s = Service()) s->LoadBanner();
}

void AdsManager::DestroyBannerAds() {
  if (AdvertisementManager* s = Service()) s->DestroyBanner();
}

void AdsManager::ShowMREC() {
  DestroyBannerAds();
  if (AdvertisementManager* s = Service()) s->ShowMRec();
}

void AdsManager::DestroyMRec() {
  if (AdvertisementManager* s = Service()) s->HideMrec();
}

void AdsManager::ShowAppOpenAds(std::function<void()> onFinish) {
  if (AdvertisementManager* s = Service()) {
    s->ShowAppOpenAds(std::move(onFinish));
    return;
  }
  // Without the service nothing can be shown; the attempt is over at once.
  if (onFinish) onFinish();
}

bool AdsManager::HaveAds() {
  AdvertisementManager* s = Service();
  return s && s->IsReadyVideo();
}

// ---- Requests and their routes

void AdsManager::Run(const std::shared_ptr<Request>& request, std::function<void()> Request::*route) {
  // The done flag makes the routes exclusive: if finish and skip are both reported, the first to
  // get here wins and the second returns.
  if (!request || request->done) return;
  // Moved out first because Close empties all three routes. The request is closed before the
  // callback runs, so nothing the callback does can run this request again.
  std::function<void()> f = std::move((*request).*route);
  Close(*request);
  if (f) f();
}

void AdsManager::Close(Request& request) {
  request.done = true;
  // Their captures go now rather than with the last handle of the request.
  request.finish = request.failed = request.skip = nullptr;
}

// The request is taken by value so that the coroutine owns it across the wait; a reference could
// dangle by the next frame.
engine::Routine AdsManager::DeliverNextFrame(std::shared_ptr<Request> request, std::function<void()> Request::*route) {
  co_await engine::NextFrame{};
  // Freed before the callback runs, so the callback may ask for another ad without being turned
  // away. The comparison protects a later request that took the slot after ClearAction.
  if (inFlight_ == request) inFlight_ = nullptr;
  Run(request, route);
}

// One frame later, counted in frames: a time scale of 0 (a paused game) does not hold the result.
std::function<void()> AdsManager::Deliverer(std::shared_ptr<Request> request, std::function<void()> Request::*route) {
  engine::Ref<AdsManager> self(this);
  return [self, request, route] {
    // If the component is gone when the service reports, no coroutine starts and no route runs.
    if (AdsManager* m = self.Get()) m->StartCoroutine(m->DeliverNextFrame(request, route));
  };
}

void AdsManager::ClearAction() {
  // Deliverers already given to the service still hold this request. Closing it makes their late
  // results do nothing, while a new request can start at once.
  if (inFlight_) Close(*inFlight_);
  inFlight_ = nullptr;
}

bool AdsManager::ShowInterstitialAds(const std::string& location, const std::string& buttonName,
                                     std::function<void()> invoke) {
  // Test mode goes on at once, before any analytics event or service call.
  if (IsTest()) {
    if (invoke) invoke();
    return false;
  }
  AdsCheck("show_interstitial_ads", location, buttonName);
  if (inFlight_) {
    engine::LogWarning("[Ads] an ad is already on its way: the interstitial of " + location + " is not shown");
    if (invoke) invoke();
    return false;
  }
  auto request = std::make_shared<Request>();
  // The shown count is raised only on this route, and before the caller goes on, so the callback
  // runs after the record has been updated.
  request->finish = [location, buttonName, invoke] {
    AdsCheck(OstrelEventName::AD_INTERSTITIAL_SUCCESS, location, buttonName);
    if (DataCreatePlayer* r = Record()) r->SetInterstititialAdsCount(Add32(r->interstitialAds, 1));
    if (invoke) invoke();
  };
  request->failed = [location, buttonName, invoke] {
    AdsCheck(OstrelEventName::AD_INTERSTITIAL_FAIL, location, buttonName);
    if (invoke) invoke();
  };
  AdvertisementManager* service = Service();
  if (service) {
    service->locationInterstitial = location;
    service->buttonNameInterstitial = buttonName;
  }
  // With ads removed or no service, the caller goes on directly: neither the success nor the fail
  // event is sent and nothing is counted.
  if (IsRemoveAds() || !service) {
    if (invoke) invoke();
    return false;
  }
  // Shared on the heap because the refusal callback can run inside ShowInterstitial, where this
  // function must see the result, or be kept by the service after this function has returned.
  auto refused = std::make_shared<bool>(false);
  // Set before the call, since a refusal during the call has to find the slot taken by this
  // request in order to free it.
  inFlight_ = request;
  engine::Ref<AdsManager> self(this);
  service->ShowInterstitial(Deliverer(request, &Request::finish), Deliverer(request, &Request::failed),
                            [self, request, invoke, refused] {
                              // The cooldown refused it: the caller goes on at once, and nothing
                              // counts it as shown.
                              *refused = true;
                              if (AdsManager* m = self.Get(); m && m->inFlight_ == request) m->inFlight_ = nullptr;
                              Close(*request);
                              if (invoke) invoke();
                            });
  // Returning false does not always mean the request is over. When it was not refused but no
  // interstitial is loaded, it stays in flight and its callback waits for the service's report.
  if (*refused || !service->IsLoadedInterstitial()) return false;
  TrackingTotalAds();
  if (FirebaseTrackingBase* f = Firebase()) f->EventAdsImpression("", AdsTypeName(AdsType::Intersititial), "Battle", false);
  return true;
}

// The early exits run in a fixed order: offline, nothing loaded, another ad in flight. Each calls
// the failed callback directly, without the fail event that the failed route sends.
void AdsManager::ShowRewardVideo(const std::string& location, const std::string& buttonName,
                                 std::function<void()> finishVideo, std::function<void()> failedVideo,
                                 std::function<void()> skippedVideo) {
  AdsCheck(OstrelEventName::AD_RV_CLICK, location, buttonName);
  AdsCheck("show_rewarded_ads", location, buttonName);
  if (UtilityGame::IsNoneConnectInternet()) {
    showToastOnUiThread(kNoInternetToast);
    if (failedVideo) failedVideo();
    return;
  }
  if (!HaveAds()) {
    // The caller still hears of the outcome: nothing to watch is a failed video.
    engine::LogWarning("[Ads] no rewarded video is loaded for " + location + " / " + buttonName);
    if (failedVideo) failedVideo();
    return;
  }
  if (inFlight_) {
    engine::LogWarning("[Ads] an ad is already on its way: the rewarded video of " + location + " is not shown");
    if (failedVideo) failedVideo();
    return;
  }
  auto request = std::make_shared<Request>();
  engine::Ref<AdsManager> self(this);
  // The caller is paid out first. The video is counted before TrackingTotalAds, so it is part of
  // the sum: 6 interstitials and a video count going from 3 to 4 give 10, which reports the first
  // milestone.
  request->finish = [self, location, buttonName, finishVideo] {
    if (finishVideo) finishVideo();
    if (DataCreatePlayer* r = Record()) r->SetNumberAds(Add32(r->numberAds, 1));
    if (AdsManager* m = self.Get()) {
      m->TrackingTotalAds();
      m->CanWatchInterstitialAds = false;
      // Stops the timer of an earlier video so that it cannot end the new pause early. With videos
      // finishing at 0 and 6 seconds, the flag returns at 16 seconds, not at 10.
      m->StopCoroutine(m->IDelayInterstitialAds);
      m->IDelayInterstitialAds = m->StartCoroutine(m->DelayInterstitialAds());
    }
    AdsCheck(OstrelEventName::AD_RV_SUCCESS, location, buttonName);
  };
  request->failed = [location, buttonName, failedVideo] {
    AdsCheck(OstrelEventName::AD_RV_FAIL, location, buttonName);
    if (failedVideo) failedVideo();
  };
  request->skip = [location, buttonName, skippedVideo] {
    AdsCheck(OstrelEventName::AD_RV_SKIP, location, buttonName);
    if (skippedVideo) skippedVideo();
  };
  AdvertisementManager* service = Service();
  if (service) {
    service->locationReward = location;
    service->buttonNameReward = buttonName;
  }
  // Removed ads and test mode grant the reward without a video; the video count, the interstitial
  // pause and the success event are all left out.
  if (IsRemoveAds() || IsTest() || !service) {
    if (finishVideo) finishVideo();
    return;
  }
  inFlight_ = request;
  // All three deliverers share one request, which is what lets the first result shut out the
  // others.
  service->ShowVideo(Deliverer(request, &Request::finish), Deliverer(request, &Request::failed),
                     Deliverer(request, &Request::skip));
}

engine::Routine AdsManager::DelayInterstitialAds() {
  // Ten seconds of real time, so a paused or slowed game does not stretch the pause.
  engine::WaitForSecondsRealtime wait{10};
  co_await wait;
  CanWatchInterstitialAds = true;
}

void AdsManager::TrackingTotalAds() {
  DataCreatePlayer* r = Record();
  FirebaseTrackingBase* f = Firebase();
  if (!r || !f) return;
  // The stored counts can be anything; their sum wraps as they do.
  const int32_t total = Add32(r->interstitialAds, r->numberAds);
  // Exact matches only: a sum of 10 or 20 reports, while 9 or 11 does nothing.
  if (total == 10) f->AdsComplete10();
  if (total == 20) f->AdsComplete20();
}

// ---- Toast

void AdsManager::showToastOnUiThread(const std::string& toastContent) {
  // The text stays in the static field, so calling showToast on its own shows the last message
  // again.
  toastString = toastContent;
  showToast();
}

void AdsManager::showToast() { engine::Toast::Show(toastString); }

// ---- App-open funnel

void AdsManager::OnOpenAppAdsClosed(const std::string&) { AdsCheck(OstrelEventName::AD_OAA_CLOSED, "", ""); }

// One request callback stands for two funnel steps, with eligible sent before request.
void AdsManager::OnOpenAppAdsRequest(const std::string&) {
  AdsCheck(OstrelEventName::AD_OAA_ELIGIBLE, "", "");
  AdsCheck(OstrelEventName::AD_OAA_REQUEST, "", "");
}

void AdsManager::OnOpenAppAdsFill(const std::string&) { AdsCheck(OstrelEventName::AD_OAA_FILL, "", ""); }

void AdsManager::OnOpenAppAdsTrackValue(double revenueValue) {
  // The revenue goes to the log only; no analytics event is sent for it.
  engine::LogInfo("[AppOpenRevenue] " + engine::FormatDouble(revenueValue));
}
