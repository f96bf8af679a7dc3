// The HUD over a level of the game scene: its label and bar, its ad rules, the skip cap, the hint,
// the shop button's slides, and nothing changing the level while a win or a loss is under way.
#include "platform/runtime/log.h"
#include "platform/runtime/transform.h"
#include "screens/setting_ui.h"
#include "screens_fixture.h"
#include "support/screen_size.h"

using namespace screenstest;

namespace {

// Adds nothing to ScreensTest but the name the tests are grouped under. Each StartGame builds the
// scene anew, so pointers to the HUD, the manager or the level must be fetched again after it.
class GamePlayHud : public ScreensTest {};

TEST_F(GamePlayHud, ShowsTheLevelNumberAndKeepsStrokesFromStartingUnderItsButtons) {
  // StartGame takes a zero-based index while the label and LevelRun count from one, so index 2
  // reads "Level 3".
  StartGame(2);
  ASSERT_NE(Hud(), nullptr);
  EXPECT_EQ(Hud()->levelUI->text, "Level 3");
  EXPECT_TRUE(Hud()->levelUI->transform().parent()->gameObject().activeSelf());

  engine::Vector2 replay = ScreenPointOf(*Hud()->replayBtn);
  // A move without a press is enough, because the query is about where the cursor is. The frame
  // after it lets the input and UI systems take in the new position before the check.
  engine::Input::InjectPointer(engine::PointerAction::Move, replay);
  Frames(1);
  EXPECT_TRUE(UIController::IsCursorOnUI(-1));
  engine::Input::InjectPointer(engine::PointerAction::Move, {270, 300});  // the level below the HUD
  Frames(1);
  EXPECT_FALSE(UIController::IsCursorOnUI(-1));
}

// The interstitial depends on the level: index 0 asks for none, while 1 and 4 do. FakeAds answers
// at once, so the reload is not held up by the ad.
TEST_F(GamePlayHud, ReplayAsksAnInterstitialFromTheSecondLevelOnAndReloadsTheSameLevel) {
  struct Case {
    int index;
    bool interstitial;
  } cases[] = {{0, false}, {1, true}, {4, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    StartGame(c.index);
    // StartGame empties the list before it loads the scene, so this second clear drops what
    // loading itself may have asked and leaves just the tap's requests.
    ads.calls.clear();
    // Kept only to compare addresses; the reload may destroy the object, so it must not be
    // dereferenced afterwards.
    engine::GameObject* before = LevelInstance();
    Tap(Hud()->replayBtn.Get());
    EXPECT_TRUE(Playing("retry"));
    EXPECT_FALSE(Playing("tap_button")) << "replay plays its own sound instead of the tap";
    EXPECT_EQ(ads.Requests(), c.interstitial ? std::vector<std::string>{"interstitial Game_Play_UI replay_Btn"}
                                             : std::vector<std::string>{});
    Frames(3);
    EXPECT_NE(LevelInstance(), before) << "a new instance of the level";
    EXPECT_EQ(PlayerDataPrefabs::CURRENT_LEVEL(), c.index);
    EXPECT_EQ(level::LevelRun::levelNumber(), c.index + 1);
  }
}

TEST_F(GamePlayHud, SkipAfterAFinishedVideoLoadsTheNextLevelUpToTheLast) {
  struct Case {
    // Both are zero-based: with levelMax 3, a skip at index 3 stays at 3 but still builds a new
    // instance, while with 29 a skip at 0 goes to 1.
    int index, levelMax;
    bool ready;
    Video video;
    int expected;       // level index afterwards
    bool reloaded;
  } cases[] = {
      {0, 29, true, Video::Finished, 1, true},
      {3, 3, true, Video::Finished, 3, true},  // on the last level the same level comes again
      {1, 29, true, Video::Failed, 1, false},
      {1, 29, true, Video::Skipped, 1, false},
      {1, 29, false, Video::Finished, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    // Three cases share index 1, so the trace needs the video's outcome as well to tell which one
    // failed.
    SCOPED_TRACE(static_cast<int>(c.video));
    StartGame(c.index);
    // Set after StartGame, since the scene it loads brings its own manager and a value set earlier
    // would not reach it.
    Manager()->LevelMax = c.levelMax;
    ads.calls.clear();
    ads.videoReady = c.ready;
    ads.video = c.video;
    engine::GameObject* before = LevelInstance();
    Tap(Hud()->SkipLevelBtn.Get());
    EXPECT_TRUE(Playing("tap_button"));
    // With no video ready, the request must not be made at all, so the Finished answer scripted
    // for that case is never given.
    EXPECT_EQ(ads.Count("video Game_Play_UI Skip_Level_Btn"), c.ready ? 1 : 0);
    Frames(3);
    EXPECT_EQ(PlayerDataPrefabs::CURRENT_LEVEL(), c.expected);
    EXPECT_EQ(LevelInstance() != before, c.reloaded);
    EXPECT_EQ(level::LevelRun::levelNumber(), c.expected + 1);
  }
}

TEST_F(GamePlayHud, AHintBoughtStaysOnItsLevelAcrossReloadsAndTheNextLevelOffersItAgain) {
  StartGame(1);
  ASSERT_TRUE(Hud()->HintBtn->gameObject().activeSelf());
  ads.video = Video::Failed;
  Tap(Hud()->HintBtn.Get());
  EXPECT_TRUE(Hud()->HintBtn->gameObject().activeSelf()) << "a failed video buys nothing";
  EXPECT_EQ(Manager()->levelShowHint, 0);

  ads.video = Video::Finished;
  Tap(Hud()->HintBtn.Get());
  // The count is two because the fake records a video before answering it, so the failed attempt
  // is still in the list.
  EXPECT_EQ(ads.Count("video Game_Play_UI Hint_Btn"), 2);
  EXPECT_FALSE(Hud()->HintBtn->gameObject().activeSelf());
  EXPECT_EQ(Manager()->levelShowHint, 1);

  Tap(Hud()->replayBtn.Get());
  Frames(3);
  EXPECT_FALSE(Hud()->HintBtn->gameObject().activeSelf()) << "the same level again";
  // Moves on without a win or a skip: the saved index is set first, then the manager sets up the
  // level it names. Index 2 is level number 3, which WaitForLevel expects.
  PlayerDataPrefabs::SetCURRENT_LEVEL(2);
  Manager()->InitThis();
  ASSERT_TRUE(WaitForLevel(3));
  EXPECT_TRUE(Hud()->HintBtn->gameObject().activeSelf());
}

// A win or a loss already decides the next level: the buttons that change the level do nothing,
// so a level is never skipped twice.
TEST_F(GamePlayHud, ReplaySkipAndHintDoNothingWhileAWinOrALossIsUnderWay) {
  enum class End { Win, Loss };
  for (End end : {End::Win, End::Loss}) {
    for (const char* button : {"replay", "skip", "hint"}) {
      SCOPED_TRACE(button);
      SCOPED_TRACE(end == End::Win ? "win" : "loss");
      StartGame(1);
      if (end == End::Win) Manager()->WinGame();
      else Manager()->MotorExplosion({0, 0, 0});
      ads.calls.clear();
      // Stops the retry clip among others, so that the Playing check below can only be answered by
      // this tap.
      ForgetSounds();
      engine::GameObject* before = LevelInstance();
      engine::Button* b = std::string(button) == "replay" ? Hud()->replayBtn.Get()
                          : std::string(button) == "skip" ? Hud()->SkipLevelBtn.Get()
                                                          : Hud()->HintBtn.Get();
      Tap(b);
      EXPECT_TRUE(ads.Requests().empty());
      EXPECT_FALSE(Playing("retry"));
      EXPECT_EQ(Manager()->levelShowHint, 0);
      // Long enough for either end window to open, and for a wrongly accepted tap to show its
      // effect on the level.
      Seconds(3.5f);
      EXPECT_EQ(LevelInstance(), before);
      // The win alone takes index 1 to 2; a skip that also counted would make it 3. A loss leaves
      // the index at 1.
      EXPECT_EQ(PlayerDataPrefabs::CURRENT_LEVEL(), end == End::Win ? 2 : 1);
      EXPECT_TRUE(IsOpen(end == End::Win ? ScreenIds::WinUI : ScreenIds::LoseUI));
    }
  }
}

TEST_F(GamePlayHud, ASkipVideoThatEndsAfterTheFlagDoesNotRaiseTheLevelAgain) {
  StartGame(1);
  // The video is watched while the bike reaches the flag: it pays out during the win.
  struct DuringWin : FakeAds {
    void ShowRewardVideo(const std::string& l, const std::string& b, std::function<void()> finish,
                         std::function<void()> f, std::function<void()> s) override {
      // The win starts after the tap was accepted but before the finish callback runs, so a check
      // made only at the tap could not stop a second raise.
      GamePlayManager::Instance()->WinGame();
      FakeAds::ShowRewardVideo(l, b, std::move(finish), std::move(f), std::move(s));
    }
  } late;
  // Takes the place of the fixture's fake for the tap only, as the level is already loaded. Its
  // defaults hold: a video is ready and finishes.
  screens::IScreenAds::Install(&late);
  Tap(Hud()->SkipLevelBtn.Get());
  Seconds(2);
  EXPECT_EQ(PlayerDataPrefabs::CURRENT_LEVEL(), 2) << "raised once, by the win";
  EXPECT_TRUE(IsOpen(ScreenIds::WinUI));
}

TEST_F(GamePlayHud, TheShopButtonSlidesInAtSetUpAndOutWhenTheBikeDrives) {
  StartGame(1);
  engine::Transform& shop = Hud()->shopBtn->transform();
  Seconds(1.1f);
  EXPECT_FLOAT_EQ(shop.localPosition().x, GamePlayUI::kShopShownX);
  Manager()->motor->Run();
  // Half a second catches the slide midway, strictly between its two places; a button that jumped
  // would fail here. The 0.6 s that follow bring the total to 1.1 s, by when it must have arrived.
  Seconds(0.5f);
  EXPECT_GT(shop.localPosition().x, GamePlayUI::kShopHiddenX);
  EXPECT_LT(shop.localPosition().x, GamePlayUI::kShopShownX);
  Seconds(0.6f);
  EXPECT_FLOAT_EQ(shop.localPosition().x, GamePlayUI::kShopHiddenX);
  // The button is hidden by its position alone and stays active.
  EXPECT_TRUE(shop.gameObject().activeSelf());
}

// The slide's places are measured from the window's left edge: in 9:16 they are -455.5 and -788
// from the centre, and in a wide or a narrow window the shown button sits at the edge as the
// settings button does, and the hidden one is off screen.
TEST_F(GamePlayHud, TheShopButtonSlidesToTheLeftEdgeAndOffItInEveryWindowShape) {
  testsupport::ScreenSize screen;
  for (auto [w, h] : {std::pair{540, 960}, std::pair{900, 500}, std::pair{300, 700}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    screen.Set(w, h);
    // The window is sized first, so that the slide at set-up is measured for this shape.
    StartGame(1);
    Seconds(1.1f);
    // Takes the lower-left and upper-right corners of the element's rectangle through canvas space
    // and returns its left and right edges in screen pixels, so that elements with different
    // anchors can be compared.
    auto edges = [](const engine::Component& c) {
      auto* rt = c.GetComponent<engine::RectTransform>();
      const engine::Vector3 lo = rt->toCanvas() * engine::Vector3(rt->rectMin(), 1);
      const engine::Vector3 hi = rt->toCanvas() * engine::Vector3(rt->rectMax(), 1);
      return std::pair{engine::CanvasToScreen({lo.x, lo.y}).x, engine::CanvasToScreen({hi.x, hi.y}).x};
    };
    // Cross-multiplying tests for 9:16 without rounding: 540 * 16 = 960 * 9 = 8640. The constants
    // hold for that shape; at 900 x 500 the canvas is 3456 wide and its left edge lies at -1728,
    // so -455.5 would be far inside.
    if (w * 16 == h * 9) {
      EXPECT_FLOAT_EQ(Hud()->shopBtn->transform().localPosition().x, GamePlayUI::kShopShownX);
    }
    EXPECT_NEAR(edges(*Hud()->shopBtn).first, edges(*Hud()->settingBtn).first, 0.5f) << "at the left edge";
    Manager()->motor->Run();
    Seconds(1.1f);
    if (w * 16 == h * 9) {
      EXPECT_FLOAT_EQ(Hud()->shopBtn->transform().localPosition().x, GamePlayUI::kShopHiddenX);
    }
    // The right edge must be below zero, which puts the whole button past the window's left side.
    EXPECT_LT(edges(*Hud()->shopBtn).second, 0) << "off screen";
  }
}

TEST_F(GamePlayHud, TheShopButtonAsksAnInterstitialAndOpensTheShopInTheSameClick) {
  StartGame(0);
  // Tap aims at where the button is drawn at that moment, so the slide has to be over first.
  Seconds(1.1f);
  Tap(Hud()->shopBtn.Get());
  EXPECT_TRUE(Playing("tap_button"));
  // The shop's first request; its tab control asks for one more as it is enabled.
  EXPECT_EQ(ads.Requests(), (std::vector<std::string>{"interstitial Game_Play_UI Shop_Btn",
                                                      "interstitial skin_character_window "}));
  // The window is open without further frames because the fake runs the interstitial's callback
  // inside the call.
  EXPECT_TRUE(IsOpen(ScreenIds::ShopWindow));
}

TEST_F(GamePlayHud, TheSettingsButtonOpensTheSettingsWindow) {
  StartGame(0);
  Tap(Hud()->settingBtn.Get());
  EXPECT_TRUE(Playing("tap_button"));
  EXPECT_TRUE(IsOpen(ScreenIds::SettingUI));
}

TEST_F(GamePlayHud, TheBarHidesWhenAnEndWindowOpensAndComesBackWithTheNextLevel) {
  StartGame(0);
  // Held across the retry, so the test relies on the HUD outliving the level that is replaced.
  engine::GameObject& bar = Hud()->levelUI->transform().parent()->gameObject();
  Manager()->MotorExplosion({0, 0, 0});
  Seconds(3.1f);
  EXPECT_FALSE(bar.activeSelf());
  EXPECT_TRUE(IsOpen(ScreenIds::LoseUI));
  Lose()->Retry();
  ASSERT_TRUE(WaitForLevel(1));
  // The retried level is number 1 again, so WaitForLevel may return without stepping a frame;
  // these two let the reload reach the bar.
  Frames(2);
  EXPECT_TRUE(bar.activeSelf());
}

}  // namespace
