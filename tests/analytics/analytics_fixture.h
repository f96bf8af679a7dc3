#pragma once
// A fresh runtime, an empty data folder and a script whose answers arrive on the main thread in
// the next frame; helpers to read what the analytics stand-in received.
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "analytics/base_tracking.h"
#include "platform/runtime/reflection.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/sdk/sdk_script.h"
#include "platform/store/temp_data_folder.h"
#include "support/runtime_fixture.h"

namespace engine::sdk {
// Readable failure messages.
inline void PrintTo(const Parameter& p, std::ostream* os) {
  *os << p.name << "=";
  if (auto* t = std::get_if<std::string>(&p.value)) *os << '"' << *t << '"';
  else if (auto* i = std::get_if<int64_t>(&p.value)) *os << *i << " (int)";
  else *os << std::get<double>(p.value) << " (double)";
}
}  // namespace engine::sdk

namespace analyticstest {

using Params = std::vector<engine::sdk::Parameter>;
using Event = std::pair<std::string, Params>;
using Property = std::pair<std::string, std::string>;

class AnalyticsTest : public testsupport::RuntimeTest {
 protected:
  testsupport::TempDataFolder data;

  void SetUp() override {
    RuntimeTest::SetUp();
    UseScript(R"({"callbacks":"main"})");
  }
  void TearDown() override {
    engine::sdk::SdkCallbacks::ClearDeterministic();
    engine::sdk::SdkScript::Reload();
    RuntimeTest::TearDown();
  }
  static void UseScript(const char* json) { engine::sdk::SdkScript::Set(engine::Json::parse(json)); }

  // The host from its content template, after Init, ready once the dependency answer is handled
  // (two frames with main-thread answers).
  static BaseTracking* ReadyHost() {
    BaseTracking* host = BaseTracking::Instance();
    host->Init();
    Frames(2);
    EXPECT_TRUE(host->IsReady);
    return host;
  }

  static std::vector<Event> Events() {
    std::vector<Event> out;
    for (auto& r : engine::sdk::AnalyticsSdk::Received())
      if (r.kind == engine::sdk::AnalyticsRecord::Kind::Event) out.emplace_back(r.name, r.params);
    return out;
  }
  static std::vector<std::string> EventNames() {
    std::vector<std::string> out;
    for (auto& e : Events()) out.push_back(e.first);
    return out;
  }
  static std::vector<Property> Properties() {
    std::vector<Property> out;
    for (auto& r : engine::sdk::AnalyticsSdk::Received())
      if (r.kind == engine::sdk::AnalyticsRecord::Kind::Property) out.emplace_back(r.name, r.value);
    return out;
  }
};

// Text parameters, the form most events take.
inline Params Texts(std::initializer_list<std::pair<const char*, const char*>> pairs) {
  Params out;
  for (auto& [n, v] : pairs) out.emplace_back(n, std::string(v));
  return out;
}

}  // namespace analyticstest
