/*
 * Loads the ad settings asset on first use and hands out shared pointers to the one loaded copy.
 * AppSettings looks in a mutex-guarded cache; on a miss it has LoadAppSettings fill the cache and
 * then reads it again. A runtime reset empties the cache, so the next call loads the asset anew.
 */
#include "ads/tessary_app_settings.h"

#include <filesystem>
#include <mutex>

#include "core/singleton.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/content.h"
#include "platform/runtime/runtime.h"

namespace TessaryFoundation::Config {

const std::string TessaryAppSettings::TESSARY_CONFIGURATION_ASSET_PATH =
    (std::filesystem::path(TessaryConstants::TESSARY_RESOURCES_PATH) / "TessaryAppSettings.asset").string();

namespace {

struct Cache {
  std::mutex mutex;
  std::shared_ptr<TessaryAppSettings> settings;

  // Returns a reference of its own, taken under the lock, so settings a caller still holds outlive
  // a later Set.
  std::shared_ptr<TessaryAppSettings> Get() {
    std::lock_guard lock(mutex);
    return settings;
  }
  void Set(std::shared_ptr<TessaryAppSettings> s) {
    std::lock_guard lock(mutex);
    settings = std::move(s);
  }
};

// Allocated once and never deleted: the reset hook keeps the raw pointer, which must stay valid
// whenever the hook runs.
Cache& TheCache() {
  static auto* cache = [] {
    auto* c = new Cache();
    engine::Runtime::Get().AddResetHook([c] { c->Set(nullptr); });
    return c;
  }();
  return *cache;
}

}  // namespace

std::shared_ptr<TessaryAppSettings> TessaryAppSettingsLoader::AppSettings() {
  if (auto cached = TheCache().Get()) return cached;
  LoadAppSettings();
  return TheCache().Get();
}

void TessaryAppSettingsLoader::LoadAppSettings() {
  // Read outside the lock; two threads that both find the cache empty load the same asset.
  TheCache().Set(engine::Resources::Load<TessaryAppSettings>(std::string("Configuration/") +
                                                             TessaryConstants::TESSARY_APP_SETTINGS_NAME));
}

// Names the struct's string fields; one added there has to be named here too to be part of the
// record.
ENGINE_DEFINE_RECORD(TessaryAppSettings, AndroidAdmobAppOpenId, AndroidAdmobBannerId, AndroidAdmobInterstitialId,
                     AndroidAdmobRewardedId, AndroidAdmobRewardedInterstitialId, IOSAdmobAppOpenId, IOSAdmobBannerId,
                     IOSAdmobInterstitialId, IOSAdmobRewardedId, IOSAdmobRewardedInterstitialId, MaxSdkKey,
                     AndroidMaxBannerAdUnit, AndroidMaxInterstitialAdUnit, AndroidMaxRewardedAdUnit,
                     IOSMaxBannerAdUnit, IOSMaxInterstitialAdUnit, IOSMaxRewardedAdUnit, AndroidIronSourceDevKey,
                     IOSIronSourceDevKey, AndroidHuaweiBannerAdUnit, AndroidHuaweiInterstitialAdUnit,
                     AndroidHuaweiRewardedAdUnit, AndroidHuaweiRewardedInterstitialAdUnit)

}  // namespace TessaryFoundation::Config
