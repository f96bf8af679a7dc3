// The cheat tools: five quick taps on the hidden control open the cheat window, which jumps to a
// typed level and refuses anything but a level number of the game.
#include "platform/runtime/log.h"
#include "platform/runtime/transform.h"
#include "screens/cheat_tools.h"
#include "screens_fixture.h"

using namespace screenstest;

namespace {

class Cheat : public ScreensTest {
 protected:
  // Looked up through the current HUD on each call, so no pointer is kept across a StartGame.
  static engine::Button* Control() {
    return Hud()->levelUI->transform().parent()->Find("LevelPill")->gameObject().GetComponent<engine::Button>();
  }
  // Taps the control at the given times (seconds from the first) and then waits out the window.
  void TapAt(const std::vector<float>& times) {
    // Time since the first tap, including the frames the taps themselves take: between taps at 0
    // and 0.2 the wait is about 0.167 s. The times must rise by at least two frames each, or the
    // wait would be negative.
    float now = 0;
    for (float t : times) {
      Seconds(t - now);
      Tap(Control());
      now = t + 2.0f / 60;  // a tap takes two frames
    }
    Seconds(2.5f);
  }
};

// The two seconds run from the first tap and do not slide along with later ones. In the third case
// three taps fall into the first window and four into the next, so seven taps open nothing. In the
// fourth the tap at 0 expires alone, and the five from 2.2 to 3.0 make a full count.
TEST_F(Cheat, FiveTapsWithinTwoSecondsOfTheFirstOpenTheCheatWindow) {
  struct Case {
    const char* what;
    std::vector<float> taps;
    bool opens;
  } cases[] = {
      {"five quick taps", {0, 0.2f, 0.4f, 0.6f, 0.8f}, true},
      {"spread over more than 2 s", {0, 0.5f, 1.0f, 1.5f, 2.1f}, false},
      {"the count starts anew after a window", {0, 0.3f, 0.6f, 2.2f, 2.4f, 2.6f, 2.8f}, false},
      {"five in the second window", {0, 2.2f, 2.4f, 2.6f, 2.8f, 3.0f}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartGame(0);
    TapAt(c.taps);
    EXPECT_EQ(IsOpen(ScreenIds::CheatPopup), c.opens);
    EXPECT_FALSE(Playing("tap_button")) << "a hidden control makes no sound";
  }
}

TEST_F(Cheat, SixQuickTapsOpenTheWindowOnceAndTheSixthCountsAnew) {
  StartGame(0);
  // The open window covers the control, so the taps come as the control's click binding calls them.
  auto* cheat = Control()->GetComponent<CheatButton>();
  // Number of the first tap after which the window is open; 0 means not yet.
  int openedAt = 0;
  for (int i = 1; i <= 6; i++) {
    cheat->StartCheat();
    Frames(1);
    if (IsOpen(ScreenIds::CheatPopup) && openedAt == 0) openedAt = i;
  }
  EXPECT_EQ(openedAt, 5);
  EXPECT_EQ(cheat->count, 1) << "the sixth tap starts a new count";
  EXPECT_TRUE(cheat->isClicking);
  // With the frame after the last tap this passes the two seconds that the sixth tap began.
  Seconds(2);
  EXPECT_FALSE(cheat->isClicking);
  EXPECT_EQ(cheat->count, 0);
}

TEST_F(Cheat, TheTapWindowStandsStillWhileTheGameIsPaused) {
  StartGame(0);
  engine::Time::SetTimeScale(0);
  Tap(Control());
  // Longer than the tap window, yet the first tap must still count, so the four below complete the
  // five.
  Seconds(3);
  for (int i = 0; i < 4; i++) Tap(Control());
  EXPECT_TRUE(IsOpen(ScreenIds::CheatPopup));
}

// LevelMax is the index of the last level, so with 3 the numbers 1 to 4 are accepted and become
// indices 0 to 3. Blanks around a number are allowed. The long row of digits does not fit a 32-bit
// int and must be refused rather than wrap to some valid level.
TEST_F(Cheat, TheWindowJumpsToATypedLevelAndRefusesAnythingElse) {
  struct Case {
    const char* typed;
    int index;  // -1: refused
  } cases[] = {{"1", 0}, {" 3 ", 2}, {"4", 3}, {"5", -1}, {"0", -1}, {"-2", -1}, {"abc", -1},
               {"2.5", -1}, {"", -1}, {"99999999999", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.typed + "\"");
    StartGame(1);
    Manager()->LevelMax = 3;
    UIController::Instance()->OpenCheat();
    auto* popup = dynamic_cast<CheatPopup*>(Frame()->Find(ScreenIds::CheatPopup));
    ASSERT_NE(popup, nullptr);
    popup->levelInput->SetText(c.typed);
    // Starts once the popup is open, so the one warning expected below comes from the tap.
    engine::LogCapture log;
    Tap(popup->levelButton.Get());
    EXPECT_TRUE(Playing("tap_button"));
    if (c.index < 0) {
      EXPECT_EQ(PlayerDataPrefabs::CURRENT_LEVEL(), 1);
      EXPECT_TRUE(IsOpen(ScreenIds::CheatPopup));
      EXPECT_EQ(popup->messageText->text, "Enter a level from 1 to 4");
      EXPECT_EQ(log.Count(engine::LogLevel::Warning, "[CheatPopup]"), 1);
      // Gives a level load time to show up before the level number is read.
      Frames(3);
      EXPECT_EQ(level::LevelRun::levelNumber(), 2) << "no level was loaded";
    } else {
      EXPECT_FALSE(IsOpen(ScreenIds::CheatPopup));
      EXPECT_EQ(PlayerDataPrefabs::CURRENT_LEVEL(), c.index);
      EXPECT_TRUE(WaitForLevel(c.index + 1));
    }
  }
}

TEST_F(Cheat, TheWindowOpensBlankEachTime) {
  StartGame(0);
  UIController::Instance()->OpenCheat();
  auto* popup = dynamic_cast<CheatPopup*>(Frame()->Find(ScreenIds::CheatPopup));
  popup->levelInput->SetText("abc");
  Tap(popup->levelButton.Get());
  // Without a message here, the blank check after reopening would prove nothing.
  ASSERT_FALSE(popup->messageText->text.empty());
  Tap(popup->closeBtn.Get());
  Seconds(0.5f);
  EXPECT_FALSE(IsOpen(ScreenIds::CheatPopup));
  UIController::Instance()->OpenCheat();
  // This is the same popup object as before the close, so opening it has to clear the old texts.
  EXPECT_EQ(popup->levelInput->text(), "");
  EXPECT_EQ(popup->messageText->text, "");
}

}  // namespace
