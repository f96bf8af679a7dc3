#include "ads/types.h"

#include "ads/ads_manager.h"
#include "ads/advertisement_service.h"
#include "core/types.h"
#include "platform/runtime/types.h"
#include "platform/sdk/types.h"

void RegisterAdsTypes() {
  engine::RegisterRuntimeTypes();
  engine::RegisterSdkTypes();
  RegisterCoreTypes();
  engine::RegisterTypes<AdsManager, AdvertisementManager, AdvertisementService>();
}
