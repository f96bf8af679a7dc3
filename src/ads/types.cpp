/*
 * Registers the ads library's types with the engine in one call, after those of the libraries it
 * builds on: runtime, device and SDK first, then core, then analytics.
 */
#include "ads/types.h"

#include "ads/ad_keys.h"
#include "ads/ads_demo_script.h"
#include "ads/ads_manager.h"
#include "ads/ads_mediation_controller.h"
#include "ads/advertisement_service.h"
#include "ads/tessary_app_settings.h"
#include "analytics/types.h"
#include "core/types.h"
#include "platform/device/types.h"
#include "platform/runtime/types.h"
#include "platform/sdk/types.h"

void RegisterAdsTypes() {
  engine::RegisterRuntimeTypes();
  engine::RegisterDeviceTypes();
  engine::RegisterSdkTypes();
  RegisterCoreTypes();
  RegisterAnalyticsTypes();
  engine::RegisterTypes<AdsManager, AdvertisementManager, AdvertisementService, AdsMediationController,
                        AdsDemoScript, TessaryFoundation::Config::TessaryAppSettings, AdKeys>();
}
