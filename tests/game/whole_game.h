#pragma once
// The whole game started as the binary starts it (the ad layer's start-up hooks, then the loading
// scene), driven headless by pointer presses where things are drawn, with the real ad stand-ins.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ads/ads_startup.h"
#include "level/game_play_manager.h"
#include "level/level_run.h"
#include "platform/input/input.h"
#include "platform/runtime/content.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene.h"
#include "platform/runtime/time.h"
#include "platform/runtime/transform.h"
#include "platform/sdk/ad_overlay.h"
#include "platform/sdk/sdk_script.h"
#include "platform/store/temp_data_folder.h"
#include "platform/ui/element.h"
#include "platform/ui/screen_frame.h"
#include "screens/game_play_ui.h"
#include "screens/shop_window.h"
#include "screens/ui_controller.h"

namespace gametest {

class WholeGame : public ::testing::Test {
 protected:
  testsupport::TempDataFolder data;

  void SetUp() override {
    engine::Resources::SetContentRoot(INKBIKE_CONTENT_DIR);
    engine::Runtime::Get().Reset();
    engine::Resources::SetDeterministicAsync(true);
    engine::Input::ClearScript();
    engine::Time::SetTimeScale(1);
  }
  void TearDown() override {
    engine::Runtime::Get().Reset();
    engine::sdk::SdkScript::Reload();
  }

  static void Frames(int n) { engine::Runtime::Get().StepFrames(n); }
  // Frames until `done` holds, at most `limit`; whether it came to hold.
  static bool FramesUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; i++) {
      if (done()) return true;
      Frames(1);
    }
    return done();
  }
  // The middle of a UI element, in screen pixels.
  static engine::Vector2 MiddleOf(const engine::Component& element) {
    auto* rt = element.GetComponent<engine::RectTransform>();
    const glm::vec3 canvas = rt->toCanvas() * glm::vec3((rt->rectMin() + rt->rectMax()) * 0.5f, 1);
    return engine::CanvasToScreen({canvas.x, canvas.y});
  }
  // A press and release at a point, as a finger would make it.
  static void TapAt(engine::Vector2 screen) {
    engine::Input::InjectPointer(engine::PointerAction::Down, screen);
    Frames(2);
    engine::Input::InjectPointer(engine::PointerAction::Up, screen);
    Frames(2);
  }
  static void Tap(engine::Component& element) {
    ASSERT_NE(element.GetComponent<engine::RectTransform>(), nullptr);
    TapAt(MiddleOf(element));
  }
  static ShopWindow* Shop() {
    engine::UIFrame* f = UIController::Instance() ? UIController::Instance()->UiFrame.Get() : nullptr;
    return f ? f->Get<ShopWindow>("Screens/ShopWindow") : nullptr;
  }
  static bool NoAdOnScreen() { return !engine::Input::blocked(); }
  // From the start-up to the first level's HUD, with no ad card left on screen.
  static void StartTheGame() {
    RunAdsStartupHooks();
    ASSERT_TRUE(engine::SceneManager::LoadScene("Loading"));
    ASSERT_TRUE(FramesUntil(
        [] {
          return engine::SceneManager::GetActiveScene().name() == "GamePlay" && level::LevelRun::levelNumber() == 1 &&
                 GamePlayUI::instance && GamePlayUI::instance->isVisible() && NoAdOnScreen();
        },
        1200));
  }
  // The banner strip, once it is on screen; 0 when none came.
  static int WaitForBanner() {
    FramesUntil([] { return !engine::sdk::AdOverlay::StripIds().empty(); }, 600);
    return engine::sdk::AdOverlay::StripIds().empty() ? 0 : engine::sdk::AdOverlay::StripIds()[0];
  }
};

}  // namespace gametest
