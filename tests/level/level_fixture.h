/*
 * Puts the level flow under a test's control. SetUp clears the runtime and installs one recorder
 * as both the screens and the services, MakeManager stores a level index and assembles the scene
 * around it, and Frames or Seconds then move loads, delays and physics forward. Time stands still
 * between those calls, so a test can look at a state before a load arrives. The content root, time
 * scale and installed interfaces are global, so TearDown puts them back for the next test.
 */
#pragma once
// A game scene built in code on the small levels of tests/level/content: a camera, the level
// manager with its effects, and a bare bike; the screens and services are fakes that record calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/player_prefabs.h"
#include "level/game_play_manager.h"
#include "level/level_controller.h"
#include "level/level_screens.h"
#include "level/level_services.h"
#include "level/moto_controller.h"
#include "platform/physics/box_collider2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/render/camera.h"
#include "platform/runtime/content.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/time.h"
#include "platform/store/temp_data_folder.h"

namespace leveltest {

// Every call of the level flow to the screens and services, in order.
class Recorder : public level::ILevelScreens, public level::ILevelServices {
 public:
  // Both interfaces write to this one list, so a test can check the order between a screen call
  // and a service call.
  std::vector<std::string> calls;
  void ShowGamePlayUI(int n) override { calls.push_back("ShowGamePlayUI " + std::to_string(n)); }
  void OpenWinUI() override { calls.push_back("OpenWinUI"); }
  void OpenLoseUI() override { calls.push_back("OpenLoseUI"); }
  void ShowShopButton() override { calls.push_back("ShowShopButton"); }
  void HideShopButton() override { calls.push_back("HideShopButton"); }
  void HideUI() override { calls.push_back("HideUI"); }
  // The event name and number become one entry: "level_start" with 2 gives "level_start 2".
  // LevelFailed writes the same form although it is a method of its own.
  void EventLevelCheck(const std::string& e, int n) override { calls.push_back(e + " " + std::to_string(n)); }
  void LevelFailed(int n) override { calls.push_back("level_failed " + std::to_string(n)); }
  void LoadBannerAds() override { calls.push_back("LoadBannerAds"); }
  // Compares whole entries, number included, so "level_failed" alone would not match "level_failed
  // 1".
  int Count(const std::string& call) const {
    int c = 0;
    for (auto& s : calls) c += s == call;
    return c;
  }
};

class LevelTest : public ::testing::Test {
 protected:
  testsupport::TempDataFolder data;
  Recorder rec;
  GamePlayManager* manager = nullptr;
  engine::GameObject* cameraObject = nullptr;

  void SetUp() override {
    engine::Resources::SetContentRoot(INKBIKE_LEVEL_TEST_CONTENT);
    engine::Resources::UnloadAll();
    engine::Runtime::Get().Reset();
    // The scale is global, and a test that stops at a failed ASSERT may skip its own line that
    // restores it.
    engine::Time::SetTimeScale(1);
    level::ILevelScreens::Install(&rec);
    level::ILevelServices::Install(&rec);
  }
  void TearDown() override {
    // The scene goes first, while the recorder is still installed to take calls from objects being
    // torn down. The recorder is a member and dies with the test, so both pointers are cleared
    // right after.
    engine::Runtime::Get().Reset();
    level::ILevelScreens::Install(nullptr);
    level::ILevelServices::Install(nullptr);
    engine::Time::SetTimeScale(1);
    engine::Resources::SetContentRoot(INKBIKE_CONTENT_DIR);
    engine::Resources::UnloadAll();
  }

  // The manager at level index `index`, not yet enabled unless `enable`.
  GamePlayManager* MakeManager(int index = 0, int levelMax = 1, bool enable = true) {
    // Has to be stored before the manager is enabled, because enabling is what starts the load of
    // the stored level.
    PlayerDataPrefabs::SetCURRENT_LEVEL(index);
    cameraObject = engine::GameObject::Create("Main Camera");
    cameraObject->tag = "MainCamera";
    cameraObject->AddComponent<engine::Camera>();
    auto* root = engine::GameObject::Create("LevelPlay");
    // Kept inactive while the fields are filled in, so the manager's first enable finds its
    // effects, bike and parent in place. With enable false, the caller can change more before
    // activating it.
    root->SetActive(false);
    manager = root->AddComponent<GamePlayManager>();
    manager->LevelMax = levelMax;
    manager->Enviroment = &engine::GameObject::Create("Enviroment", &root->transform())->transform();
    auto* flag = engine::GameObject::Create("FxFlag", &root->transform());
    flag->SetActive(false);
    manager->FxFlag = &flag->transform();
    auto* boom = engine::GameObject::Create("FxExplosion", &root->transform());
    boom->SetActive(false);
    manager->FxExplosion = &boom->transform();
    auto* bike = engine::GameObject::Create("Bike", &root->transform());
    bike->tag = "Player";
    bike->AddComponent<engine::Rigidbody2D>();
    bike->AddComponent<engine::BoxCollider2D>();
    manager->motor = bike->AddComponent<MotoController>();
    if (enable) root->SetActive(true);
    return manager;
  }

  static void Frames(int n) { engine::Runtime::Get().StepFrames(n); }
  // Real seconds at 60 frames per second.
  static void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }

  LevelController* Current() const {
    // Null until the first load has arrived, which takes a frame or more after MakeManager.
    return manager->CurrentMapLevel ? manager->CurrentMapLevel->GetComponent<LevelController>() : nullptr;
  }
  // Level instances alive in the scene, shown or hidden.
  static int LevelInstances() {
    int n = 0;
    // An object marked as destroyed can still be listed, so it is skipped. Hidden levels do count,
    // which exposes a leftover that cannot be seen on screen.
    for (auto* go : engine::AllGameObjects())
      if (!go->IsDestroyed() && go->GetComponent<LevelController>()) n++;
    return n;
  }
};

}  // namespace leveltest
