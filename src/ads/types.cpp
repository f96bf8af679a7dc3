#include "ads/types.h"

#include "ads/ad_keys.h"
#include "ads/ads_demo_script.h"
#include "ads/ads_manager.h"
#include "ads/ads_mediation_controller.h"
#include "ads/advertisement_service.h"
#include "ads/tessary_app_settings.h"

void RegisterAdsTypes() {
  AdsManager::StaticType();
  AdvertisementManager::StaticType();
  AdvertisementService::StaticType();
  AdsMediationController::StaticType();
  AdsDemoScript::StaticType();
  TessaryFoundation::Config::TessaryAppSettings::StaticType();
  AdKeys::StaticType();
}
