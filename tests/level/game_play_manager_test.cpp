// The level flow: loads and preloads, the win and loss flows, vibration and the hint.
#include <gmock/gmock.h>

#include "level/level_run.h"
#include "level_fixture.h"
#include "platform/device/application.h"
#include "platform/device/vibration.h"
#include "platform/runtime/log.h"
#include "platform/runtime/transform.h"

using engine::Vector3;
using leveltest::LevelTest;
using ::testing::ElementsAre;

namespace {

// Adds nothing to LevelTest; it only gives these cases a suite name of their own. The manager, the
// call recorder and the stepping helpers used below come from the fixture.
class ManagerTest : public LevelTest {};

TEST_F(ManagerTest, FirstEnableSetsUpTheStoredLevelLikeTheGame) {
  MakeManager(1);
  EXPECT_EQ(manager->CurrentMapLevel, nullptr) << "the template arrives in a later frame";
  Frames(2);
  LevelController* level = Current();
  ASSERT_NE(level, nullptr);
  // The stored index counts from zero and the level names from one, so index 1 is Level2, and the
  // recorded calls and levelNumber() also say 2.
  EXPECT_EQ(manager->CurrentMapLevel->name, "Level2(Clone)");
  EXPECT_EQ(manager->CurrentMapLevel->transform().parent(), manager->Enviroment.Get());
  // Camera at the level's pose, bike 0.03 above its start with no rotation, flag effect at the flag.
  engine::Transform& cam = cameraObject->transform();
  EXPECT_EQ(cam.position(), Vector3(2, 2, -10));
  EXPECT_NEAR(cam.eulerAngles().z, 5, 1e-3);
  engine::Transform& bike = manager->motor->transform();
  EXPECT_NEAR(bike.position().y, level->posStartMotor->position().y + 0.03f, 1e-5);
  EXPECT_EQ(bike.position().x, level->posStartMotor->position().x);
  EXPECT_EQ(bike.localEulerAngles(), Vector3(0));
  EXPECT_EQ(manager->FxFlag->position(), level->flagObject->position());
  EXPECT_FALSE(manager->FxExplosion->gameObject().activeSelf());
  // ElementsAre checks the order as well as the calls, so a call added, dropped or moved during
  // set-up fails here.
  EXPECT_THAT(rec.calls, ElementsAre("ShowGamePlayUI 2", "level_start 2", "ShowShopButton", "LoadBannerAds"));
  EXPECT_EQ(level::LevelRun::levelNumber(), 2);
}

TEST_F(ManagerTest, LoadsAndPreloadsRefusedWhileAWinOrALossIsUnderWay) {
  struct Case {
    bool checkWin, explosion;
  } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "CheckWin " << c.checkWin << " Explosion " << c.explosion);
    // MakeManager builds a new manager for each case, so the runtime is reset and the recorded
    // calls dropped before it.
    engine::Runtime::Get().Reset();
    rec.calls.clear();
    MakeManager(0);
    Frames(2);
    engine::GameObject* first = manager->CurrentMapLevel.Get();
    // Setting the flags directly tries the guard alone, without the delayed flows that WinGame and
    // MotorExplosion start, and allows the case where both are set.
    manager->CheckWin = c.checkWin;
    manager->Explosion = c.explosion;
    const bool refused = c.checkWin || c.explosion;

    manager->InitThis();  // replay
    Frames(3);
    // A load that goes through puts a new object in CurrentMapLevel, so keeping the same pointer
    // is the sign of a refusal.
    EXPECT_EQ(manager->CurrentMapLevel.Get() == first, refused) << "replay";

    // Read again because an allowed replay has just replaced `first`.
    engine::GameObject* before = manager->CurrentMapLevel.Get();
    manager->PreloadThis();  // the win window's preload is never refused
    Frames(2);
    EXPECT_TRUE(manager->DonePreLoadLevel());
    ASSERT_NE(manager->PreLoadedLevel(), nullptr);

    manager->InitPreLoadedThis();  // continue
    Frames(3);
    EXPECT_EQ(manager->CurrentMapLevel.Get() == before, refused) << "continue";
    if (!refused) {
      EXPECT_EQ(manager->CurrentMapLevel->transform().parent(), nullptr) << "a preloaded level sits at the root";
    }
    // One level instance is left both when the continue was refused and when it swapped the level.
    EXPECT_EQ(LevelInstances(), 1);
  }
}

TEST_F(ManagerTest, ContinueBeforeThePreloadIsDoneFallsBackToTheNormalLoad) {
  MakeManager(0);
  Frames(2);
  engine::LogCapture log;
  manager->PreloadThis();
  // No frame runs between the two calls, so the preload cannot have finished when the continue
  // starts.
  manager->InitPreLoadedThis();
  manager->SetDonePreLoadLevel(false);
  Frames(4);
  EXPECT_TRUE(log.Contains("Normal Load"));
  // The parent shows which path was taken: a normal load puts the level under Enviroment, while a
  // preloaded one sits at the root.
  EXPECT_EQ(manager->CurrentMapLevel->transform().parent(), manager->Enviroment.Get());
}

TEST_F(ManagerTest, OverlappingLoadsSettleOnOneLevel) {
  MakeManager(0);
  Frames(2);
  struct Step {
    const char* what;
    // The lambdas capture nothing, so they convert to a plain function pointer and take the
    // manager as their argument.
    void (*start)(GamePlayManager*);
  } overlaps[] = {
      {"two replays in one frame", [](GamePlayManager* m) { m->InitThis(); m->InitThis(); }},
      {"replay, then a replay a frame later",
       [](GamePlayManager* m) {
         m->InitThis();
         Frames(1);
         m->InitThis();
       }},
      {"continue while a replay loads",
       [](GamePlayManager* m) {
         m->PreloadThis();
         // Two frames let the preload finish, so the continue has a level ready while the replay
         // started just before it is still waiting for its template.
         Frames(2);
         m->InitThis();
         m->InitPreLoadedThis();
       }},
  };
  for (const Step& s : overlaps) {
    SCOPED_TRACE(s.what);
    engine::Resources::UnloadAll();  // a cached template would arrive at once, with no overlap
    s.start(manager);
    Frames(6);
    // Whichever load wins, the other must leave nothing behind: one instance in all, and it is the
    // current, active one.
    EXPECT_EQ(LevelInstances(), 1);
    ASSERT_TRUE(manager->CurrentMapLevel);
    EXPECT_TRUE(manager->CurrentMapLevel->activeSelf());
  }
}

TEST_F(ManagerTest, AMissingOrBrokenLevelIsLoggedAndTheCurrentLevelStays) {
  MakeManager(0, 10);
  Frames(2);
  engine::GameObject* current = manager->CurrentMapLevel.Get();
  // Index 40 is past the four levels of this content: it is read as the last one, the broken Level4.
  for (int index : {2, 3, 40}) {
    SCOPED_TRACE(index);
    engine::LogCapture log;
    PlayerDataPrefabs::SetCURRENT_LEVEL(index);
    manager->InitThis();
    Frames(3);
    // The expected name comes from the capped index plus one: 2 gives Level3, 3 gives Level4, and
    // 40 is capped to 3 and gives Level4 again.
    EXPECT_TRUE(log.Contains("Levels/Level" + std::to_string(std::min(index, 3) + 1)));
    EXPECT_EQ(manager->CurrentMapLevel.Get(), current);
    EXPECT_TRUE(current->activeSelf());
    EXPECT_EQ(LevelInstances(), 1);

    manager->PreloadThis();
    Frames(2);
    // A failed preload still counts as done, but with a null level. Done therefore means that
    // loading has ended, not that there is a level to show.
    EXPECT_TRUE(manager->DonePreLoadLevel());
    EXPECT_EQ(manager->PreLoadedLevel(), nullptr);
    // Continuing with nothing preloaded must also end with the current level kept.
    manager->InitPreLoadedThis();
    Frames(4);
    EXPECT_EQ(manager->CurrentMapLevel.Get(), current);
  }
}

TEST_F(ManagerTest, WinFlowRaisesTheLevelAfterOneAndAHalfRealSeconds) {
  // With LevelMax 1, index 0 is raised to 1, and index 1 is already at the cap and stays there.
  struct Case {
    int index, levelMax, after;
  } cases[] = {{0, 1, 1}, {1, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    engine::Runtime::Get().Reset();
    rec.calls.clear();
    MakeManager(c.index, c.levelMax);
    Frames(2);
    // Drops the calls made during set-up, so that the lists below hold just those of the win flow.
    rec.calls.clear();
    engine::Time::SetTimeScale(0);  // the delay runs on real time
    manager->WinGame();
    EXPECT_TRUE(manager->CheckWin);
    EXPECT_TRUE(manager->FxFlag->gameObject().activeSelf());
    EXPECT_FALSE(Current()->gameObjectHide->activeSelf());
    // The event is sent at once with the number of the level just won, before the stored index
    // changes.
    EXPECT_THAT(rec.calls, ElementsAre("level_passed " + std::to_string(c.index + 1)));
    // The two waits lie on either side of the delay: at 1.4 seconds the index is unchanged, and at
    // 1.6 it has been raised.
    Seconds(1.4f);
    EXPECT_EQ(PlayerDataPrefabs::CURRENT_LEVEL(), c.index);
    Seconds(0.2f);
    EXPECT_EQ(PlayerDataPrefabs::CURRENT_LEVEL(), c.after) << "capped at LevelMax";
    EXPECT_FALSE(manager->CheckWin);
    EXPECT_FALSE(manager->motor->gameObject().activeSelf());
    EXPECT_FALSE(manager->FxFlag->gameObject().activeSelf());
    EXPECT_THAT(rec.calls, ElementsAre("level_passed " + std::to_string(c.index + 1), "HideUI", "OpenWinUI"));
    // The scale is static state of Time, so it is put back before the next case sets up its level.
    engine::Time::SetTimeScale(1);
  }
}

TEST_F(ManagerTest, CrashFlowsWithAndWithoutAWinUnderWay) {
  for (bool won : {false, true}) {
    SCOPED_TRACE(won ? "after the flag" : "before the flag");
    engine::Runtime::Get().Reset();
    MakeManager(0);
    Frames(2);
    rec.calls.clear();
    if (won) manager->WinGame();
    manager->MotorExplosion(Vector3(1, 2, 0));
    EXPECT_TRUE(manager->FxExplosion->gameObject().activeSelf());
    EXPECT_EQ(manager->FxExplosion->position(), Vector3(1, 2, 0));
    // A crash after the flag still shows the explosion but does not count as a loss: Explosion
    // stays false, no level_failed is sent, and the outcome remains Win.
    EXPECT_EQ(manager->Explosion, !won);
    EXPECT_EQ(rec.Count("level_failed 1"), won ? 0 : 1);
    EXPECT_EQ(level::LevelRun::outcome(), won ? level::LevelOutcome::Win : level::LevelOutcome::Lose);
    manager->InitThis();  // a replay press during the delay does nothing
    // Long enough for either delayed flow to end, so exactly one of the two result windows must
    // have been opened by now.
    Seconds(3.1f);
    // A replay that got through would have recorded this call, as set-up does.
    EXPECT_EQ(rec.Count("ShowGamePlayUI 1"), 0);
    EXPECT_EQ(rec.Count("OpenWinUI"), won ? 1 : 0);
    EXPECT_EQ(rec.Count("OpenLoseUI"), won ? 0 : 1);
    EXPECT_FALSE(manager->Explosion);
  }
}

TEST_F(ManagerTest, VibrationFollowsTheSwitchAtEachCall) {
  MakeManager(0);
  manager->inputPattern = "0, 50,100";
  engine::Vibration::ClearRecord();
  PlayerDataPrefabs::SetVIBRATE(false);
  manager->VibrateDraw();
  manager->CancelVibrate();
  // With the platform set to Android, the empty record below can be put down to the switch and not
  // to the desktop, where Vibrate makes no one-shot.
  engine::Application::SetPlatformForTests(engine::RuntimePlatform::Android);
  manager->Vibrate();
  EXPECT_TRUE(engine::Vibration::Record().empty());

  PlayerDataPrefabs::SetVIBRATE(true);
  manager->Vibrate();
  manager->VibrateDraw();
  manager->CancelVibrate();
  engine::Application::ResetPlatformForTests();
  manager->Vibrate();  // desktop: no one-shot
  const auto& r = engine::Vibration::Record();
  // Three entries for four calls: the last Vibrate, made after the platform was reset, adds none.
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].kind, engine::VibrationCall::Kind::OneShot);
  EXPECT_EQ(r[0].milliseconds, 100);
  EXPECT_EQ(r[1].kind, engine::VibrationCall::Kind::Pattern);
  EXPECT_THAT(r[1].pattern, ElementsAre(0, 50, 100));
  // On Android a repeat of 0 plays the pattern again from its first entry until it is cancelled,
  // which is why CancelVibrate goes with VibrateDraw. Here that is no wait, 50 ms on, 100 ms off,
  // and so on.
  EXPECT_EQ(r[1].repeat, 0);
  EXPECT_EQ(r[2].kind, engine::VibrationCall::Kind::Cancel);
}

TEST(VibrationPattern, SpacesAreIgnoredAndBadPiecesSkippedWithALogLine) {
  // `logged` is the number of pieces skipped. Spaces go even from inside a number, so "5 0" reads
  // as 50, while "1e3" is not taken as an integer and is skipped like "fast".
  struct Case {
    std::string text;
    std::vector<int64_t> pattern;
    int logged;
  } cases[] = {
      {"0, 50, 100", {0, 50, 100}, 0},
      {"0,50,100", {0, 50, 100}, 0},
      {" 0 ,  5 0 ", {0, 50}, 0},
      {"0,,100", {0, 100}, 1},
      {"fast, 20, 1e3", {20}, 2},
      {"", {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    engine::LogCapture log;
    // ParsePattern is static, so this test needs neither a manager nor the level fixture.
    EXPECT_EQ(GamePlayManager::ParsePattern(c.text), c.pattern);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "vibration pattern"), c.logged);
  }
}

TEST_F(ManagerTest, HintShowsOnTheLevelWhoseHintWasBoughtUntilAnotherIsBought) {
  MakeManager(0, 5);
  Frames(2);
  EXPECT_TRUE(Current()->tutLevelObject->activeSelf()) << "the first level shows its hint for free";
  PlayerDataPrefabs::SetCURRENT_LEVEL(1);
  manager->InitThis();
  Frames(3);
  EXPECT_FALSE(Current()->tutLevelObject->activeSelf());
  manager->ShowHintLevel();
  // What is remembered is the level's index, not its number: the hint was bought on index 1, which
  // is Level2.
  EXPECT_EQ(manager->levelShowHint, 1);
  EXPECT_TRUE(Current()->tutLevelObject->activeSelf());
  manager->InitThis();  // a replay keeps it
  Frames(3);
  EXPECT_TRUE(Current()->tutLevelObject->activeSelf());
  PlayerDataPrefabs::SetCURRENT_LEVEL(0);
  manager->InitThis();
  Frames(3);
  // A single index is kept, so buying the hint on index 1 also ends the free hint of the first
  // level.
  EXPECT_FALSE(Current()->tutLevelObject->activeSelf());
}

}  // namespace
