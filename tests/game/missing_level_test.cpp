// A level whose template is not there, in the game scene: with no level in play (the game started at
// that level) or with one (a load of it over the level before), the bike waits frozen where it is, a
// stroke does not send it off, no outcome is decided and no level event is sent; the log says what
// happened and claims no level that is not there.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "level/level_services.h"
#include "platform/runtime/log.h"
#include "platform/runtime/transform.h"
#include "screens/screens_fixture.h"

namespace {

using level::LevelOutcome;

// The level events and banner loads of the level flow.
struct Reports : level::ILevelServices {
  std::vector<std::string> events;
  void EventLevelCheck(const std::string& name, int n) override { events.push_back(name + " " + std::to_string(n)); }
  void LevelFailed(int n) override { events.push_back("level_failed " + std::to_string(n)); }
  void LoadBannerAds() override {}
};

class MissingLevel : public screenstest::ScreensTest {
 protected:
  Reports reports;
  std::filesystem::path override_;
  // The last level's file is shadowed by a content root put before the shipped one, holding a
  // template that is no level: the shipped levels are all there, and a stored index cannot pass them.
  void SetUp() override {
    ScreensTest::SetUp();
    level::ILevelServices::Install(&reports);
    char dir[] = "/tmp/inkbike-no-level-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    override_ = dir;
    std::filesystem::create_directories(override_ / "Levels");
    std::ofstream(override_ / "Levels" / "Level30.json") << R"({"name": "NotALevel"})";
    engine::Resources::SetContentRoot(override_);
    engine::Resources::AddContentRoot(INKBIKE_CONTENT_DIR);
  }
  void TearDown() override {
    ScreensTest::TearDown();
    level::ILevelServices::Install(nullptr);
    engine::Resources::SetContentRoot(INKBIKE_CONTENT_DIR);
    std::filesystem::remove_all(override_);
  }
  static MotoController* Bike() { return Manager()->motor.Get(); }
  // A stroke under the bike, drawn as a player would, in world coordinates.
  static void DrawUnderTheBike() {
    const engine::Vector3 at = Bike()->transform().position();
    std::string events;
    const int64_t f = engine::Time::frameCount() + 2;
    for (int i = 0; i <= 12; i++) {
      events += std::string(i ? "," : "") + "{\"frame\":" + std::to_string(f + i) + ",\"type\":\"" +
                (i == 0    ? "down"
                 : i == 12 ? "up"
                           : "move") +
                "\",\"x\":" + std::to_string(at.x - 1.5f + 0.25f * i) + ",\"y\":" + std::to_string(at.y - 1.2f) +
                ",\"space\":\"world\"}";
    }
    std::string error;
    ASSERT_TRUE(engine::Input::LoadScriptText("{\"events\":[" + events + "]}", &error)) << error;
  }
};

TEST_F(MissingLevel, TheBikeWaitsFrozenWhereItIsAndNothingIsDecidedOrReported) {
  struct Case {
    const char* what;
    int firstLevel;  // zero-based index the scene starts at
    bool levelInPlay;
  } cases[] = {{"the game starts at a level that is not there", 29, false},
               {"a level that is not there is loaded over the one before", 28, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Runtime::Get().Reset();
    level::LevelRun::Reset();
    reports.events.clear();
    engine::LogCapture log;
    PlayerDataPrefabs::SetCURRENT_LEVEL(c.firstLevel);
    ASSERT_TRUE(engine::SceneManager::LoadScene("GamePlay"));
    Frames(5);
    GamePlayManager* manager = Manager();
    engine::GameObject* inPlay = manager->CurrentMapLevel.Get();
    if (c.levelInPlay) {
      ASSERT_NE(inPlay, nullptr);
      reports.events.clear();
      // The level before is being ridden when a load of the one that is not there comes.
      Bike()->Run();
      Frames(30);
      PlayerDataPrefabs::SetCURRENT_LEVEL(29);
      manager->InitThis();
      Frames(3);
    } else {
      EXPECT_EQ(inPlay, nullptr);
    }
    EXPECT_TRUE(log.Contains("\"Levels/Level30\" is missing"));
    EXPECT_EQ(log.Contains("the current level stays"), c.levelInPlay);
    EXPECT_EQ(manager->CurrentMapLevel.Get(), inPlay);
    if (inPlay) {
      EXPECT_TRUE(inPlay->activeSelf());
    }

    const engine::Vector3 waiting = Bike()->transform().position();
    DrawUnderTheBike();
    Frames(600);
    EXPECT_EQ(Bike()->transform().position(), waiting) << "the bike stays where it is";
    EXPECT_TRUE(Bike()->gameObject().activeInHierarchy());
    EXPECT_FALSE(Bike()->doneDrawing);
    EXPECT_EQ(level::LevelRun::outcome(), LevelOutcome::None);
    EXPECT_EQ(reports.events, std::vector<std::string>{});
  }
}

}  // namespace
