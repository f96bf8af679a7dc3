// A level played as the binary plays it: the ad layer's start-up hooks, the loading scene with its
// whole start-up, then the game scene with the real screens and services. The end windows open on
// real time after the decision, also with the game paused, and nothing logs an error on the way.
#include <limits>

#include "core/level_catalog.h"
#include "game_run.h"
#include "platform/store/prefs.h"
#include "screens/screens_fixture.h"

namespace {

using gametest::kSolutions;
using gametest::ReadJson;
using gametest::Until;

// A straight dash between the two points of the level's losing dash, drawn once the game scene is
// active, as the replays draw it.
engine::Json Dash(int level) {
  engine::Json index = ReadJson(kSolutions + "index.json");
  const engine::Json& d = index["levels"][level - 1]["dash"];
  engine::Json ev = engine::Json::array();
  const float x0 = d[0][0], y0 = d[0][1], x1 = d[1][0], y1 = d[1][1];
  int f = 30;
  for (int i = 0; i <= 8; i++) {
    const float t = static_cast<float>(i) / 8;
    ev.push_back({{"frame", f++}, {"type", i == 0 ? "down" : "move"}, {"x", x0 + (x1 - x0) * t},
                  {"y", y0 + (y1 - y0) * t}, {"space", "world"}});
  }
  ev.push_back({{"frame", f + 8}, {"type", "up"}, {"x", x1}, {"y", y1}, {"space", "world"}});
  return {{"from_scene", "GamePlay"}, {"events", ev}};
}

bool Visible(const engine::UIScreen* screen) { return screen && screen->isVisible(); }

TEST(StartupFlow, EndWindowsOpenOnRealTimeAfterTheDecisionWithoutAnyError) {
  struct Case {
    const char* name;
    int level;
    engine::Json script;
    level::LevelOutcome outcome;
    float delay;  // real seconds from the decision to the window
    bool paused;  // the time scale set to 0 at the decision
  } cases[] = {
      {"win", 3, ReadJson(kSolutions + "level3.json"), level::LevelOutcome::Win, 1.5f, false},
      {"win, paused", 3, ReadJson(kSolutions + "level3.json"), level::LevelOutcome::Win, 1.5f, true},
      {"loss", 4, Dash(4), level::LevelOutcome::Lose, 3.0f, false},
      {"loss, paused", 4, Dash(4), level::LevelOutcome::Lose, 3.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gametest::GameRun run;
    ASSERT_TRUE(run.Start("Loading", c.level, c.script.dump())) << run.error;
    ASSERT_TRUE(Until([] { return engine::SceneManager::GetActiveScene().name() == "GamePlay"; }, 1200))
        << "the start-up reaches the game scene";
    ASSERT_TRUE(Until([&] { return level::LevelRun::levelNumber() == c.level; }, 60));
    ASSERT_TRUE(Until([] { return level::LevelRun::outcome() != level::LevelOutcome::None; }, 3600));
    ASSERT_EQ(level::LevelRun::outcome(), c.outcome);
    if (c.paused) engine::Time::SetTimeScale(0);

    auto window = [&]() -> const engine::UIScreen* {
      if (c.outcome == level::LevelOutcome::Win) return WinUI::instance.Get();
      return LoseUI::instance.Get();
    };
    const double decided = engine::Time::realtimeSinceStartup();
    ASSERT_TRUE(Until([&] { return Visible(window()); }, 400)) << "the window opens";
    const double waited = engine::Time::realtimeSinceStartup() - decided;
    EXPECT_GE(waited, c.delay - 1.0 / 60 - 1e-4);
    EXPECT_LE(waited, c.delay + 1.0 / 60 + 1e-4);
    // The other window stays shut, and after a win the level index has gone up.
    if (c.outcome == level::LevelOutcome::Win) {
      EXPECT_FALSE(Visible(LoseUI::instance.Get()));
      EXPECT_EQ(PlayerDataPrefabs::CURRENT_LEVEL(), c.level);
    } else {
      EXPECT_FALSE(Visible(WinUI::instance.Get()));
      EXPECT_EQ(PlayerDataPrefabs::CURRENT_LEVEL(), c.level - 1);
    }
    engine::Time::SetTimeScale(1);
    EXPECT_EQ(run.log.Count(engine::LogLevel::Error), 0);
  }
}

// A level index stored by another build or by hand, outside the shipped levels, is brought to the
// nearest shipped level when the game reads it, and that level is played.
TEST(StartupFlow, AStoredLevelOutsideTheShippedOnesPlaysTheNearestOne) {
  const int last = LevelCatalog::Count();
  ASSERT_GT(last, 1);
  struct Case {
    int32_t stored;
    int plays;
  } cases[] = {{std::numeric_limits<int32_t>::max(), last}, {last, last}, {-5, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    gametest::GameRun run;
    engine::PlayerPrefs::SetInt("CURRENT_LEVEL", c.stored);
    ASSERT_TRUE(run.StartAtStoredLevel("Loading")) << run.error;
    ASSERT_TRUE(Until([] { return engine::SceneManager::GetActiveScene().name() == "GamePlay"; }, 1200))
        << "the start-up reaches the game scene";
    ASSERT_TRUE(Until([&] { return level::LevelRun::levelNumber() == c.plays; }, 60)) << "the level is in place";
    engine::Runtime::Get().StepFrames(30);
    EXPECT_EQ(PlayerDataPrefabs::CURRENT_LEVEL(), c.plays - 1);
    EXPECT_EQ(run.log.Count(engine::LogLevel::Warning, "CURRENT_LEVEL"), 1);
    EXPECT_EQ(run.log.Count(engine::LogLevel::Error), 0);
  }
}

}  // namespace
