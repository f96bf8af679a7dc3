#pragma once
// One tile of the skin shop: an item's picture, marked locked, owned or selected. Tapping an owned
// item makes it the bike's current skin or trail; a special skin (a skin with id 6 or more) unlocks
// after two rewarded videos, counted in the preferences store under "Bike_<id>".
#include <string>

#include "core/selectable_cell.h"
#include "data/data_skin.h"
#include "platform/ui/graphic.h"
#include "platform/ui/scroll_list.h"
#include "platform/ui/widgets.h"
#include "screens/tab_system.h"

class DataCreatePlayer;

namespace shop {
// The player record held by the game manager, or nullptr before it is loaded.
DataCreatePlayer* Record();
// Writes the record to the store at once (a purchase must never be lost to a crash).
void SaveRecord();
}  // namespace shop

enum class SkinItemState : int32_t { Locked = 0, Active = 1, Selected = 2 };
ENGINE_ENUM(SkinItemState, Locked, Active, Selected)

class SkinItem : public engine::ScrollCellView, public SelectableCell {
  ENGINE_COMPONENT(SkinItem)
 public:
  static constexpr const char* kAdLocation = "skin_character_window";
  static constexpr const char* kShopGroup = "shop";
  static constexpr int32_t kFirstSpecialSkin = 6;
  static constexpr int kVideosToUnlock = 2;

  // The set-up hook (Reset) takes the button on this object, and the first two children as the
  // active and selected marks.
  engine::Ref<engine::Button> _button;
  engine::Ref<engine::Button> watchAdsBtn;
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Image> iconMask;
  engine::Ref<engine::Text> adsCountTxt;
  engine::Ref<engine::GameObject> active;
  engine::Ref<engine::GameObject> selected;
  engine::Ref<engine::GameObject> locked;
  SkinItemState skinItemState = SkinItemState::Locked;
  DataSkin data;

  SkinItemState GetSkinItemState() const { return skinItemState; }
  // Hides both marks, stores the state, then shows the mark of Locked or Selected.
  void SetSkinItemState(SkinItemState state);

  // Fills the tile with `item`; its state comes from the player record.
  void SetData(const DataSkin& item);
  void OnSelect();
  // Asks for a video towards the unlock of a special skin.
  void BuySkin();
  void OnBuySkin(const DataSkin& bought);
  // Makes the item the current one: marked in the selection registry, set in the record, and told
  // to the bike.
  void UpdateDataCharacter();
  bool CheckBought() const;
  bool CheckActive() const;
  // The selection group of an item: "Trail", "Skin_1" (special skins) or "Skin_0".
  static std::string GetTypeItemShopSelected(const DataSkin& item);
  static bool IsSpecial(const DataSkin& item);
  // The preferences key of a special skin's video count.
  static std::string VideoCountKey(int32_t id);

  void SetSelected(bool isSelected) override;
  void Reset() override;
  void OnEnable() override;

 private:
  void ShowVideoCount(int count);
  bool wired_ = false;
};

// The shop's tab: selecting it also tells the shop which list to show.
class TabItemShop : public Kessle::UI::TabItem {
  ENGINE_COMPONENT(TabItemShop)
 public:
  TypeSkin typeSkin = TypeSkin::Skin;
  // 0 skins, 1 trails, 2 special skins.
  int32_t idType = 0;

  void OnSelect() override;
};
