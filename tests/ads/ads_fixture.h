#pragma once
// A fresh runtime, stores and SDK script for the ad layer, a fake wall clock, and the services the
// ad layer talks to, brought up as the start-up brings them up.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <string>
#include <vector>

#include "ads/ads_clock.h"
#include "ads/ads_manager.h"
#include "ads/ads_mediation_controller.h"
#include "ads/ads_startup.h"
#include "ads/advertisement_service.h"
#include "analytics/base_tracking.h"
#include "analytics/remote_config_handler.h"
#include "core/core_fixture.h"
#include "core/game_manager.h"
#include "platform/runtime/app_options.h"
#include "platform/runtime/log.h"
#include "platform/runtime/scene.h"
#include "platform/sdk/ad_overlay.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/sdk/mediation_sdk.h"
#include "platform/sdk/sdk_script.h"

namespace adstest {

// The stand-ins' defaults for these tests: everything answers on the main thread.
inline engine::Json BaseScript() {
  return engine::Json::parse(R"({"callbacks":"main","analytics":{"callbacks":"main"}})");
}

class AdsTest : public coretest::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    engine::sdk::SdkScript::Set(BaseScript());
    AdsClock::SetFake(std::chrono::system_clock::time_point(std::chrono::hours(24 * 365 * 50)));
  }
  void TearDown() override {
    engine::Options().offline = false;
    engine::sdk::SdkCallbacks::ClearDeterministic();
    CoreTest::TearDown();
  }
  // Merges `json` into the script (one level deep per service).
  static void Script(const char* json) {
    engine::Json s = BaseScript();
    const engine::Json extra = engine::Json::parse(json);
    for (auto& [k, v] : extra.items()) {
      if (v.is_object() && s.contains(k) && s[k].is_object()) s[k].update(v);
      else s[k] = v;
    }
    engine::sdk::SdkScript::Set(s);
  }
  // Makes `remote` (key -> text) the server's values and runs the remote configuration until they
  // are active.
  static void ActivateRemote(const engine::Json& remote) {
    engine::Json s = BaseScript();
    s["analytics"]["remote"] = remote;
    engine::sdk::SdkScript::Set(s);
    RemoteConfigHandler::CheckApp();
    for (int i = 0; i < 60 && !RemoteConfigHandler::isDone; i++) Frames(1);
    ASSERT_TRUE(RemoteConfigHandler::isDone);
  }
  // The start-up's ad steps: the hooks, the services, the first loads.
  void StartAds(bool withRecord = true) {
    engine::SceneManager::NewEmptyScene("Ads");
    RunAdsStartupHooks();
    GameManager::Instance();
    if (BaseTracking* t = BaseTracking::Instance()) t->Init();
    if (withRecord) GameManager::Instance()->LoadPlayerCreated();
    Service()->Init();
    Service()->LoadAds();
    Api()->Init();
    Frames(1);
    RemoteConfigHandler::CheckApp();
    for (int i = 0; i < 60 && !RemoteConfigHandler::isDone; i++) Frames(1);
    Frames(2);
  }
  static AdvertisementService* Service() { return dynamic_cast<AdvertisementService*>(AdvertisementManager::Instance()); }
  static AdsManager* Api() { return AdsManager::Instance(); }
  static AdsMediationController* Controller() { return AdsMediationController::Instance(); }
  static DataCreatePlayer& Record() { return *GameManager::Instance()->dataCreatePlayer; }
  // Names of the analytics events received since the last call.
  std::vector<std::string> Events() {
    std::vector<std::string> out;
    auto all = engine::sdk::AnalyticsSdk::Received();
    for (size_t i = seen_; i < all.size(); i++)
      if (all[i].kind == engine::sdk::AnalyticsRecord::Kind::Event) out.push_back(all[i].name);
    seen_ = all.size();
    return out;
  }
  static void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
  static void Advance(double seconds) {
    AdsClock::Advance(std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000 + (seconds >= 0 ? 0.5 : -0.5))));
  }

 private:
  size_t seen_ = 0;
};

}  // namespace adstest
