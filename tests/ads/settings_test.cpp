// The settings asset and the keys file: loaded by name, read again while missing, and never logged
// in the clear.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "ads/ad_keys.h"
#include "ads/app_open_ad_manager.h"
#include "ads/iron_source_ads_mediation.h"
#include "ads/tessary_app_settings.h"
#include "ads_fixture.h"
#include "platform/runtime/content.h"
#include "platform/sdk/attribution_settings.h"

using namespace engine;
using TessaryFoundation::Config::TessaryAppSettingsLoader;

namespace {

// Loads the settings asset and the ad keys from the content root and checks their form, their
// caching and that they stay out of the log. The root is shared by the whole process, so the test
// that points it elsewhere puts it back before it ends. Another test drives the ads through
// banner, interstitial, rectangle and app-open calls and searches each captured message for the
// keys.
class SettingsTest : public adstest::AdsTest {};

TEST_F(SettingsTest, ShippedSettingsFillWhatTheNetworksRead) {
  auto s = TessaryAppSettingsLoader::AppSettings();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->AndroidIronSourceDevKey.size(), 8u);
  EXPECT_EQ(TessaryFoundation::Ads::IronSourceAdsMediation::IronSourceDevKey(), s->AndroidIronSourceDevKey);
  EXPECT_EQ(AppOpenAdManager::Instance().AdUnitId(), s->AndroidAdmobAppOpenId);
  for (const std::string& id : {s->AndroidAdmobAppOpenId, AdKeys::Get().MREC_ID, AdKeys::Get().COLLAPSIBLE_ID}) {
    // The publisher form: a prefix, 16 digits, a slash and 10 digits.
    auto slash = id.rfind('/');
    // Stops here when there is no slash, as the length arithmetic below would otherwise work on
    // npos.
    ASSERT_NE(slash, std::string::npos) << id;
    EXPECT_EQ(id.size() - slash - 1, 10u);
    // Keeps slash - 16 from wrapping round, since both are unsigned.
    ASSERT_GE(slash, 16u);
    for (size_t i = slash - 16; i < slash; i++) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(id[i])));
  }
  EXPECT_EQ(TessaryAppSettingsLoader::AppSettings(), s) << "cached for the run";
}

TEST_F(SettingsTest, AMissingAssetIsLookedForAgain) {
  // The process id in the name keeps test processes that run side by side out of each other's
  // folder.
  auto empty = std::filesystem::temp_directory_path() / ("ads_settings_" + std::to_string(::getpid()));
  std::filesystem::create_directories(empty / "Configuration");
  Resources::SetContentRoot(empty);
  // Drops settings cached by an earlier test, which would otherwise answer although the folder is
  // empty.
  Runtime::Get().Reset();
  EXPECT_FALSE(TessaryAppSettingsLoader::AppSettings());
  EXPECT_EQ(AdKeys::Get().MREC_ID, "");
  std::filesystem::copy_file(std::filesystem::path(INKBIKE_CONTENT_DIR) / "Configuration" / "TessaryAppSettings.json",
                             empty / "Configuration" / "TessaryAppSettings.json");
  // No reset comes between the failed lookup and this one, so a miss must not be cached.
  EXPECT_TRUE(TessaryAppSettingsLoader::AppSettings());
  // The root goes back before the folder is deleted, so nothing later reads from a path that is
  // gone.
  Resources::SetContentRoot(INKBIKE_CONTENT_DIR);
  std::filesystem::remove_all(empty);
}

// The app-open manager reads the asset on the network's worker threads (LoadAd after a close) while
// the main thread fills or empties the cache. Under ThreadSanitizer an unguarded cache is reported
// here.
TEST_F(SettingsTest, TheCacheIsReadOnAWorkerWhileTheMainThreadFillsIt) {
  std::atomic<bool> stop{false};
  std::atomic<int> found{0};
  std::thread worker([&] {
    while (!stop.load())
      if (auto s = TessaryAppSettingsLoader::AppSettings(); s && !s->AndroidAdmobAppOpenId.empty()) found++;
  });
  // The main thread keeps filling and emptying it until the worker has found it many times meanwhile.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (int i = 0; found.load() < 200 && std::chrono::steady_clock::now() < deadline; i++) {
    TessaryAppSettingsLoader::LoadAppSettings();
    if (i % 50 == 0) Runtime::Get().Reset();  // empties the cache
  }
  stop = true;
  worker.join();
  EXPECT_GE(found.load(), 200) << "the worker found the asset 200 times within 30 s";
  EXPECT_TRUE(TessaryAppSettingsLoader::AppSettings());
}

TEST_F(SettingsTest, KeysAndAdUnitIdsNeverReachTheLog) {
  // Starts before the ads do, so the lines of the start-up are searched as well.
  LogCapture log;
  StartAds();
  ActivateRemote({{"collapsible_banner_interval", "60"}});
  Api()->LoadBannerAds();
  Api()->ShowInterstitialAds("test", "", nullptr);
  Seconds(4);
  Api()->ShowMREC();
  // An hour is far beyond the cooldowns, so the app-open request is not turned away for coming too
  // soon.
  AdsClock::Advance(std::chrono::hours(1));
  Api()->ShowAppOpenAds(nullptr);
  Seconds(4);
  auto s = TessaryAppSettingsLoader::AppSettings();
  std::vector<std::string> secrets = {s->AndroidIronSourceDevKey, s->AndroidAdmobAppOpenId, AdKeys::Get().MREC_ID,
                                      AdKeys::Get().COLLAPSIBLE_ID, AdKeys::Get().androidIronSourceAppKey,
                                      sdk::AttributionSettings::Get().appToken};
  // A nearly empty log would pass the search without proving anything.
  ASSERT_GT(log.Entries().size(), 10u);
  // Empty secrets are skipped because searching for an empty text succeeds at position 0 of any
  // message.
  for (const auto& e : log.Entries())
    for (const std::string& secret : secrets)
      if (!secret.empty()) {
        EXPECT_EQ(e.message.find(secret), std::string::npos) << e.message;
      }
}

}  // namespace
