#pragma once
// The ad networks' keys and ad unit ids: one data asset, "Configuration/TessaryAppSettings", loaded on
// first use and cached for the run. Its values are secrets of the build: nothing logs them as they
// are (see engine::sdk::MaskSecret).
#include <memory>
#include <string>

#include "platform/runtime/reflection.h"

namespace TessaryFoundation {

class TessaryConstants {
 public:
  static constexpr const char* TESSARY_RESOURCES_PATH = "Assets/TessaryFoundation/Resources";
  static constexpr const char* TESSARY_APP_SETTINGS_NAME = "TessaryAppSettings";
  // The loaded-network name while nothing is loaded.
  static constexpr const char* AD_NETWORK_NAME_NONE = "none";
};

}  // namespace TessaryFoundation

namespace TessaryFoundation::Config {

struct TessaryAppSettings {
  // Where the asset sat in the editor project; nothing reads it at run time.
  static const std::string TESSARY_CONFIGURATION_ASSET_PATH;

  std::string AndroidAdmobAppOpenId;  // the app-open ad unit, on every platform
  std::string AndroidAdmobBannerId;
  std::string AndroidAdmobInterstitialId;
  std::string AndroidAdmobRewardedId;
  std::string AndroidAdmobRewardedInterstitialId;
  std::string IOSAdmobAppOpenId;
  std::string IOSAdmobBannerId;
  std::string IOSAdmobInterstitialId;
  std::string IOSAdmobRewardedId;
  std::string IOSAdmobRewardedInterstitialId;
  std::string MaxSdkKey;
  std::string AndroidMaxBannerAdUnit;
  std::string AndroidMaxInterstitialAdUnit;
  std::string AndroidMaxRewardedAdUnit;
  std::string IOSMaxBannerAdUnit;
  std::string IOSMaxInterstitialAdUnit;
  std::string IOSMaxRewardedAdUnit;
  std::string AndroidIronSourceDevKey;  // the mediation network's app key, on every platform
  std::string IOSIronSourceDevKey;
  std::string AndroidHuaweiBannerAdUnit;
  std::string AndroidHuaweiInterstitialAdUnit;
  std::string AndroidHuaweiRewardedAdUnit;
  std::string AndroidHuaweiRewardedInterstitialAdUnit;

  ENGINE_REFLECT(TessaryAppSettings)
};

// Any thread: the ad networks' answers read the asset where they arrive.
class TessaryAppSettingsLoader {
 public:
  // The cached asset, loaded first when the cache is empty; nullptr while the asset is missing
  // (every later read tries again).
  static std::shared_ptr<TessaryAppSettings> AppSettings();
  static void LoadAppSettings();
  static void Init() { LoadAppSettings(); }
};

}  // namespace TessaryFoundation::Config
