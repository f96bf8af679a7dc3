// The shop window: which items each tab lists, the rows of the list, buying with coins and coins for
// a video, and opening and closing with the camera and the HUD.
#include <gtest/gtest.h>

#include "core/utility_game.h"
#include "platform/render/camera.h"
#include "platform/runtime/random.h"
#include "platform/runtime/transform.h"
#include "platform/store/prefs.h"
#include "platform/store/scrambled_store.h"
#include "level/game_play_manager.h"
#include "level/level_controller.h"
#include "level/moto_controller.h"
#include "screens/game_play_ui.h"
#include "shop_fixture.h"

using shoptest::ShopTest;
using shoptest::Skin;
using shoptest::Trail;
using shoptest::VideoOutcome;

namespace {

// Puts a level manager in the slot its singleton reads, without enabling it (which would load levels).
class LevelManagerSlot : public GamePlayManager {
 public:
  static void Put(GamePlayManager* m) { Slot() = m; }
};

std::vector<int32_t> Ids(const std::vector<DataSkin>& items) {
  std::vector<int32_t> out;
  for (const auto& d : items) out.push_back(d.id);
  return out;
}

struct TabCase {
  const char* content;  // "" the shipped content, else the test folder
  int32_t tab;
  std::vector<int32_t> ids;
  float spacing;
  bool buttons;
};

TEST_F(ShopTest, EachTabListsItsItemsWithItsSpacingAndButtons) {
  const std::string test = INKBIKE_SCREENS_TEST_CONTENT;
  const std::vector<TabCase> cases = {
      {"", 0, {0, 1, 2, 3, 4, 5}, 20, true},
      {"", 1, {11, 12, 13, 14, 15, 16}, 20, true},
      {"", 2, {6, 7, 8, 9, 10}, 130, false},
      // Thirteen skins: the seventh and eighth (ids 6 and 7) are on neither tab; trails in asset order.
      {"test", 0, {0, 1, 2, 3, 4, 5}, 20, true},
      {"test", 2, {8, 9, 10, 11, 12}, 130, false},
      {"test", 1, {30, 31}, 20, true},
  };
  for (const TabCase& c : cases) {
    SCOPED_TRACE(std::string(c.content) + " tab " + std::to_string(c.tab));
    TearDown();
    SetUp();
    if (*c.content) UseContent(test);
    ShopWindow* shop = MakeShop();
    // Another tab first, so spacing and buttons must change to pass.
    shop->LoadSkin(c.tab == 2 ? 0 : 2);
    shop->LoadSkin(c.tab);
    EXPECT_EQ(Ids(shop->dataSkins), c.ids);
    EXPECT_FLOAT_EQ(shop->scrollList->spacing, c.spacing);
    EXPECT_EQ(shop->buyCoinBtn->gameObject().activeSelf(), c.buttons);
    EXPECT_EQ(shop->buyAdsBtn->gameObject().activeSelf(), c.buttons);
  }
}

TEST_F(ShopTest, AnUnknownTabListsNothingAndKeepsSpacingAndButtons) {
  ShopWindow* shop = MakeShop();
  shop->LoadSkin(2);
  shop->LoadSkin(7);
  EXPECT_TRUE(shop->dataSkins.empty());
  EXPECT_TRUE(shop->listItem.empty());
  EXPECT_FLOAT_EQ(shop->scrollList->spacing, 130);
  EXPECT_FALSE(shop->buyCoinBtn->gameObject().activeSelf());
  Frames(1);
  EXPECT_EQ(shop->scrollList->numberOfCells(), 0);

  shop->LoadSkin(TypeSkin::Trail);  // every trail, spacing and buttons untouched
  EXPECT_EQ(Ids(shop->dataSkins), (std::vector<int32_t>{11, 12, 13, 14, 15, 16}));
  EXPECT_FLOAT_EQ(shop->scrollList->spacing, 130);
}

TEST_F(ShopTest, RowsHoldThreeTilesAndTheListShowsThemAFrameLater) {
  ShopWindow* shop = MakeShop();
  EXPECT_TRUE(Rows(shop).empty());  // the first tab is listed on enabling, shown a frame later
  Frames(1);
  EXPECT_EQ(ShownIds(shop), (std::vector<std::vector<int32_t>>{{0, 1, 2}, {3, 4, 5}}));

  shop->LoadSkin(2);
  ASSERT_EQ(shop->listItem.size(), 2u);
  EXPECT_EQ(shop->listItem[0].dictData.size(), 3u);
  EXPECT_EQ(shop->listItem[1].dictData.size(), 2u);
  Frames(1);
  EXPECT_EQ(ShownIds(shop), (std::vector<std::vector<int32_t>>{{6, 7, 8}, {9, 10}}));
  EXPECT_FALSE(Rows(shop)[1]->listItem[2]->gameObject().activeSelf());

  // Four in a row; a row size the data model does not allow still advances one item a row.
  shop->numberCellInGroup = 4;
  EXPECT_EQ(shop->SplitDataToList(shop->dataSkins).size(), 2u);
  shop->numberCellInGroup = 0;
  EXPECT_EQ(shop->SplitDataToList(shop->dataSkins).size(), 5u);
}

TEST_F(ShopTest, ARowAskedForAfterTheListChangedShowsNothing) {
  ShopWindow* shop = MakeShop();
  Frames(1);
  shop->listItem.clear();  // as if the list changed while the scroll list still counts two rows
  auto* row = dynamic_cast<SkinItemGroup*>(shop->GetCellView(*shop->scrollList, 1, 1));
  ASSERT_NE(row, nullptr);
  for (auto& t : row->listItem) EXPECT_FALSE(t->gameObject().activeSelf());
}

// Buying with coins: (coins, owned skins of tab 0) -> bought or not, coins after.
struct BuyCase {
  const char* name;
  int64_t coins;
  std::vector<int32_t> owned;
  bool buys;
  int64_t coinsAfter;
};

TEST_F(ShopTest, BuyingTakesThePriceForAnUnownedItemOnly) {
  const std::vector<BuyCase> cases = {
      {"exactly the price, one left", 300, {0, 1, 2, 3, 4}, true, 0},
      {"one coin short", 299, {0}, false, 299},
      {"everything owned", 5000, {0, 1, 2, 3, 4, 5}, false, 5000},
  };
  for (const BuyCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    ShopWindow* shop = MakeShop();
    Frames(1);
    PlayerDataPrefabs::SetCURRENT_GOLD(c.coins);
    record->inventoryNew.skinBought = c.owned;
    log.clear();
    shop->BuyCoin();
    EXPECT_EQ(PlayerDataPrefabs::CURRENT_GOLD(), c.coinsAfter);
    if (c.buys) {
      EXPECT_EQ(record->inventoryNew.skinBought.back(), 5);
      EXPECT_EQ(record->currentSkinSelected, 5);
      // The bike hears of it before the tiles do; the tile showing it then makes it current again.
      EXPECT_EQ(log, (std::vector<std::string>{"SelectSkin 5", "BuySkin 5", "SelectSkin 5"}));
      EXPECT_EQ(TileOf(shop, 0)->GetSkinItemState(), SkinItemState::Active);
      Frames(1);  // the registry marks the new tile a frame later
      EXPECT_EQ(TileOf(shop, 5)->GetSkinItemState(), SkinItemState::Selected);
    } else {
      EXPECT_EQ(record->inventoryNew.skinBought, c.owned);
      EXPECT_TRUE(log.empty());
    }
  }
}

TEST_F(ShopTest, APurchaseIsInTheStoreBeforeTheCoinsGo) {
  ShopWindow* shop = MakeShop();
  Frames(1);
  PlayerDataPrefabs::SetCURRENT_GOLD(300);
  record->inventoryNew.skinBought = {0, 1, 2, 3, 4};
  // The coins are taken last: when they go, the stored record must already own the item.
  bool storedWhenCoinsWent = false;
  auto* watcher = engine::GameObject::Create("Watcher")->AddComponent<engine::RectTransform>();
  EventDispatcherExtension::RegisterListener(watcher, EventID::BuySkin, [&](engine::Component*, const std::any&) {
    engine::ObscuredPrefs::Reload();  // what a restart would read
    DataCreatePlayer stored = UtilityGame::LoadDataCreatePlayer();
    storedWhenCoinsWent = std::find(stored.inventoryNew.skinBought.begin(), stored.inventoryNew.skinBought.end(),
                                    5) != stored.inventoryNew.skinBought.end() &&
                          stored.currentSkinSelected == 5;
  });
  shop->BuyCoin();
  EXPECT_TRUE(storedWhenCoinsWent);
  EXPECT_EQ(PlayerDataPrefabs::CURRENT_GOLD(), 0);
}

TEST_F(ShopTest, TheTrailsTabBuysAmongUnownedTrailsAndUnmarksTheMarkedTrail) {
  ShopWindow* shop = MakeShop();
  shop->LoadSkin(1);
  Frames(2);
  SkinItem* current = TileOf(shop, 11);
  ASSERT_NE(current, nullptr);
  ASSERT_EQ(current->GetSkinItemState(), SkinItemState::Selected);
  SkinItem* skinTile = LiveTile();
  skinTile->SetData(Skin(0));  // the marked skin, under another key
  ASSERT_EQ(skinTile->GetSkinItemState(), SkinItemState::Selected);

  record->inventoryNew.trailBought = {11, 12, 14, 15};
  PlayerDataPrefabs::SetCURRENT_GOLD(1000);
  engine::Random::InitState(7);
  shop->BuyCoin();
  const int32_t bought = record->inventoryNew.trailBought.back();
  EXPECT_TRUE(bought == 13 || bought == 16) << bought;
  EXPECT_EQ(record->currentTrailSelected, bought);
  EXPECT_EQ(record->currentSkinSelected, 0);
  EXPECT_TRUE(record->inventoryNew.skinBought == std::vector<int32_t>{0});
  EXPECT_EQ(current->GetSkinItemState(), SkinItemState::Active);
  EXPECT_EQ(skinTile->GetSkinItemState(), SkinItemState::Selected);
  Frames(1);
  EXPECT_EQ(TileOf(shop, bought)->GetSkinItemState(), SkinItemState::Selected);
}

TEST_F(ShopTest, BuyingFromAnEmptyListDoesNothing) {
  ShopWindow* shop = MakeShop();
  shop->LoadSkin(9);
  PlayerDataPrefabs::SetCURRENT_GOLD(1000);
  log.clear();
  shop->BuyCoin();
  EXPECT_EQ(PlayerDataPrefabs::CURRENT_GOLD(), 1000);
  EXPECT_TRUE(log.empty());
}

TEST_F(ShopTest, TheBuyButtonsGoThroughTheirButtonsAndTheCoinLabelFollowsTheBalance) {
  ShopWindow* shop = MakeShop();
  Frames(1);
  PlayerDataPrefabs::SetCURRENT_GOLD(250);
  shop->buyAdsBtn->Press();
  EXPECT_EQ(Logged("rewarded"), std::vector<std::string>{"rewarded skin_character_window get_coin_reward"});
  EXPECT_EQ(PlayerDataPrefabs::CURRENT_GOLD(), 350);
  Frames(1);
  EXPECT_EQ(shop->coinTxt->text, "350");

  for (VideoOutcome o : {VideoOutcome::Fail, VideoOutcome::Skip, VideoOutcome::NotReady}) {
    ads.video = o;
    shop->buyAdsBtn->Press();
  }
  EXPECT_EQ(PlayerDataPrefabs::CURRENT_GOLD(), 350);

  shop->buyCoinBtn->Press();
  EXPECT_EQ(PlayerDataPrefabs::CURRENT_GOLD(), 50);
  EXPECT_EQ(record->inventoryNew.skinBought.size(), 2u);

  engine::PlayerPrefs::SetFloat("CURRENT_GOLD", 1e30f);  // read as the 64-bit bound
  ads.video = VideoOutcome::Finish;
  shop->buyAdsBtn->Press();
  EXPECT_EQ(PlayerDataPrefabs::CURRENT_GOLD(), INT64_MAX) << "the video's coins keep the bound";
}

// The shop in a scene with the level flow: a camera, the current level's camera pose, the bike's
// showroom pose and the HUD.
class ShopSceneTest : public ShopTest {
 protected:
  GamePlayManager* levelManager = nullptr;
  engine::Camera* camera = nullptr;
  engine::GameObject* hud = nullptr;
  void SetUp() override {
    ShopTest::SetUp();
    auto* camObject = engine::GameObject::Create("Main Camera");
    camera = camObject->AddComponent<engine::Camera>();
    auto* root = engine::GameObject::Create("LevelPlay");
    root->SetActive(false);
    levelManager = root->AddComponent<GamePlayManager>();
    LevelManagerSlot::Put(levelManager);
    levelManager->mainCamera = camera;
    auto* level = engine::GameObject::Create("Level");
    auto* controller = level->AddComponent<LevelController>();
    auto* pose = engine::GameObject::Create("Camera", &level->transform());
    pose->transform().SetPosition({1, 2, -10});
    pose->transform().SetEulerAngles({0, 0, 5});
    controller->posCam = &pose->transform();
    levelManager->CurrentMapLevel = level;
    auto* bike = engine::GameObject::Create("Bike");
    bike->SetActive(false);
    auto* moto = bike->AddComponent<MotoController>();
    auto* showroom = engine::GameObject::Create("ShopCamera", &bike->transform());
    bike->transform().SetPosition({20, 0, 0});
    showroom->transform().SetLocalPosition({0, -3, -10});
    showroom->transform().SetLocalEulerAngles({0, 0, -8});
    moto->camShopTranform = &showroom->transform();
    levelManager->motor = moto;
    hud = Child(canvas, "HUD");
    GamePlayUI::instance = hud->AddComponent<GamePlayUI>();
    camObject->transform().SetPosition({1, 2, -10});
  }
  void TearDown() override {
    GamePlayUI::instance = nullptr;
    ShopTest::TearDown();
  }
};

TEST_F(ShopSceneTest, OpeningLooksAtTheBikeAndClosingAfterTheInterstitialGoesBack) {
  ShopWindow* shop = MakeShop();
  shop->OnOpen();
  EXPECT_EQ(camera->transform().position(), engine::Vector3(20, -3, -10));
  EXPECT_NEAR(camera->transform().localEulerAngles().z, 352, 1e-3f);
  EXPECT_FALSE(hud->activeSelf());

  ads.holdInterstitials = true;
  log.clear();
  shop->closeBtn->Press();
  EXPECT_EQ(log, std::vector<std::string>{"interstitial skin_character_window Close_Btn"});
  // The shop stays open until the interstitial is over.
  EXPECT_FALSE(hud->activeSelf());
  EXPECT_TRUE(shop->gameObject().activeSelf());
  ASSERT_EQ(ads.held.size(), 1u);
  ads.held[0]();
  EXPECT_TRUE(hud->activeSelf());
  EXPECT_EQ(camera->transform().position(), engine::Vector3(1, 2, -10));
  EXPECT_NEAR(camera->transform().eulerAngles().z, 5, 1e-3f);
  Frames(30);
  EXPECT_FALSE(shop->gameObject().activeSelf());
}

}  // namespace
