// A whole level played headless with the screens, driven only by pointer input: the level's
// recorded solution is drawn, the win window opens, the continue button is tapped where it is drawn,
// the coins fly to the counter and the preloaded next level starts.
#include "game_run.h"
#include "platform/runtime/transform.h"
#include "screens/screens_fixture.h"

namespace {

using gametest::Until;
using screenstest::FlyingCoins;
using screenstest::ScreenPointOf;

TEST(ScreensRun, ALevelIsWonTheCoinsFlyAndContinueStartsTheNextLevel) {
  gametest::GameRun run;
  // As the game starts: the ad layer's start-up, then the game scene at the first level.
  ASSERT_TRUE(run.Start("GamePlay", 1, gametest::ReadText(gametest::kSolutions + "level1.json"))) << run.error;
  ASSERT_TRUE(Until([] { return level::LevelOutcome::Win == level::LevelRun::outcome(); }, 3600));

  // The win window opens and its continue button comes in.
  WinUI* win = nullptr;
  ASSERT_TRUE(Until(
      [&] {
        win = WinUI::instance.Get();
        return win && win->isVisible() && win->tapToContinueBtn->transform().localScale().y == 1;
      },
      400));
  EXPECT_EQ(PlayerDataPrefabs::CURRENT_LEVEL(), 1);
  const int reward = win->goldReward;
  ASSERT_GE(reward, WinUI::kMinReward);
  ASSERT_LE(reward, WinUI::kMaxReward);

  // A tap on the continue button where the player sees it.
  const engine::Vector2 at = ScreenPointOf(*win->tapToContinueBtn);
  const int64_t now = engine::Time::frameCount();
  const std::string tap = "{\"events\":[{\"frame\":" + std::to_string(now + 2) + ",\"type\":\"down\",\"x\":" +
                          std::to_string(at.x) + ",\"y\":" + std::to_string(at.y) + "},{\"frame\":" +
                          std::to_string(now + 3) + ",\"type\":\"up\",\"x\":" + std::to_string(at.x) +
                          ",\"y\":" + std::to_string(at.y) + "}]}";
  std::string error;
  ASSERT_TRUE(engine::Input::LoadScriptText(tap, &error)) << error;
  ASSERT_TRUE(Until([&] { return FlyingCoins(*win) > 0; }, 10)) << "the tap took no effect";
  EXPECT_EQ(PlayerDataPrefabs::CURRENT_GOLD(), reward);
  EXPECT_EQ(FlyingCoins(*win), WinUI::kCoinsPerFlight);

  ASSERT_TRUE(Until([&] { return FlyingCoins(*win) == 0; }, 120)) << "the coins reach the counter";
  EXPECT_EQ(win->GoldCurrentUI->text, std::to_string(reward));
  ASSERT_TRUE(Until([&] { return level::LevelRun::levelNumber() == 2; }, 200)) << "the next level starts";
  EXPECT_FALSE(win->isVisible());
  EXPECT_EQ(PlayerDataPrefabs::CURRENT_LEVEL(), 1);
  EXPECT_EQ(level::LevelRun::outcome(), level::LevelOutcome::None);
  EXPECT_EQ(GamePlayUI::instance->levelUI->text, "Level 2");
  EXPECT_EQ(run.log.Count(engine::LogLevel::Error), 0);
}

// As on a touch screen, the first finger draws: the level's solution played with "finger": 0 wins
// in the same frame as with the mouse.
TEST(ScreensRun, TheFirstFingerDrawsTheSolutionAsTheMouseDoes) {
  const engine::Json mouse = gametest::ReadJson(gametest::kSolutions + "level1.json");
  engine::Json touch = mouse;
  for (auto& e : touch["events"]) e["finger"] = 0;
  int64_t wonAt[2] = {-1, -1};
  for (int i = 0; i < 2; i++) {
    SCOPED_TRACE(i == 0 ? "mouse" : "finger 0");
    gametest::GameRun run;
    ASSERT_TRUE(run.Start("GamePlay", 1, (i == 0 ? mouse : touch).dump())) << run.error;
    ASSERT_TRUE(Until([] { return level::LevelRun::outcome() != level::LevelOutcome::None; }, 3600))
        << "nothing was drawn, so the bike never rode";
    EXPECT_EQ(level::LevelRun::outcome(), level::LevelOutcome::Win);
    wonAt[i] = level::LevelRun::outcomeFrame();
  }
  EXPECT_EQ(wonAt[1], wonAt[0]) << "the same stroke rides the same way";
}

}  // namespace
