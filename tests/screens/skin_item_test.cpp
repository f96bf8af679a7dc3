// The shop tile: its state over the player record, selection by tap, the unlock of a special skin
// by two videos, and its listener's life.
#include <gtest/gtest.h>

#include "core/utility_game.h"
#include "platform/store/prefs.h"
#include "platform/store/scrambled_store.h"
#include "shop_fixture.h"

using engine::PlayerPrefs;
using shoptest::ShopTest;
using shoptest::Skin;
using shoptest::Trail;
using shoptest::VideoOutcome;

namespace {

// One row of the state table. The first fields set up the player record and the stored video
// count, and the last three are what the tile must show after it is filled.
struct StateCase {
  const char* name;
  DataSkin item;
  bool owned;
  bool current;
  int videos;  // stored count of a special skin
  SkinItemState state;
  bool watchShown;
  const char* count;  // "" when the count is hidden
};

// The rows fix an order of precedence: current beats owned, and owned beats the video count. Skin
// 7 with one stored video shows "1/2" while locked, but once owned it is Active and shows neither
// count nor button.
TEST_F(ShopTest, ATileTakesItsStateFromTheRecord) {
  const std::vector<StateCase> cases = {
      {"owned and current", Skin(2), true, true, 0, SkinItemState::Selected, false, ""},
      {"owned", Skin(2), true, false, 0, SkinItemState::Active, false, ""},
      {"locked", Skin(2), false, false, 0, SkinItemState::Locked, false, ""},
      {"locked trail", Trail(13), false, false, 0, SkinItemState::Locked, false, ""},
      {"special, no video", Skin(7), false, false, 0, SkinItemState::Locked, true, "0/2"},
      {"special, one video", Skin(7), false, false, 1, SkinItemState::Locked, true, "1/2"},
      {"special, count past one", Skin(7), false, false, 2, SkinItemState::Locked, false, ""},
      {"special, owned", Skin(7), true, false, 1, SkinItemState::Active, false, ""},
      {"special, current", Skin(7), true, true, 1, SkinItemState::Selected, false, ""},
  };
  for (const StateCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row needs a fresh record and fresh tiles. The framework has already run SetUp, so the
    // first TearDown closes that one, and the last SetUp is closed by the framework's own
    // TearDown.
    TearDown();
    SetUp();
    // This must stay a reference, because the push below has to reach the record and not a copy of
    // the list.
    auto& owned = c.item.type == TypeSkin::Trail ? record->inventoryNew.trailBought : record->inventoryNew.skinBought;
    if (c.owned) owned.push_back(c.item.id);
    if (c.current) record->SetCurrentSkin(c.item);
    PlayerPrefs::SetInt(SkinItem::VideoCountKey(c.item.id), c.videos);
    SkinItem* tile = LiveTile();
    // Both start switched on, so a row that expects them hidden proves that SetData hid them.
    tile->watchAdsBtn->gameObject().SetActive(true);
    tile->adsCountTxt->gameObject().SetActive(true);
    // Only what SetData itself causes may be in the log when it is compared.
    log.clear();
    tile->SetData(c.item);
    EXPECT_EQ(tile->GetSkinItemState(), c.state);
    EXPECT_EQ(tile->locked->activeSelf(), c.state == SkinItemState::Locked);
    EXPECT_EQ(tile->selected->activeSelf(), c.state == SkinItemState::Selected);
    EXPECT_EQ(tile->watchAdsBtn->gameObject().activeSelf(), c.watchShown);
    // The first character of an empty string is 0, so "" means the count must be hidden. Its text
    // is then not compared.
    EXPECT_EQ(tile->adsCountTxt->gameObject().activeSelf(), *c.count != 0);
    if (*c.count) {
      EXPECT_EQ(tile->adsCountTxt->text, c.count);
    }
    // Filling a tile with the current item tells the bike again.
    EXPECT_EQ(log, c.current ? std::vector<std::string>{"SelectSkin " + std::to_string(c.item.id)}
                             : std::vector<std::string>{});
    // The pictures come by name from the cached loader; the tile shows what the content has.
    ASSERT_NE(tile->icon->GetSprite(), nullptr) << c.item.name.Get();
    ASSERT_NE(tile->iconMask->GetSprite(), nullptr);
  }
}

// The pointers held by a ready tile are noted first, then compared after Reset has run. The lock
// mark and the video button are only required to be found.
TEST_F(ShopTest, TheTileTemplateAgreesWithTheSetUpHook) {
  SkinItem* tile = LiveTile();
  engine::Button* button = tile->_button.Get();
  engine::GameObject* activeMark = tile->active.Get();
  engine::GameObject* selectedMark = tile->selected.Get();
  tile->Reset();
  EXPECT_EQ(tile->_button.Get(), button);
  EXPECT_EQ(tile->active.Get(), activeMark);
  EXPECT_EQ(tile->selected.Get(), selectedMark);
  EXPECT_NE(tile->locked.Get(), nullptr);
  EXPECT_NE(tile->watchAdsBtn.Get(), nullptr);
}

// The key decides which tiles unmark each other. Skin 5 gives "Skin_0", skins 6 and 10 give
// "Skin_1", and a trail has no number. The shop window has its own function of this name, which
// must return keys of the same form.
TEST_F(ShopTest, SelectionKeysKeepSkinsSpecialSkinsAndTrailsApart) {
  EXPECT_EQ(SkinItem::GetTypeItemShopSelected(Trail(11)), "Trail");
  EXPECT_EQ(SkinItem::GetTypeItemShopSelected(Skin(6)), "Skin_1");
  EXPECT_EQ(SkinItem::GetTypeItemShopSelected(Skin(5)), "Skin_0");
  EXPECT_EQ(ShopWindow::GetTypeItemShopSelected(Skin(10)), "Skin_1");
}

TEST_F(ShopTest, TappingAnOwnedTileMakesItCurrentAndUnmarksOnlyItsOwnGroup) {
  // Skins 0 and 1 are owned and 3 is left out, so its tile is locked. Skin 0 and trail 11 are
  // already current in the fixture's record.
  record->inventoryNew.skinBought = {0, 1};
  SkinItem* skin0 = LiveTile("Skin0");
  SkinItem* skin1 = LiveTile("Skin1");
  SkinItem* skin3 = LiveTile("Skin3");
  SkinItem* trail = LiveTile("Trail");
  skin0->SetData(Skin(0));
  skin1->SetData(Skin(1));
  skin3->SetData(Skin(3));
  trail->SetData(Trail(11));
  Frames(1);
  // Filling the tile of the current skin logs a SelectSkin of its own, which must not be taken for
  // the result of a tap.
  log.clear();

  skin3->_button->Press();  // locked: nothing
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(record->currentSkinSelected, 0);

  skin1->_button->Press();
  EXPECT_EQ(record->currentSkinSelected, 1);
  EXPECT_EQ(log, std::vector<std::string>{"SelectSkin 1"});
  // The tile that was current gives up its mark during the press itself, while the pressed tile's
  // new state is read only after the next frame. The trail tile keeps its mark because its key
  // differs.
  EXPECT_EQ(skin0->GetSkinItemState(), SkinItemState::Active);
  EXPECT_EQ(trail->GetSkinItemState(), SkinItemState::Selected);
  Frames(1);
  EXPECT_EQ(skin1->GetSkinItemState(), SkinItemState::Selected);
  EXPECT_EQ(skin3->GetSkinItemState(), SkinItemState::Locked);
  EXPECT_EQ(record->currentTrailSelected, 11);
}

TEST_F(ShopTest, TwoFinishedVideosUnlockASpecialSkinAndAFailedOneCountsNothing) {
  SkinItem* tile = LiveTile();
  tile->SetData(Skin(8));
  EXPECT_EQ(tile->adsCountTxt->text, "0/2");

  // A video that fails, is skipped or is not ready must leave both the stored count and the text
  // as they were.
  for (VideoOutcome o : {VideoOutcome::Fail, VideoOutcome::Skip, VideoOutcome::NotReady}) {
    ads.video = o;
    tile->watchAdsBtn->Press();
  }
  EXPECT_EQ(PlayerPrefs::GetInt("Bike_8", 0), 0);
  EXPECT_EQ(tile->adsCountTxt->text, "0/2");

  ads.video = VideoOutcome::Finish;
  log.clear();
  tile->watchAdsBtn->Press();
  // The first finished video only raises the count. The log holds the ad request alone, so nothing
  // was selected yet.
  EXPECT_EQ(log, std::vector<std::string>{"rewarded skin_character_window get_special_skin"});
  EXPECT_EQ(PlayerPrefs::GetInt("Bike_8", 0), 1);
  EXPECT_EQ(tile->adsCountTxt->text, "1/2");
  EXPECT_EQ(tile->GetSkinItemState(), SkinItemState::Locked);

  log.clear();
  tile->watchAdsBtn->Press();
  // The second video buys and selects in the same press. The extra parentheses keep the commas in
  // the braces from splitting the macro's arguments.
  EXPECT_EQ(log, (std::vector<std::string>{"rewarded skin_character_window get_special_skin", "SelectSkin 8"}));
  EXPECT_EQ(record->inventoryNew.skinBought, (std::vector<int32_t>{0, 8}));
  EXPECT_EQ(record->currentSkinSelected, 8);
  EXPECT_EQ(PlayerPrefs::GetInt("Bike_8", 0), 1);  // the count stays where it was
  EXPECT_FALSE(tile->watchAdsBtn->gameObject().activeSelf());
  EXPECT_FALSE(tile->adsCountTxt->gameObject().activeSelf());
  Frames(1);
  EXPECT_EQ(tile->GetSkinItemState(), SkinItemState::Selected);

  // The unlock is in the store at once.
  engine::ObscuredPrefs::Reload();
  // The record is loaded again and compared, since the one in memory would look right even if
  // nothing had been saved.
  DataCreatePlayer stored = UtilityGame::LoadDataCreatePlayer();
  EXPECT_EQ(stored.inventoryNew.skinBought, (std::vector<int32_t>{0, 8}));
  EXPECT_EQ(stored.currentSkinSelected, 8);
}

TEST_F(ShopTest, AnUnlockCreditsTheItemPressedEvenWhenTheTileWasRefilled) {
  // One video is already counted, so the next finished one completes the pair and unlocks skin 9.
  PlayerPrefs::SetInt("Bike_9", 1);
  SkinItem* tile = LiveTile();
  SkinItem* other = LiveTile("Other");
  other->SetData(Skin(9));  // the tile that shows the item once the first one is refilled
  tile->SetData(Skin(9));
  std::function<void()> finish;
  // The video ends after the tile was given another item.
  struct HeldAds : shoptest::FakeAds {
    // Points at the test's own variable. Each request overwrites it with the newest finish
    // callback, and the other two callbacks are dropped.
    std::function<void()>* out = nullptr;
    void ShowRewardVideo(const std::string&, const std::string&, std::function<void()> f, std::function<void()>,
                         std::function<void()>) override {
      *out = std::move(f);
    }
  } held;
  held.log = &log;
  held.out = &finish;
  screens::IScreenAds::Install(&held);
  tile->watchAdsBtn->Press();
  tile->SetData(Skin(10));
  // Calling an empty std::function throws, so the test stops here if the press made no request.
  ASSERT_TRUE(finish);
  log.clear();
  // The callback runs while the tile already holds skin 10, so the purchase must go by the item
  // that was pressed.
  finish();
  EXPECT_EQ(record->inventoryNew.skinBought, (std::vector<int32_t>{0, 9}));
  EXPECT_EQ(record->currentSkinSelected, 9);
  // The bike and the tile that now shows the item learn of it; the refilled tile does not change.
  EXPECT_EQ(log.front(), "SelectSkin 9");
  EXPECT_EQ(tile->data.id, 10);
  EXPECT_EQ(tile->GetSkinItemState(), SkinItemState::Locked);
  // Skin 10 still needs its videos, so its button stays. The other tile shows skin 9, now owned,
  // and hides its button.
  EXPECT_TRUE(tile->watchAdsBtn->gameObject().activeSelf());
  EXPECT_FALSE(other->watchAdsBtn->gameObject().activeSelf());
  Frames(1);
  EXPECT_EQ(other->GetSkinItemState(), SkinItemState::Selected);

  // A count given to a refilled tile is stored for the item pressed and not shown on the tile.
  tile->watchAdsBtn->Press();
  // The press was for skin 10, whose count goes from 0 to 1. The tile now shows skin 6, which must
  // keep its own "0/2".
  tile->SetData(Skin(6));
  finish();
  EXPECT_EQ(PlayerPrefs::GetInt("Bike_10", 0), 1);
  EXPECT_EQ(tile->adsCountTxt->text, "0/2");
}

TEST_F(ShopTest, ADestroyedTileHearsNoMorePurchases) {
  // Skin 4 is owned, so the event below describes a purchase that the record agrees with.
  record->inventoryNew.skinBought = {0, 4};
  SkinItem* tile = LiveTile();
  tile->SetData(Skin(4));
  engine::Destroy(&tile->gameObject());
  // The destruction gets a frame to complete before the event is posted.
  Frames(1);
  log.clear();
  auto* sender = engine::GameObject::Create("Sender")->AddComponent<engine::RectTransform>();
  // The event is posted directly from an unrelated object, so no tile has to be pressed.
  EventDispatcherExtension::PostEvent(sender, EventID::BuySkin, Skin(4));
  // The "BuySkin 4" entry shows that the event was delivered, which gives the missing SelectSkin
  // its meaning.
  EXPECT_EQ(log, std::vector<std::string>{"BuySkin 4"});  // no SelectSkin from the tile that went
}

}  // namespace
