/*
 * Pins down how GameManager starts up, saves the player's record and keeps track of selected
 * tiles. Most tests begin with StartManager(), which creates the manager, loads the record and
 * then runs a frame, and go on to compare the record in memory with the stored one. Restart() and
 * ObscuredPrefs::Reload() make the store read its files again, so a value that was never written
 * cannot pass for saved. The selection tests use Cell to log calls, since some selections happen
 * at once and others a frame later.
 */
#include <gtest/gtest.h>

#include "core/game_manager.h"
#include "core/utility_game.h"
#include "core_fixture.h"
#include "platform/device/application.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/log.h"
#include "platform/store/json_utility.h"

using namespace engine;

namespace {

// Every selection call of any cell, by cell name: kept outside the cells so that a call that
// reached a destroyed cell would still show.
std::vector<std::string> g_selections;

class Cell : public Component, public SelectableCell {
  ENGINE_COMPONENT(Cell)
 public:
  std::vector<bool> calls;
  std::string id = "cell";
  void SetSelected(bool s) override {
    calls.push_back(s);
    // "+" stands for selected and "-" for deselected, so "doomed+", "doomed-" reads as a selection
    // followed by a deselection.
    g_selections.push_back(id + (s ? "+" : "-"));
  }
};
ENGINE_DEFINE_COMPONENT(Cell, engine::Component)

class GameManagerTest : public coretest::CoreTest {
 protected:
  // The manager as start-up makes it: created, record loaded, then started by the next frame.
  GameManager* StartManager() {
    GameManager* gm = GameManager::Instance();
    gm->LoadPlayerCreated();
    Frames(1);
    return gm;
  }
  // Reads the record through the store as it is now loaded; a test that wants to know what reached
  // the file calls ObscuredPrefs::Reload() first.
  static DataCreatePlayer Stored() {
    return JsonUtility::FromJson<DataCreatePlayer>(ObscuredPrefs::GetString(UtilityGame::DataCreatePlayerObscured));
  }
};

TEST(GameManagerSegment, SegmentIdFromVersion) {
  struct Case {
    const char* version;
    // The id is the version's digits without dots, times ten, plus the segment: "1.2.3" with 2
    // gives 123 * 10 + 2 = 1232. A version that is no number, or one too large such as 9999999999,
    // counts as 0, so only the segment is left.
    int32_t id;
    int32_t expected;
  } cases[] = {{"1.2.3", 0, 1230}, {"1.2.3", 2, 1232}, {"1.2.4", 1, 1241}, {"beta", 2, 2}, {"99.999.999.99", 1, 1}};
  for (const Case& c : cases) EXPECT_EQ(GameManager::GetSegmentId(c.id, c.version), c.expected) << c.version;
}

TEST_F(GameManagerTest, NewPlayerGetsSegmentSavedOnceSameVersionKeepsIt) {
  LogCapture log;
  coretest::FakeReporter reporter;
  // Set to another value first, so that the 60 checked below can only come from the manager's
  // start.
  Application::SetTargetFrameRate(-1);
  GameManager* gm = StartManager();
  int32_t s = gm->dataCreatePlayer->Segment;
  // The draw is random, so only its range can be checked: segments 1 to 3 of the running version.
  EXPECT_GE(s, GameManager::GetSegmentId(1));
  EXPECT_LE(s, GameManager::GetSegmentId(3));
  EXPECT_EQ(Stored().Segment, s) << "the new segment is saved at once";
  EXPECT_EQ(log.Count(LogLevel::Info, "Random test segment, result: " + std::to_string(s)), 1);
  EXPECT_EQ(Application::targetFrameRate(), 60);
  EXPECT_EQ(gm->gameObject().name, "(singleton) GameManager");
  EXPECT_EQ(reporter.reports, (std::vector<std::string>{"test_segment=" + std::to_string(s)}));

  Restart();
  log.Clear();
  reporter.reports.clear();
  Application::SetTargetFrameRate(-1);
  // Restart() emptied the runtime, so the old pointer must not be used again; a new manager loads
  // the saved record.
  gm = StartManager();
  EXPECT_EQ(gm->dataCreatePlayer->Segment, s);
  EXPECT_EQ(log.Count(LogLevel::Info, "Random test segment"), 0);
  EXPECT_TRUE(reporter.reports.empty());
  EXPECT_EQ(Application::targetFrameRate(), 60);
}

TEST_F(GameManagerTest, LoadedRecordIsHandedToTheResourcesBinder) {
  DataCreatePlayer stored;
  stored.Segment = 77;
  UtilityGame::SaveUserData(stored);
  GameManager* gm = GameManager::Instance();
  int32_t seen = -1;
  // The binder runs inside LoadPlayerCreated() and reads the record through Instance(), so the
  // record must be in place before the binder is called; -1 would mean it never ran.
  GameManager::SetResourcesBinder([&] { seen = GameManager::Instance()->dataCreatePlayer->Segment; });
  gm->LoadPlayerCreated();
  // The binder is static and refers to the local `seen`, so it has to be taken out before the test
  // ends.
  GameManager::SetResourcesBinder(nullptr);
  EXPECT_EQ(seen, 77);
  gm->LoadPlayerCreated();  // with no binder the record still loads
  EXPECT_EQ(gm->dataCreatePlayer->Segment, 77);
}

TEST_F(GameManagerTest, SegmentOfAnOlderVersionIsDrawnAgain) {
  DataCreatePlayer old;
  // One below the running version's lowest id: for "1.2.3" that would be 1229, under the 1230
  // where its range begins.
  old.Segment = GameManager::GetSegmentId(0) - 1;
  UtilityGame::SaveUserData(old);
  GameManager* gm = StartManager();
  EXPECT_GT(gm->dataCreatePlayer->Segment, GameManager::GetSegmentId(0));
}

TEST_F(GameManagerTest, PauseSavesResumeDoesNotQuitSaves) {
  GameManager* gm = StartManager();
  gm->dataCreatePlayer->numberAds = 3;
  // False means resume. The reload then drops what was only in memory, and the stored 0 shows that
  // resuming wrote nothing.
  Runtime::Get().NotifyPause(false);
  ObscuredPrefs::Reload();
  EXPECT_EQ(Stored().numberAds, 0);
  Runtime::Get().NotifyPause(true);
  ObscuredPrefs::Reload();
  EXPECT_EQ(Stored().numberAds, 3);
  gm->dataCreatePlayer->numberAds = 4;
  Runtime::Get().NotifyQuit();
  ObscuredPrefs::Reload();
  EXPECT_EQ(Stored().numberAds, 4);
}

TEST_F(GameManagerTest, SelectionRegistry) {
  GameManager* gm = StartManager();
  auto* a = GameObject::Create("a")->AddComponent<Cell>();
  auto* b = GameObject::Create("b")->AddComponent<Cell>();

  gm->UpdateSelectedData("shop", "skin", a);
  // Nothing was selected under this key before, so the first cell is selected at once, with no
  // frame in between.
  EXPECT_EQ(a->calls, (std::vector<bool>{true}));
  gm->UpdateSelectedData("shop", "trail", nullptr);  // records the absent tile, selects nothing
  EXPECT_TRUE(gm->selectedDict["shop"].count("trail"));

  gm->UpdateSelectedData("shop", "skin", b);
  // A change of tile has two halves: the old one is deselected within the call, the new one
  // selected in the next frame.
  EXPECT_EQ(a->calls, (std::vector<bool>{true, false}));
  EXPECT_TRUE(b->calls.empty()) << "selected a frame later";
  Frames(1);
  EXPECT_EQ(b->calls, (std::vector<bool>{true}));

  // The same tile again: deselected at once, selected again a frame later.
  gm->UpdateSelectedData("shop", "skin", b);
  EXPECT_EQ(b->calls, (std::vector<bool>{true, false}));
  Frames(1);
  EXPECT_EQ(b->calls, (std::vector<bool>{true, false, true}));

  // Null keeps the recorded tile, after deselecting it.
  gm->UpdateSelectedData("shop", "skin", nullptr);
  EXPECT_EQ(b->calls.back(), false);
  EXPECT_EQ(gm->selectedDict["shop"]["skin"].Get(), b);
}

TEST_F(GameManagerTest, DeferredSelectionSkipsACellDestroyedMeanwhile) {
  GameManager* gm = StartManager();
  auto* a = GameObject::Create("a")->AddComponent<Cell>();
  a->id = "doomed";
  g_selections.clear();
  gm->UpdateSelectedData("shop", "skin", a);
  // The repeated call deselects the cell at once and leaves a selection waiting for the next
  // frame, which is the one that must find the cell gone.
  gm->UpdateSelectedData("shop", "skin", a);
  DestroyImmediate(&a->gameObject());  // gone before the deferred selection runs
  Frames(2);
  EXPECT_EQ(g_selections, (std::vector<std::string>{"doomed+", "doomed-"})) << "no call after the cell was gone";
}

TEST_F(GameManagerTest, CheatTurnsOnTestModeAndReporter) {
  GameManager* gm = StartManager();
  GameObject* reporter = GameObject::Create("reporter");
  // Switched off first, so that finding it active later proves SetCheat() turned it on.
  reporter->SetActive(false);
  gm->reporter = reporter;
  gm->SetCheat();
  EXPECT_TRUE(gm->isTest);
  EXPECT_TRUE(reporter->activeSelf());
}

TEST_F(GameManagerTest, InitChangesNothingAndTheGameIsNeverInAnEditor) {
  GameManager* gm = StartManager();
  // Compared as JSON text, which covers all the serialized fields at once instead of a chosen few.
  const std::string record = JsonUtility::ToJson(*gm->dataCreatePlayer);
  const std::string stored = ObscuredPrefs::GetString(UtilityGame::DataCreatePlayerObscured);
  gm->Init();
  Frames(1);
  EXPECT_EQ(JsonUtility::ToJson(*gm->dataCreatePlayer), record);
  EXPECT_EQ(ObscuredPrefs::GetString(UtilityGame::DataCreatePlayerObscured), stored);
  EXPECT_FALSE(gm->isTest);
  EXPECT_FALSE(gm->IsEditor());
}

}  // namespace
