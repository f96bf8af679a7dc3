/*
 * Runs the skin shop: picks the items of a tab, cuts them into rows for a recycling scroll list,
 * and handles buying, rewarded coins and the camera move in and out of the showroom. A LoadSkin
 * event or the first enabling leads through LoadSkin() and List() to SetDataItems(), which builds
 * the rows and schedules ReloadData(); the scroll list then calls back for the row count, size and
 * views. The same items are kept twice, as rows in listItem for display and flat in dataSkins for
 * BuyCoin(), so both must be replaced together. OnOpen() and Close() are a pair: what the first
 * hides or moves, the second restores.
 */
#include "screens/shop_window.h"

#include <algorithm>

#include "core/data_create_player.h"
#include "core/event_dispatcher.h"
#include "core/extensions.h"
#include "core/game_manager.h"
#include "core/player_prefabs.h"
#include "data/load_resources_controller.h"
#include "level/game_play_manager.h"
#include "level/level_controller.h"
#include "level/moto_controller.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/log.h"
#include "platform/runtime/random.h"
#include "platform/runtime/transform.h"
#include "screens/button_call_back.h"
#include "screens/game_play_ui.h"
#include "screens/screen_ads.h"
#include "screens/screens_common.h"

ENGINE_DEFINE_COMPONENT(SkinItemGroup, engine::ScrollCellView, listItem)
ENGINE_DEFINE_COMPONENT(ShopWindow, engine::UIWindow, closeBtn, buyCoinBtn, buyAdsBtn, coinTxt, scrollList,
                        skinItemGroupPref, sizeCell, numberCellInGroup, priceValue)

namespace {

constexpr size_t kRegularSkins = 6;
constexpr size_t kSpecialSkins = 5;
constexpr float kSpacing = 20;
constexpr float kSpecialSpacing = 130;

// Returns a copy of the loaded items, or an empty list when the loader or its data is missing, so
// callers need no null check.
std::vector<DataSkin> Items() {
  LoadResourcesController* loader = LoadResourcesController::Instance();
  std::shared_ptr<SkinData> asset = loader ? loader->LoadSkinData() : nullptr;
  return asset ? asset->skinDatas : std::vector<DataSkin>{};
}

LevelController* CurrentLevel(GamePlayManager* manager) {
  return manager && manager->CurrentMapLevel ? manager->CurrentMapLevel->GetComponent<LevelController>() : nullptr;
}

// Keeps the order of the source, on which the first-six and last-five cuts in LoadSkin() depend.
std::vector<DataSkin> OfType(const std::vector<DataSkin>& items, TypeSkin type) {
  std::vector<DataSkin> out;
  for (const DataSkin& d : items)
    if (d.type == type) out.push_back(d);
  return out;
}

}  // namespace

// ---- Row

void SkinItemGroup::HideAllItem() {
  for (auto& tile : listItem)
    if (tile) Extension::Hide(tile.Get());
}

void SkinItemGroup::SetData(const CellData& cell) {
  if (!gameObject().activeSelf()) gameObject().SetActive(true);
  // Rows are recycled: one that showed three tiles and now gets two items would otherwise keep its
  // old third tile. Each tile is filled before it is shown again.
  HideAllItem();
  // Items beyond the row's tiles are not shown, so numberCellInGroup should not exceed the number
  // of tiles in the template.
  const size_t n = std::min(cell.dictData.size(), listItem.size());
  for (size_t i = 0; i < n; i++) {
    SkinItem* tile = listItem[i].Get();
    if (!tile) continue;
    tile->SetData(cell.dictData[i]);
    Extension::Show(tile);
  }
}

// ---- Window

std::string ShopWindow::GetTypeItemShopSelected(const DataSkin& dataSkin) {
  return SkinItem::GetTypeItemShopSelected(dataSkin);
}

void ShopWindow::OnEnable() {
  if (wired_) return;
  wired_ = true;
  ButtonCallBack::AddListener(closeBtn.Get(), [this] { Close(); });
  ButtonCallBack::AddListener(buyCoinBtn.Get(), [this] { BuyCoin(); });
  ButtonCallBack::AddListener(buyAdsBtn.Get(), [this] { BuyAds(); });
  // Runs only at the first enabling; after that the list changes through LoadSkin events, and a
  // later enabling keeps the last tab's items.
  LoadSkin(0);
  EventDispatcherExtension::RegisterListener(this, EventID::LoadSkin, [this](engine::Component*, const std::any& p) {
    // The pointer form of any_cast gives null on a type mismatch, so a payload that is not exactly
    // int32_t is ignored instead of throwing.
    if (const auto* id = std::any_cast<int32_t>(&p)) LoadSkin(*id);
  });
}

void ShopWindow::OnOpen() {
  GamePlayManager* manager = screens::LevelManager();
  MotoController* bike = manager && manager->motor ? manager->motor.Get() : nullptr;
  // The camera moves only when the manager, camera, bike and showroom pose all exist; the HUD
  // below is hidden in any case.
  if (manager && manager->mainCamera && bike && bike->camShopTranform) {
    engine::Transform& cam = manager->mainCamera->transform();
    cam.SetPosition(bike->camShopTranform->position());
    cam.SetLocalEulerAngles(bike->camShopTranform->localEulerAngles());
  }
  if (GamePlayUI* hud = GamePlayUI::instance.Get()) Extension::Hide(hud);
  if (LevelController* level = CurrentLevel(manager)) level->HideGuides();
}

void ShopWindow::Update() {
  // Set on every update, so a purchase or a video reward shows up without an event for balance
  // changes.
  if (coinTxt) coinTxt->SetText(std::to_string(PlayerDataPrefabs::CURRENT_GOLD()));
}

void ShopWindow::ShowBuyButtons(bool shown) {
  if (buyCoinBtn) buyCoinBtn->gameObject().SetActive(shown);
  if (buyAdsBtn) buyAdsBtn->gameObject().SetActive(shown);
}

// The one place that sets rows and flat list together. SetDataItems() alone would leave BuyCoin()
// choosing from the previous items.
void ShopWindow::List(const std::vector<DataSkin>& items) {
  SetDataItems(items);
  dataSkins = items;
}

void ShopWindow::LoadSkin(int32_t idType) {
  const std::vector<DataSkin> all = Items();
  const std::vector<DataSkin> skins = OfType(all, TypeSkin::Skin);
  std::vector<DataSkin> items;
  float spacing = kSpacing;
  bool buttons = true;
  switch (idType) {
    case 0:
      // The cut goes by position, not by id. With 11 skins this tab gets positions 0 to 5 and tab
      // 2 gets 6 to 10; with 8 skins the tabs get 0 to 5 and 3 to 7, sharing three. The min()
      // keeps the iterators in range when there are fewer skins.
      items.assign(skins.begin(), skins.begin() + static_cast<std::ptrdiff_t>(std::min(kRegularSkins, skins.size())));
      break;
    case 1:
      items = OfType(all, TypeSkin::Trail);
      break;
    case 2:
      items.assign(skins.end() - static_cast<std::ptrdiff_t>(std::min(kSpecialSkins, skins.size())), skins.end());
      spacing = kSpecialSpacing;
      buttons = false;
      break;
    default:
      // Returns early, so an unknown id empties the list but leaves the spacing and buy buttons of
      // the previous tab.
      List({});
      return;
  }
  List(items);
  if (scrollList) scrollList->spacing = spacing;
  ShowBuyButtons(buttons);
}

void ShopWindow::LoadSkin(TypeSkin type) { List(OfType(Items(), type)); }

void ShopWindow::SetDataItems(const std::vector<DataSkin>& list) {
  listItem.clear();
  if (!list.empty()) listItem = SplitDataToList(list);
  Extensions::StartDelayMethod(this, 0, [this] { ReloadData(); });
}

std::vector<CellData> ShopWindow::SplitDataToList(const std::vector<DataSkin>& list) const {
  // A row holds at least one item, so the walk always advances.
  const size_t perRow = static_cast<size_t>(std::max(numberCellInGroup, 1));
  std::vector<CellData> rows;
  // Eight items with three per row give rows of 3, 3 and 2; the min() stops the last row at the
  // end of the list.
  for (size_t i = 0; i < list.size(); i += perRow) {
    CellData row;
    row.dictData.assign(list.begin() + static_cast<std::ptrdiff_t>(i),
                        list.begin() + static_cast<std::ptrdiff_t>(std::min(i + perRow, list.size())));
    rows.push_back(std::move(row));
  }
  return rows;
}

void ShopWindow::ReloadData() {
  if (!scrollList) return;
  scrollList->SetDelegate(this);
  scrollList->ReloadData(0);
}

// Counts rows, not items; the dataIndex in GetCellView() is likewise a row index.
int ShopWindow::GetNumberOfCells(engine::ScrollList&) { return static_cast<int>(listItem.size()); }

float ShopWindow::GetCellViewSize(engine::ScrollList&, int) { return sizeCell; }

SkinItemGroup* ShopWindow::RowPrototype() {
  if (rowPrototype_ || !skinItemGroupPref) return rowPrototype_.Get();
  // Built under an inactive holder, so the prototype's tiles never wake or listen.
  engine::GameObject* holder = engine::GameObject::Create("RowTemplate", &transform());
  holder->SetActive(false);
  engine::GameObject* row = engine::Instantiate(*skinItemGroupPref, &holder->transform());
  rowPrototype_ = row ? row->GetComponent<SkinItemGroup>() : nullptr;
  if (!rowPrototype_) engine::LogError("[ShopWindow] the row template has no SkinItemGroup");
  return rowPrototype_.Get();
}

engine::ScrollCellView* ShopWindow::GetCellView(engine::ScrollList& list, int dataIndex, int) {
  SkinItemGroup* prototype = RowPrototype();
  if (!prototype) return nullptr;
  auto* row = dynamic_cast<SkinItemGroup*>(list.GetCellView(*prototype));
  if (!row) return nullptr;
  // A row asked for after the list changed under the scroll list shows nothing.
  const bool present = dataIndex >= 0 && dataIndex < static_cast<int>(listItem.size());
  // An empty CellData makes SetData() hide all tiles, which also clears what a recycled row showed
  // before.
  row->SetData(present ? listItem[dataIndex] : CellData{});
  return row;
}

void ShopWindow::BuyCoin() {
  if (dataSkins.empty()) return;
  DataCreatePlayer* record = shop::Record();
  if (!record) return;
  // LoadSkin() lists items of a single type, so the first item's type selects the right owned list
  // for all of them.
  const std::vector<int32_t>& owned = record->GetSkinBoughtCount(dataSkins[0].type);
  std::vector<DataSkin> candidates;
  for (const DataSkin& d : dataSkins)
    if (std::find(owned.begin(), owned.end(), static_cast<int32_t>(d.id)) == owned.end()) candidates.push_back(d);
  if (candidates.empty()) return;
  // A balance equal to the price is enough: 300 coins buy at 300 and leave 0, while 299 stops here
  // with nothing changed.
  if (PlayerDataPrefabs::CURRENT_GOLD() < priceValue) return;
  const DataSkin item = candidates[engine::Random::Range(0, static_cast<int>(candidates.size()))];
  record->AddSkinByType(item);
  record->SetCurrentSkin(item);
  // Stored before anything else happens: the coins below are never spent on an item the store lacks.
  shop::SaveRecord();
  // The record already holds the item as owned and current when these events go out, so listeners
  // that read it see the new state.
  EventDispatcherExtension::PostEvent(this, EventID::SelectSkin, item);
  if (GameManager* m = GameManager::Instance())
    m->UpdateSelectedData(SkinItem::kShopGroup, GetTypeItemShopSelected(dataSkins[0]), nullptr);
  EventDispatcherExtension::PostEvent(this, EventID::BuySkin, item);
  PlayerDataPrefabs::AddCURRENT_GOLD(-int64_t{priceValue});
}

void ShopWindow::BuyAds() {
  // Only a finished video pays; failure and skip have no callback. The lambda captures nothing, so
  // the coins arrive even if the window is gone by then.
  screens::IScreenAds::Get().ShowRewardVideo(
      kAdLocation, "get_coin_reward",
      [] { PlayerDataPrefabs::AddCURRENT_GOLD(kCoinsPerVideo); }, nullptr,
      nullptr);
}

void ShopWindow::Close() {
  // The callback may run after the window is destroyed, so it holds a Ref; the HUD, guides and
  // camera are restored regardless, and only the closing needs the window.
  engine::Ref<ShopWindow> self(this);
  screens::IScreenAds::Get().ShowInterstitialAds(kAdLocation, "Close_Btn", [self] {
    if (GamePlayUI* hud = GamePlayUI::instance.Get()) Extension::Show(hud);
    GamePlayManager* manager = screens::LevelManager();
    LevelController* level = CurrentLevel(manager);
    if (level) level->ShowGuides();
    if (manager && manager->mainCamera && level && level->posCam) {
      engine::Transform& cam = manager->mainCamera->transform();
      cam.SetPosition(level->posCam->position());
      cam.SetEulerAngles(level->posCam->eulerAngles());
    }
    // The qualified name is required: Close() declared in this class hides the base's Close(bool).
    // This call does the actual closing, without another interstitial request.
    if (ShopWindow* w = self.Get()) w->UIWindow::Close(true);
  });
}
