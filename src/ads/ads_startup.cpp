/*
 * Creates the mediation controller from its template if none is awake, then runs both start-up
 * hooks.
 */
#include "ads/ads_startup.h"

#include "ads/admob_manager.h"
#include "ads/ads_mediation_controller.h"
#include "platform/runtime/content.h"
#include "platform/runtime/log.h"

void RunAdsStartupHooks() {
  if (!AdsMediationController::Instance()) {
    if (auto tmpl = engine::Resources::Load<engine::Template>("Managers/AdsMediationController"))
      engine::Instantiate(*tmpl);
    // Awake sets Instance(), so asking again shows whether the template worked.
    if (!AdsMediationController::Instance()) engine::LogError("[Ads] the mediation controller could not be made");
  }
  AdsMediationController::Initialize();
  _VantorGame::Scripts::Advertisement::AdmobManager::Initialize();
}
