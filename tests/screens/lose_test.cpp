// The lose window over the game scene: its set-up, the level-0 shortcut, the retry after an
// interstitial from the second level on, and one retry per loss however often it is pressed.
#include "platform/runtime/transform.h"
#include "screens_fixture.h"

using namespace screenstest;

namespace {

// Drives a level to its loss and checks what the lose window then offers. LoseLevel starts a fresh
// scene, explodes the bike and steps 186 frames, by which time the window must be open; the tests
// then wait for the retry button and press it. The fake ads record the calls and can hold an
// interstitial's callback, which lets a test look at the state in between.
class LoseWindow : public ScreensTest {
 protected:
  void LoseLevel(int index) {
    StartGame(index);
    Manager()->MotorExplosion({0, 0, 0});
    Seconds(3.1f);
    ASSERT_TRUE(IsOpen(ScreenIds::LoseUI));
    ASSERT_NE(Lose(), nullptr);
  }
};

TEST_F(LoseWindow, OpensWithTheBalanceAndTheRetryButtonScalesInAfterOneAndAHalfSeconds) {
  PlayerDataPrefabs::SetCURRENT_GOLD(123);
  LoseLevel(1);
  EXPECT_TRUE(Playing("win")) << "the lose window has no sound of its own";
  // StartGame empties the call list, so this single entry comes from the level just played and
  // lost.
  EXPECT_EQ(ads.calls, std::vector<std::string>{"ShowMREC"});
  EXPECT_EQ(Lose()->GoldCurrentUI->text, "123");
  EXPECT_EQ(Lose()->retryBtn->transform().localScale().y, 0);
  Seconds(1.0f);
  // Sixty frames in, the button's delay is still running, so this tap must reach nothing. Tap
  // itself steps two frames, which makes 128 by the scale check below.
  Tap(Lose()->retryBtn.Get());
  EXPECT_TRUE(ads.Requests().empty()) << "not pressable yet";
  Seconds(1.1f);
  EXPECT_EQ(Lose()->retryBtn->transform().localScale().y, 1);
}

TEST_F(LoseWindow, RetryReloadsTheSameLevelAtOnceOnTheFirstLevelAndAfterTheInterstitialLater) {
  struct Case {
    int index;
    bool interstitial;
  } cases[] = {{0, false}, {1, true}, {5, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    ads.holdInterstitials = true;
    LoseLevel(c.index);
    engine::GameObject* before = LevelInstance();
    Seconds(2.1f);
    // Drops the ShowMREC of the opening, so that front() below is the first call the retry makes.
    ads.calls.clear();
    Tap(Lose()->retryBtn.Get());
    EXPECT_TRUE(Playing("tap_button"));
    EXPECT_EQ(ads.calls.front(), "DestroyMRec");
    if (c.interstitial) {
      EXPECT_EQ(ads.Requests(), std::vector<std::string>{"interstitial Lose_Panel Retry"});
      // The same three frames are enough for the reload further down, so an unchanged instance
      // here means the retry is really waiting.
      Frames(3);
      EXPECT_TRUE(IsOpen(ScreenIds::LoseUI)) << "the window waits for the interstitial";
      EXPECT_EQ(LevelInstance(), before);
      ads.RunHeldInterstitial();
    } else {
      EXPECT_TRUE(ads.Requests().empty());
    }
    EXPECT_FALSE(IsOpen(ScreenIds::LoseUI));
    Frames(3);
    EXPECT_NE(LevelInstance(), before);
    // Level numbers are one-based and the stored level zero-based: for index 5 the run says 6
    // while the store keeps 5.
    EXPECT_EQ(level::LevelRun::levelNumber(), c.index + 1);
    EXPECT_EQ(PlayerDataPrefabs::CURRENT_LEVEL(), c.index);
  }
}

TEST_F(LoseWindow, ASecondRetryBeforeTheFirstHasRunDoesNothing) {
  for (int index : {0, 2}) {
    SCOPED_TRACE(index);
    ads.holdInterstitials = true;
    LoseLevel(index);
    Seconds(2.1f);
    ads.calls.clear();
    int loads = 0;
    engine::GameObject* last = LevelInstance();
    Lose()->Retry();
    Lose()->Retry();
    // On level 0 the first Retry closes the window at once, so a third press through the button is
    // only possible while an interstitial is held.
    if (index > 0) {
      Tap(Lose()->retryBtn.Get());
      EXPECT_EQ(ads.Count("interstitial"), 1);
      ads.RunHeldInterstitial();
    }
    // Steps one frame at a time and compares with the last instance seen, so two loads in
    // different frames would count as two.
    for (int f = 0; f < 10; f++) {
      Frames(1);
      if (LevelInstance() != last) {
        loads++;
        last = LevelInstance();
      }
    }
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(ads.Count("DestroyMRec"), 1);
  }
}

TEST_F(LoseWindow, TheNextLossOffersTheRetryAgain) {
  LoseLevel(1);
  Seconds(2.1f);
  Tap(Lose()->retryBtn.Get());
  ASSERT_FALSE(IsOpen(ScreenIds::LoseUI));
  Frames(3);
  // Loses again without StartGame, so whatever blocked a second retry has to be released by the
  // reload itself.
  Manager()->MotorExplosion({0, 0, 0});
  // The window's 3.1 seconds plus the button's 2.1.
  Seconds(3.1f + 2.1f);
  ads.calls.clear();
  Tap(Lose()->retryBtn.Get());
  EXPECT_EQ(ads.Count("interstitial Lose_Panel Retry"), 1);
}

}  // namespace
