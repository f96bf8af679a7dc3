/*
 * Loads the ad settings asset on demand and keeps one shared copy of it. AppSettings reads through
 * Cache, which owns the single slot, and LoadAppSettings fills that slot. A runtime reset empties
 * it, so the next read loads again. The record definition at the end names the fields for the
 * engine's reflection.
 */
#include "ads/tessary_app_settings.h"

#include <filesystem>

#include "core/singleton.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/content.h"
#include "platform/runtime/runtime.h"

namespace TessaryFoundation::Config {

const std::string TessaryAppSettings::TESSARY_CONFIGURATION_ASSET_PATH =
    (std::filesystem::path(TessaryConstants::TESSARY_RESOURCES_PATH) / "TessaryAppSettings.asset").string();

std::shared_ptr<TessaryAppSettings>& TessaryAppSettingsLoader::Cache() {
  // The slot is allocated once and not freed, so the pointer held by the reset hook stays valid
  // however late the hook runs.
  static auto* cache = [] {
    auto* c = new std::shared_ptr<TessaryAppSettings>();
    engine::Runtime::Get().AddResetHook([c] { c->reset(); });
    return c;
  }();
  return *cache;
}

std::shared_ptr<TessaryAppSettings> TessaryAppSettingsLoader::AppSettings() {
  if (!Cache()) LoadAppSettings();
  return Cache();
}

void TessaryAppSettingsLoader::LoadAppSettings() {
  // Overwrites the slot even when it is full, so Init or a direct call reloads. Holders of the
  // earlier pointer keep the old object alive.
  Cache() = engine::Resources::Load<TessaryAppSettings>(std::string("Configuration/") +
                                                        TessaryConstants::TESSARY_APP_SETTINGS_NAME);
}

ENGINE_DEFINE_RECORD(TessaryAppSettings, AndroidAdmobAppOpenId, AndroidAdmobBannerId, AndroidAdmobInterstitialId,
                     AndroidAdmobRewardedId, AndroidAdmobRewardedInterstitialId, IOSAdmobAppOpenId, IOSAdmobBannerId,
                     IOSAdmobInterstitialId, IOSAdmobRewardedId, IOSAdmobRewardedInterstitialId, MaxSdkKey,
                     AndroidMaxBannerAdUnit, AndroidMaxInterstitialAdUnit, AndroidMaxRewardedAdUnit,
                     IOSMaxBannerAdUnit, IOSMaxInterstitialAdUnit, IOSMaxRewardedAdUnit, AndroidIronSourceDevKey,
                     IOSIronSourceDevKey, AndroidHuaweiBannerAdUnit, AndroidHuaweiInterstitialAdUnit,
                     AndroidHuaweiRewardedAdUnit, AndroidHuaweiRewardedInterstitialAdUnit)

}  // namespace TessaryFoundation::Config
