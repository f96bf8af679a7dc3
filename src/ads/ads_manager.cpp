#include "ads/ads_manager.h"

#include "ads/advertisement_manager.h"

ENGINE_DEFINE_COMPONENT(AdsManager, engine::Component)

// No interstitial can be requested before an ad network is connected.
void AdsManager::Init() {}

void AdsManager::ShowAppOpenAds(std::function<void()> onFinish) {
  if (AdvertisementManager* service = AdvertisementManager::Instance()) {
    service->ShowAppOpenAds(std::move(onFinish));
    return;
  }
  // Without the service nothing can be shown; the attempt is over at once.
  if (onFinish) onFinish();
}
