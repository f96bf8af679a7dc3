// The start-up's reports reach the real facade: the record's and the game manager's user
// properties go out once the service is ready, and are lost when they come before.
#include <gtest/gtest.h>

#include "analytics_fixture.h"
#include "core/game_manager.h"
#include "platform/runtime/scene.h"

using namespace engine;
using namespace engine::sdk;
using namespace analyticstest;

namespace {

class StartupReportsTest : public AnalyticsTest {
 protected:
  static bool StartApp() {
    if (!SceneManager::LoadScene("Loading")) return false;
    for (int f = 0; f < 400; ++f) {
      Frames(1);
      if (SceneManager::GetActiveScene().name() == "GamePlay") return true;
    }
    return false;
  }
  static std::vector<std::string> PropertyNames() {
    std::vector<std::string> out;
    for (auto& p : Properties()) out.push_back(p.first);
    return out;
  }
};

TEST_F(StartupReportsTest, NewPlayerPropertiesGoOutOnceTheCheckHasAnswered) {
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(BaseTracking::Instance()->IsReady);
  DataCreatePlayer& record = *GameManager::Instance()->dataCreatePlayer;
  // The game manager's Start assigns the segment in the frame after its creation, before the
  // check's answer of that frame is handled, so "test_segment" is dropped; the first-run timestamp
  // comes a frame later and goes out.
  EXPECT_EQ(Properties(), (std::vector<Property>{{"created_timestamp", std::to_string(record.createdTimestamp)}}));

  record.SetNumberAds(record.numberAds + 1);
  record.SetInterstititialAdsCount(12);
  Frames(1);
  EXPECT_EQ(PropertyNames(), (std::vector<std::string>{"created_timestamp", "rv_watched", "inter_watched"}));
  EXPECT_EQ(Properties()[1].second, "01");
  EXPECT_EQ(Properties()[2].second, "12");
}

TEST_F(StartupReportsTest, PropertiesBeforeASlowCheckAreLost) {
  UseScript(R"({"callbacks":"main","analytics":{"callbacks":"worker","dependencyLatency":1.0}})");
  ASSERT_TRUE(StartApp());
  ASSERT_TRUE(BaseTracking::Instance()->IsReady) << "ready by the time the game scene is up";
  EXPECT_TRUE(Properties().empty());
  GameManager::Instance()->dataCreatePlayer->SetNumberAds(5);
  Frames(1);
  EXPECT_EQ(Properties(), (std::vector<Property>{{"rv_watched", "05"}}));
}

}  // namespace
