// A whole level played headless with the screens, driven only by pointer input: the level's
// recorded solution is drawn, the win window opens, the continue button is tapped where it is drawn,
// the coins fly to the counter and the preloaded next level starts.
#include <fstream>

#include "ads/ads_startup.h"
#include "platform/runtime/log.h"
#include "platform/runtime/scene.h"
#include "platform/runtime/transform.h"
#include "screens/screens_fixture.h"

namespace {

using screenstest::FlyingCoins;
using screenstest::ScreenPointOf;

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Steps frames until `done` holds, at most `max`.
template <class F>
bool Until(F done, int max) {
  for (int i = 0; i < max && !done(); i++) engine::Runtime::Get().StepFrames(1);
  return done();
}

TEST(ScreensRun, ALevelIsWonTheCoinsFlyAndContinueStartsTheNextLevel) {
  testsupport::TempDataFolder data;
  // The scene goes before the data folder and the process's static objects, however the test ends.
  struct ResetAtEnd {
    ~ResetAtEnd() { engine::Runtime::Get().Reset(); }
  } resetAtEnd;
  engine::Runtime::Get().Reset();
  level::LevelRun::Reset();
  engine::LogCapture log;
  std::string error;
  const std::string solution = ReadText(std::string(INKBIKE_SOURCE_DIR) + "/tests/game/solutions/level1.json");
  ASSERT_TRUE(engine::Input::LoadScriptText(solution, &error)) << error;
  // As the game starts: the ad layer's start-up, then the game scene at the first level.
  RunAdsStartupHooks();
  PlayerDataPrefabs::SetCURRENT_LEVEL(0);
  ASSERT_TRUE(engine::SceneManager::LoadScene("GamePlay"));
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
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
