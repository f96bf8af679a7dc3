// The whole game started as the binary starts it, driven headless by pointer presses on the screen:
// a rewarded video in the shop earns coins, the shop buys a random bike, and the bike on the level
// shows it; closing the shop puts the HUD and the level's camera back.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ads/ads_startup.h"
#include "core/game_manager.h"
#include "core/player_prefabs.h"
#include "level/game_play_manager.h"
#include "level/level_controller.h"
#include "level/level_run.h"
#include "level/moto_controller.h"
#include "platform/input/input.h"
#include "platform/runtime/content.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene.h"
#include "platform/runtime/time.h"
#include "platform/runtime/transform.h"
#include "platform/sdk/sdk_script.h"
#include "platform/store/temp_data_folder.h"
#include "platform/ui/element.h"
#include "platform/ui/screen_frame.h"
#include "screens/game_play_ui.h"
#include "screens/shop_window.h"
#include "screens/tab_system.h"
#include "screens/ui_controller.h"

using engine::Vector2;

namespace {

class ShopRun : public ::testing::Test {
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
  // A press and release on the middle of a UI element, as a finger would make it.
  static void Tap(engine::Component& element) {
    auto* rt = element.GetComponent<engine::RectTransform>();
    ASSERT_NE(rt, nullptr);
    const glm::vec3 local((rt->rectMin() + rt->rectMax()) * 0.5f, 1);
    const glm::vec3 canvas = rt->toCanvas() * local;
    const Vector2 screen = engine::CanvasToScreen({canvas.x, canvas.y});
    engine::Input::InjectPointer(engine::PointerAction::Down, screen);
    Frames(2);
    engine::Input::InjectPointer(engine::PointerAction::Up, screen);
    Frames(2);
  }
  static ShopWindow* Shop() {
    engine::UIFrame* f = UIController::Instance() ? UIController::Instance()->UiFrame.Get() : nullptr;
    return f ? f->Get<ShopWindow>("Screens/ShopWindow") : nullptr;
  }
  static bool NoAdOnScreen() { return !engine::Input::blocked(); }
};

TEST_F(ShopRun, PointerPressesEarnCoinsBuyABikeAndTheBikeShowsIt) {
  RunAdsStartupHooks();
  ASSERT_TRUE(engine::SceneManager::LoadScene("Loading"));
  ASSERT_TRUE(FramesUntil(
      [] {
        return engine::SceneManager::GetActiveScene().name() == "GamePlay" && level::LevelRun::levelNumber() == 1 &&
               GamePlayUI::instance && GamePlayUI::instance->isVisible() && NoAdOnScreen();
      },
      1200));
  GamePlayManager* level = GamePlayManager::Instance();
  MotoController* bike = level->motor.Get();
  DataCreatePlayer* record = GameManager::Instance()->dataCreatePlayer.get();
  ASSERT_TRUE(bike && record);
  ASSERT_EQ(bike->shownSkin(), 0);
  Frames(90);  // the shop button slides in
  PlayerDataPrefabs::SetCURRENT_GOLD(200);

  Tap(*GamePlayUI::instance->shopBtn);
  ASSERT_TRUE(FramesUntil([] { return Shop() && Shop()->isVisible() && NoAdOnScreen(); }, 600));
  ShopWindow* shop = Shop();
  EXPECT_FALSE(GamePlayUI::instance->gameObject().activeSelf());
  EXPECT_EQ(level->mainCamera->transform().position(), bike->camShopTranform->position());
  auto* tabs = shop->GetComponentInChildren<Kessle::UI::TabSystem>();
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->tabItems.size(), 3u);
  EXPECT_EQ(tabs->itemSelected.Get(), tabs->tabItems[0].Get());
  EXPECT_TRUE(tabs->tabItems[0]->activeImage->activeSelf());
  Frames(30);

  // A rewarded video for coins: the stand-in plays it to the end.
  Tap(*shop->buyAdsBtn);
  ASSERT_TRUE(FramesUntil([] { return PlayerDataPrefabs::CURRENT_GOLD() == 300 && NoAdOnScreen(); }, 900));
  Frames(1);
  EXPECT_EQ(shop->coinTxt->text, "300");

  Tap(*shop->buyCoinBtn);
  EXPECT_EQ(PlayerDataPrefabs::CURRENT_GOLD(), 0);
  const int32_t bought = record->currentSkinSelected;
  EXPECT_GE(bought, 1);
  EXPECT_LE(bought, 5);
  EXPECT_EQ(record->inventoryNew.skinBought, (std::vector<int32_t>{0, bought}));
  EXPECT_EQ(bike->shownSkin(), bought);
  EXPECT_TRUE(bike->motorList[bought]->activeSelf());
  EXPECT_FALSE(bike->motorList[0]->activeSelf());

  Tap(*shop->closeBtn);
  ASSERT_TRUE(FramesUntil([&] { return !shop->gameObject().activeSelf() && NoAdOnScreen(); }, 600));
  EXPECT_TRUE(GamePlayUI::instance->gameObject().activeSelf());
  LevelController* controller = level->CurrentMapLevel->GetComponent<LevelController>();
  EXPECT_EQ(level->mainCamera->transform().position(), controller->posCam->position());
  // The next attempt keeps the bike the shop sold.
  level->InitThis();
  Frames(5);
  EXPECT_EQ(bike->shownSkin(), bought);
}

}  // namespace
