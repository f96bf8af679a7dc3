// The win window over the game scene: the multiplier bands under the arrow, the rewards, the coin
// flight and the continue into the preloaded next level, with or without an interstitial.
#include "platform/runtime/transform.h"
#include "platform/store/prefs.h"
#include "screens_fixture.h"

using namespace screenstest;

namespace {

// Plays a won level through the game manager and checks the win window by tapping its buttons,
// placing its arrow and letting time pass. A test first gets the window open, mostly through
// WinLevel, and may then fix the multiplier with ArrowAt. The tests that expect a tap to count
// wait about 2.1 s more first, because the continue button appears late. The outcome is read from
// the stored gold balance, the fixture's ad log, the flying coins and the running level number.
class WinWindow : public ScreensTest {
 protected:
  // Wins the level at `index` and waits for the win window.
  void WinLevel(int index) {
    StartGame(index);
    Manager()->WinGame();
    Seconds(1.6f);
    // A failed ASSERT returns from this helper only; the calling test still runs on.
    ASSERT_TRUE(IsOpen(ScreenIds::WinUI));
    ASSERT_NE(Win(), nullptr);
  }
  // Freezes the arrow at local x and lets the window read it.
  static void ArrowAt(float x) {
    // The swing is killed first, or it would move the arrow off x again during the frame below.
    // That frame is what makes the window recompute its multiplier.
    engine::Tweens::Kill(Win()->Arow.Get());
    engine::Vector3 p = Win()->Arow->localPosition();
    Win()->Arow->SetLocalPosition({x, p.y, p.z});
    Frames(1);
  }
  // The member hides the fixture's free function of the same name, so the call has to be
  // qualified.
  static int FlyingCoins() { return screenstest::FlyingCoins(*Win()); }
};

TEST_F(WinWindow, TheArrowSwingsInRealTimeAndChoosesTheMultiplierByItsBand) {
  WinLevel(0);
  engine::Time::SetTimeScale(0);
  // The check below is signed, so it also needs the arrow to be moving right during this half
  // second.
  const float x0 = Win()->Arow->localPosition().x;
  Seconds(0.5f);
  EXPECT_GT(Win()->Arow->localPosition().x, x0 + 100) << "the swing ignores the time scale";
  engine::Time::SetTimeScale(1);

  // Each band includes its left edge and excludes its right one, so the two sides are not mirror
  // images: -85 gives 5 but 85 gives 4, and -240 gives 3 but 240 gives 2.
  const struct {
    float x;
    int multiple;
  } bands[] = {{-300, 2}, {-240.1f, 2}, {-240, 3}, {-170.1f, 3}, {-170, 4}, {-85.1f, 4}, {-85, 5}, {0, 5},
               {84.9f, 5}, {85, 4}, {169.9f, 4}, {170, 3}, {239.9f, 3}, {240, 2}, {300, 2}};
  for (const auto& b : bands) {
    ArrowAt(b.x);
    EXPECT_EQ(Win()->multiple, b.multiple) << "x " << b.x;
    EXPECT_EQ(Win()->multipleGoldRewad, b.multiple * Win()->goldReward);
    EXPECT_EQ(Win()->multipletiGoldText->text, std::to_string(b.multiple * Win()->goldReward));
  }
}

TEST_F(WinWindow, ContinueGrantsTheBaseRewardOnceThenCoinsFlyAndTheNextLevelStarts) {
  PlayerDataPrefabs::SetCURRENT_GOLD(40);
  WinLevel(0);
  EXPECT_TRUE(Playing("win"));
  EXPECT_EQ(ads.calls.front(), "ShowMREC");
  EXPECT_TRUE(Win()->FireworkOb->activeSelf());
  EXPECT_EQ(Win()->GoldCurrentUI->text, "40");
  const int reward = Win()->goldReward;
  EXPECT_GE(reward, WinUI::kMinReward);
  EXPECT_LE(reward, WinUI::kMaxReward);
  EXPECT_EQ(Win()->goldText->text, std::to_string(reward));

  // This tap has to land before the button appears, so a longer wait in WinLevel would use up its
  // margin. The next wait brings the total to 2.1 s, past the 1.5 s.
  Seconds(1.0f);
  Tap(Win()->tapToContinueBtn.Get());
  EXPECT_EQ(PlayerDataPrefabs::CURRENT_GOLD(), 40) << "the continue button is not there before 1.5 s";
  Seconds(1.1f);
  Tap(Win()->tapToContinueBtn.Get());
  // The second tap must neither pay again nor launch a second flight; the balance and the coin
  // count below would both show it.
  Tap(Win()->tapToContinueBtn.Get());
  EXPECT_EQ(PlayerDataPrefabs::CURRENT_GOLD(), 40 + reward) << "two presses, one reward";
  EXPECT_TRUE(Playing("earn_coin"));
  EXPECT_EQ(FlyingCoins(), WinUI::kCoinsPerFlight);
  EXPECT_EQ(Win()->GoldCurrentUI->text, "40") << "the counter moves when the coins arrive";

  Seconds(1.2f);  // the slowest flight is 4/3 of the longest duration
  EXPECT_EQ(FlyingCoins(), 0);
  // Every coin copy is back in the queue, ready for another flight.
  EXPECT_EQ(Win()->coinsQueue.size(), static_cast<size_t>(Win()->numCoinAnim));
  EXPECT_EQ(Win()->GoldCurrentUI->text, std::to_string(40 + reward));
  EXPECT_TRUE(IsOpen(ScreenIds::WinUI)) << "the window waits 1.5 s after the first coin";
  Seconds(1.6f);
  EXPECT_FALSE(IsOpen(ScreenIds::WinUI));
  EXPECT_FALSE(Win()->FireworkOb->activeSelf());
  ASSERT_TRUE(WaitForLevel(2));
  EXPECT_EQ(Manager()->CurrentMapLevel->transform().parent(), nullptr) << "the preloaded level was used";
  EXPECT_TRUE(ads.Requests().empty()) << "the first won level continues without an interstitial";
}

TEST_F(WinWindow, TheMultipliedRewardIsPaidAfterAFinishedVideo) {
  WinLevel(0);
  // Set before ArrowAt, whose frame recomputes the product: x 0 lies in the x5 band, so 5 * 15 =
  // 75 on a balance of 0.
  Win()->goldReward = 15;
  ArrowAt(0);
  Seconds(2.1f);
  Tap(Win()->multipletiGoldRewardBtn.Get());
  EXPECT_EQ(ads.Requests(), std::vector<std::string>{"video Win_Panel Multipleti_Gold_Reward_Btn"});
  EXPECT_EQ(PlayerDataPrefabs::CURRENT_GOLD(), 75);
  EXPECT_EQ(FlyingCoins(), WinUI::kCoinsPerFlight);
}

// A stored balance past the 64-bit range (a hand-edited or damaged store) reads as the bound; a
// reward on top keeps it there, whichever button pays it.
TEST_F(WinWindow, ARewardOnABalanceAtTheBoundKeepsTheBound) {
  for (bool video : {false, true}) {
    SCOPED_TRACE(video ? "the multiplier" : "continue");
    // Written as a raw float because 1e30 is far above INT64_MAX, about 9.2e18. With the balance
    // read as that bound, a plain addition of the reward would overflow.
    engine::PlayerPrefs::SetFloat("CURRENT_GOLD", 1e30f);
    WinLevel(0);
    Seconds(2.1f);
    Tap(video ? Win()->multipletiGoldRewardBtn.Get() : Win()->tapToContinueBtn.Get());
    EXPECT_EQ(PlayerDataPrefabs::CURRENT_GOLD(), INT64_MAX);
    Seconds(5);
  }
}

TEST_F(WinWindow, TheInterstitialComesWhenTheLastPressWasNotTheMultiplierFromTheSecondWinOn) {
  enum Press { Continue, Multiply };
  // The last two fields are the expected results. The reward is not known when the table is built,
  // so gold uses negative codes for it.
  struct Case {
    const char* what;
    int wonIndex;  // CURRENT_LEVEL is one more in the window
    std::vector<Press> presses;
    bool ready;
    Video video;
    bool interstitial;
    int gold;  // -1: the base reward, -2: the multiplied reward
  } cases[] = {
      {"first win, continue", 0, {Continue}, true, Video::Finished, false, -1},
      {"second win, continue", 1, {Continue}, true, Video::Finished, true, -1},
      {"fifth win, continue", 4, {Continue}, true, Video::Finished, true, -1},
      {"video watched", 1, {Multiply}, true, Video::Finished, false, -2},
      {"video failed", 1, {Multiply}, true, Video::Failed, false, 0},
      {"video skipped", 1, {Multiply}, true, Video::Skipped, false, 0},
      {"no video ready", 1, {Multiply}, false, Video::Finished, false, 0},
      {"continue pressed while the coins fly", 1, {Multiply, Continue}, true, Video::Finished, true, -2},
      {"the same on the first win", 0, {Multiply, Continue}, true, Video::Finished, false, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ads.videoReady = c.ready;
    ads.video = c.video;
    // From zero, the final balance is exactly what this round paid.
    PlayerDataPrefabs::SetCURRENT_GOLD(0);
    WinLevel(c.wonIndex);
    ArrowAt(-200);  // x3
    Seconds(2.1f);
    const int base = Win()->goldReward;
    // No wait between presses, so in the {Multiply, Continue} rows the second press comes while
    // the coins fly. It adds no gold, yet from the second win on it brings the interstitial.
    for (Press p : c.presses) Tap(p == Continue ? Win()->tapToContinueBtn.Get() : Win()->multipletiGoldRewardBtn.Get());
    Seconds(4);
    // Consecutive rows each expect 1, so the count must cover this round alone.
    EXPECT_EQ(ads.Count("interstitial Win_Panel Tap_To_Continue_Btn"), c.interstitial ? 1 : 0);
    EXPECT_EQ(PlayerDataPrefabs::CURRENT_GOLD(), c.gold == -1 ? base : c.gold == -2 ? 3 * base : c.gold);
    EXPECT_FALSE(IsOpen(ScreenIds::WinUI));
    // Indexes start at 0 and levels at 1, and the next level is already running: index 1 is level
    // 2, so 3 is expected. This holds even when the video paid nothing.
    EXPECT_EQ(level::LevelRun::levelNumber(), c.wonIndex + 2);
  }
}

TEST_F(WinWindow, TheWindowStaysUntilTheInterstitialIsOver) {
  ads.holdInterstitials = true;
  WinLevel(2);
  Seconds(2.1f);
  Tap(Win()->tapToContinueBtn.Get());
  Seconds(4);
  EXPECT_EQ(ads.heldInterstitials.size(), 1u) << "one continue step";
  EXPECT_TRUE(IsOpen(ScreenIds::WinUI));
  // Index 2 is level 3, and the number must not move until the held callback runs.
  EXPECT_EQ(level::LevelRun::levelNumber(), 3);
  ads.RunHeldInterstitial();
  EXPECT_FALSE(IsOpen(ScreenIds::WinUI));
  EXPECT_TRUE(WaitForLevel(4));
}

TEST_F(WinWindow, FewerCoinCopiesMakeFewerCoinsFly) {
  StartGame(0);
  // An editor value, set before the window is first enabled.
  auto* w = dynamic_cast<WinUI*>(Frame()->Load(ScreenIds::WinUI));
  ASSERT_NE(w, nullptr);
  w->numCoinAnim = 3;
  Manager()->WinGame();
  // WinLevel's 1.6 s and the usual 2.1 s in one wait.
  Seconds(3.7f);
  Tap(Win()->tapToContinueBtn.Get());
  EXPECT_EQ(FlyingCoins(), 3);
  Seconds(1.3f);
  EXPECT_EQ(FlyingCoins(), 0);
  // The window must close after a short flight too, so continuing cannot depend on a full set of
  // coins.
  Seconds(1.6f);
  EXPECT_FALSE(IsOpen(ScreenIds::WinUI));
}

}  // namespace
