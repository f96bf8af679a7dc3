#include "level/level_services.h"

namespace level {

namespace {

// Forwards to the analytics facade and the ad API.
// ADAPTER: the level events of the analytics facade and the banner call of the ad API are being
// built on their own branches; until they are merged these calls go nowhere. Wire them here:
//   BaseTracking::Instance()->firebase()->EventLevelCheck(eventName, levelNumber);
//   BaseTracking::Instance()->firebase()->LevelFailedTrackKingAdjust(levelNumber);
//   AdsManager::Instance()->LoadBannerAds();
class DefaultServices : public ILevelServices {
 public:
  void EventLevelCheck(const std::string&, int) override {}
  void LevelFailed(int) override {}
  void LoadBannerAds() override {}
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
ILevelServices& ILevelServices::Get() { return Slot() ? *Slot() : Default(); }

}  // namespace level
