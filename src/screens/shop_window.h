#pragma once
// The skin shop: while it is open the game camera looks at the bike from its showroom pose and the
// HUD is hidden. Three tabs list bike skins, trails and special skins in a recycling scroll list of
// rows of tiles. The shop sells a random item not yet owned of the listed kind for 300 coins, gives
// 100 coins for a rewarded video and shows the coin balance. Tiles, tabs and the bike learn of
// changes through the event dispatcher (LoadSkin, BuySkin, SelectSkin).
#include <cstdint>
#include <string>
#include <vector>

#include "data/data_skin.h"
#include "platform/runtime/content.h"
#include "platform/ui/graphic.h"
#include "platform/ui/screen_frame.h"
#include "platform/ui/scroll_list.h"
#include "platform/ui/widgets.h"
#include "screens/skin_item.h"

// One row of the list: its items in order.
struct CellData {
  std::vector<DataSkin> dictData;
};

// One row's view: its tiles in order (at least as many as the shop puts in a row).
class SkinItemGroup : public engine::ScrollCellView {
  ENGINE_COMPONENT(SkinItemGroup)
 public:
  std::vector<engine::Ref<SkinItem>> listItem;

  // Shows the first tiles filled with the row's items and hides the others.
  void SetData(const CellData& cell);
  void HideAllItem();
};

class ShopWindow : public engine::UIWindow, public engine::IScrollListDelegate {
  ENGINE_COMPONENT(ShopWindow)
 public:
  static constexpr const char* kAdLocation = "skin_character_window";
  static constexpr int64_t kCoinsPerVideo = 100;

  engine::Ref<engine::Button> closeBtn;
  engine::Ref<engine::Button> buyCoinBtn;
  engine::Ref<engine::Button> buyAdsBtn;
  engine::Ref<engine::Text> coinTxt;
  engine::Ref<engine::ScrollList> scrollList;
  // The row template (its root carries the SkinItemGroup); the list shows copies of it.
  engine::Asset<engine::Template> skinItemGroupPref;
  float sizeCell = 0;
  int32_t numberCellInGroup = 1;
  std::vector<CellData> listItem;
  std::vector<DataSkin> dataSkins;
  int32_t priceValue = 300;

  // Camera to the showroom pose, HUD hidden.
  void OnOpen() override;
  // Lists one tab: 0 the first 6 skins, 1 every trail, 2 the last 5 skins; any other id lists nothing.
  void LoadSkin(int32_t idType);
  // Lists every item of one type (spacing and buttons stay as they are).
  void LoadSkin(TypeSkin type);
  // Buys a random item of the listed kind that is not owned yet, for priceValue coins.
  void BuyCoin();
  void BuyAds();
  // Interstitial, then the HUD and the level's camera pose come back and the window closes.
  void Close();
  void ReloadData();
  void SetDataItems(const std::vector<DataSkin>& list);
  std::vector<CellData> SplitDataToList(const std::vector<DataSkin>& list) const;
  static std::string GetTypeItemShopSelected(const DataSkin& dataSkin);

  int GetNumberOfCells(engine::ScrollList& list) override;
  float GetCellViewSize(engine::ScrollList& list, int dataIndex) override;
  engine::ScrollCellView* GetCellView(engine::ScrollList& list, int dataIndex, int cellIndex) override;

  void OnEnable() override;
  void Update() override;

 private:
  void List(const std::vector<DataSkin>& items);
  void ShowBuyButtons(bool shown);
  // One row built from the template, kept inactive, for the list to copy.
  SkinItemGroup* RowPrototype();
  engine::Ref<SkinItemGroup> rowPrototype_;
  bool wired_ = false;
};
