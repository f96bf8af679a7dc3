// The whole game started as the binary starts it, driven headless by pointer presses on the screen:
// a rewarded video in the shop earns coins, the shop buys a random bike, and the bike on the level
// shows it; closing the shop puts the HUD and the level's camera back. With the banner up the shop's
// buttons are in sight and pressed, a press on the banner reaches nothing under it, and the level's
// hint and tutorial stay out of the showroom.
#include "core/game_manager.h"
#include "core/player_prefabs.h"
#include "level/level_controller.h"
#include "level/moto_controller.h"
#include "platform/runtime/log.h"
#include "screens/tab_system.h"
#include "whole_game.h"

using engine::Vector2;
using engine::sdk::AdOverlay;

namespace {

class ShopRun : public gametest::WholeGame {
 protected:
  // No banner or medium rectangle lies over the point.
  static bool InSight(Vector2 at) {
    for (int id : AdOverlay::StripIds())
      if (auto r = AdOverlay::StripRect(id); r && r->Contains(at.x, at.y)) return false;
    return true;
  }
};

TEST_F(ShopRun, WithTheBannerUpPointerPressesEarnCoinsBuyABikeAndTheBikeShowsIt) {
  StartTheGame();
  GamePlayManager* level = GamePlayManager::Instance();
  MotoController* bike = level->motor.Get();
  DataCreatePlayer* record = GameManager::Instance()->dataCreatePlayer.get();
  ASSERT_TRUE(bike && record);
  ASSERT_EQ(bike->shownSkin(), 0);
  // The first level shows its hint (the first level's is free) and its tutorial hand.
  LevelController* controller = level->CurrentMapLevel->GetComponent<LevelController>();
  ASSERT_TRUE(controller->tutLevelObject && controller->tutLevelObject2);
  EXPECT_TRUE(controller->tutLevelObject->activeSelf());
  EXPECT_TRUE(controller->tutLevelObject2->activeSelf());
  // The first banner of the run carries a collapse request: it comes expanded.
  const int banner = WaitForBanner();
  ASSERT_NE(banner, 0);
  ASSERT_TRUE(AdOverlay::CollapseControl(banner));
  Frames(90);  // the shop button slides in
  PlayerDataPrefabs::SetCURRENT_GOLD(200);

  Tap(*GamePlayUI::instance->shopBtn);
  ASSERT_TRUE(FramesUntil([] { return Shop() && Shop()->isVisible() && NoAdOnScreen(); }, 600));
  ShopWindow* shop = Shop();
  EXPECT_FALSE(controller->tutLevelObject->activeSelf()) << "the showroom shows no hint";
  EXPECT_FALSE(controller->tutLevelObject2->activeSelf()) << "nor the tutorial hand";
  EXPECT_FALSE(GamePlayUI::instance->gameObject().activeSelf());
  EXPECT_EQ(level->mainCamera->transform().position(), bike->camShopTranform->position());
  auto* tabs = shop->GetComponentInChildren<Kessle::UI::TabSystem>();
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->tabItems.size(), 3u);
  EXPECT_EQ(tabs->itemSelected.Get(), tabs->tabItems[0].Get());
  EXPECT_TRUE(tabs->tabItems[0]->activeImage->activeSelf());
  Frames(30);

  // The expanded banner lies over the buy buttons: a press there is the ad's and buys nothing.
  for (engine::Button* button : {shop->buyCoinBtn.Get(), shop->buyAdsBtn.Get()}) {
    ASSERT_FALSE(InSight(MiddleOf(*button)));
    engine::LogCapture log;
    TapAt(MiddleOf(*button));
    EXPECT_TRUE(log.Contains("ad click on \"Collapsible banner (expanded)"));
    EXPECT_FALSE(engine::sdk::AdOverlay::Card()) << "no video was asked for";
  }
  EXPECT_EQ(PlayerDataPrefabs::CURRENT_GOLD(), 200);
  // Its collapse control puts it at its normal height, under both buttons.
  TapAt({AdOverlay::CollapseControl(banner)->x + 10, AdOverlay::CollapseControl(banner)->y + 10});
  ASSERT_FALSE(AdOverlay::CollapseControl(banner));
  EXPECT_EQ(AdOverlay::Strips().at(0).heightDp, 50);
  for (engine::Button* button : {shop->buyCoinBtn.Get(), shop->buyAdsBtn.Get()}) {
    EXPECT_TRUE(InSight(MiddleOf(*button)));
    EXPECT_TRUE(InSight(MiddleOf(*button) - Vector2(0, 30))) << "the lower part of the button too";
  }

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
  EXPECT_EQ(level->mainCamera->transform().position(), controller->posCam->position());
  EXPECT_TRUE(controller->tutLevelObject->activeSelf()) << "the hint is back with the level";
  EXPECT_TRUE(controller->tutLevelObject2->activeSelf());
  // The next attempt keeps the bike the shop sold.
  level->InitThis();
  Frames(5);
  EXPECT_EQ(bike->shownSkin(), bought);
}

}  // namespace
