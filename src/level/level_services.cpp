/*
 * Routes the level flow's analytics and ad calls to an installed implementation or to a built-in
 * one. The built-in one looks its targets up on each call and drops the call when they are absent.
 */
#include "level/level_services.h"

#include "ads/ads_manager.h"
#include "analytics/base_tracking.h"
#include "analytics/firebase_tracking_base.h"

namespace level {

namespace {

// Forwards to the analytics facade and the ad API.
class DefaultServices : public ILevelServices {
 public:
  void EventLevelCheck(const std::string& eventName, int levelNumber) override {
    if (FirebaseTrackingBase* f = Facade()) f->EventLevelCheck(eventName, levelNumber);
  }
  void LevelFailed(int levelNumber) override {
    if (FirebaseTrackingBase* f = Facade()) f->LevelFailedTrackKingAdjust(levelNumber);
  }
  void LoadBannerAds() override {
    if (AdsManager* ads = AdsManager::Instance()) ads->LoadBannerAds();
  }

 private:
  // Null when either the tracking object or its facade is missing; both event methods test for
  // that.
  static FirebaseTrackingBase* Facade() {
    BaseTracking* tracking = BaseTracking::Instance();
    return tracking ? tracking->firebase() : nullptr;
  }
};

DefaultServices& Default() {
  static DefaultServices d;
  return d;
}

ILevelServices*& Slot() {
  static ILevelServices* s = nullptr;
  return s;
}

}  // namespace

void ILevelServices::Install(ILevelServices* services) { Slot() = services; }
// The slot is read on each call, so an Install takes effect from the next Get, but a reference
// kept from before still points to the former implementation.
ILevelServices& ILevelServices::Get() { return Slot() ? *Slot() : Default(); }

}  // namespace level
