#pragma once
// A fresh runtime with the repository's content and an empty data folder of its own.
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/user_properties.h"

#include "platform/runtime/app_options.h"
#include "platform/runtime/time.h"
#include "platform/sdk/sdk_script.h"
#include "platform/store/prefs.h"
#include "platform/store/scrambled_store.h"
#include "support/runtime_fixture.h"

namespace coretest {

class CoreTest : public testsupport::RuntimeTest {
 protected:
  std::filesystem::path dataDir;
  void SetUp() override {
    RuntimeTest::SetUp();
    static int counter = 0;
    dataDir = std::filesystem::temp_directory_path() /
              ("core_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    engine::Options().dataDir = dataDir;
    engine::PlayerPrefs::Reload();
    engine::ObscuredPrefs::Reload();
    engine::sdk::SdkScript::Set(engine::Json::object());
    engine::Time::SetTimeScale(1);
  }
  void TearDown() override {
    RuntimeTest::TearDown();
    engine::sdk::SdkScript::Reload();
    engine::PlayerPrefs::Reload();
    engine::ObscuredPrefs::Reload();
    engine::Options().dataDir.clear();
    engine::Time::SetTimeScale(1);
    std::filesystem::remove_all(dataDir);
  }
  // A restart of the app: the stores read their files again and the runtime starts empty.
  void Restart() {
    engine::Runtime::Get().Reset();
    engine::PlayerPrefs::Reload();
    engine::ObscuredPrefs::Reload();
  }
};

// Records the user properties reported while it is installed (for its life).
class FakeReporter : public IUserPropertyReporter {
 public:
  std::vector<std::string> reports;
  FakeReporter() { Install(this); }
  ~FakeReporter() override { Install(nullptr); }
  void SetProperty_CreatedTimestamp(int64_t v) override { reports.push_back("created_timestamp=" + std::to_string(v)); }
  void SetProperty_RewardAdsWatchCount(int32_t v) override { reports.push_back("rv_watched=" + std::to_string(v)); }
  void SetProperty_InterstitialAdsCount(int32_t v) override {
    reports.push_back("inter_watched=" + std::to_string(v));
  }
  void SetProperty_TestSegment(int32_t v) override { reports.push_back("test_segment=" + std::to_string(v)); }
};

}  // namespace coretest
