/*
 * Fills tiles from the player record and turns taps and finished videos into changes of that
 * record. SetData draws the item, then works out its state from the record's lists and current
 * ids, so a refilled tile carries nothing over. Selecting runs through UpdateDataCharacter, which
 * tells the game manager, the record and the SelectSkin listeners in that order. The video that
 * completes an unlock writes and saves the record before any tile hears of it, because OnBuySkin
 * selects an item only if the record already lists it.
 */
#include "screens/skin_item.h"

#include <algorithm>

#include "core/data_create_player.h"
#include "core/event_dispatcher.h"
#include "core/extensions.h"
#include "core/game_manager.h"
#include "data/load_resources_controller.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/transform.h"
#include "platform/store/prefs.h"
#include "screens/button_call_back.h"
#include "screens/screen_ads.h"

using engine::PlayerPrefs;

ENGINE_DEFINE_COMPONENT(SkinItem, engine::ScrollCellView, _button, watchAdsBtn, icon, iconMask, adsCountTxt, active,
                        selected, locked, skinItemState, data)
ENGINE_DEFINE_COMPONENT(TabItemShop, Kessle::UI::TabItem, typeSkin, idType)

namespace shop {

// Looked up afresh on each call. A missing manager and a missing record both give nullptr, so
// callers test one pointer.
DataCreatePlayer* Record() {
  GameManager* m = GameManager::Instance();
  return m ? m->dataCreatePlayer.get() : nullptr;
}

void SaveRecord() {
  if (GameManager* m = GameManager::Instance()) m->SaveDataCreatePlayer();
}

}  // namespace shop

namespace {

// Skins and trails keep separate id lists, so skin 3 and trail 3 are told apart by type. A type
// with neither list counts as not owned.
bool Owns(const DataCreatePlayer& record, const DataSkin& item) {
  const std::vector<int32_t>* list = nullptr;
  if (item.type == TypeSkin::Skin) list = &record.inventoryNew.skinBought;
  else if (item.type == TypeSkin::Trail) list = &record.inventoryNew.trailBought;
  return list && std::find(list->begin(), list->end(), static_cast<int32_t>(item.id)) != list->end();
}

// The type's name as the content writes it ("Skin", "Trail").
std::string TypeName(TypeSkin t) {
  // A value absent from the enum table comes back as its number, so the caller still gets a usable
  // text.
  for (const auto& [name, value] : engine::EnumTraits<TypeSkin>::Values())
    if (value == static_cast<int64_t>(t)) return name;
  return std::to_string(static_cast<int32_t>(t));
}

void SetShown(const engine::Ref<engine::GameObject>& go, bool shown) {
  if (go) go->SetActive(shown);
}

template <class T>
void SetShown(const engine::Ref<T>& c, bool shown) {
  if (c) c->gameObject().SetActive(shown);
}

}  // namespace

void SkinItem::Reset() {
  _button = GetComponent<engine::Button>();
  active = transform().childCount() > 0 ? &transform().GetChild(0)->gameObject() : nullptr;
  selected = transform().childCount() > 1 ? &transform().GetChild(1)->gameObject() : nullptr;
}

void SkinItem::OnEnable() {
  // A tile can be enabled many times; without this flag each enabling would add listeners again
  // and one tap would run OnSelect several times.
  if (wired_) return;
  wired_ = true;
  ButtonCallBack::AddListener(_button.Get(), [this] { OnSelect(); });
  ButtonCallBack::AddListener(watchAdsBtn.Get(), [this] { BuySkin(); });
  EventDispatcherExtension::RegisterListener(this, EventID::BuySkin, [this](engine::Component*, const std::any& p) {
    // The pointer form of any_cast gives nullptr for a payload of another type, so such an event
    // is ignored instead of throwing.
    if (const auto* bought = std::any_cast<DataSkin>(&p)) OnBuySkin(*bought);
  });
}

void SkinItem::SetSkinItemState(SkinItemState state) {
  // Both marks go off first so that a reused tile cannot keep the mark of its previous state;
  // Active then shows neither.
  SetShown(selected, false);
  SetShown(locked, false);
  skinItemState = state;
  if (state == SkinItemState::Locked) SetShown(locked, true);
  else if (state == SkinItemState::Selected) SetShown(selected, true);
}

std::string SkinItem::GetTypeItemShopSelected(const DataSkin& item) {
  const std::string type = TypeName(item.type);
  if (item.type == TypeSkin::Trail) return type;
  // The split falls between ids 5 and 6: skin 5 gives "Skin_0", skin 6 gives "Skin_1". Trails have
  // a single group and returned above.
  return type + (item.id >= kFirstSpecialSkin ? "_1" : "_0");
}

bool SkinItem::IsSpecial(const DataSkin& item) { return item.type == TypeSkin::Skin && item.id >= kFirstSpecialSkin; }

std::string SkinItem::VideoCountKey(int32_t id) { return "Bike_" + std::to_string(id); }

bool SkinItem::CheckBought() const {
  const DataCreatePlayer* record = shop::Record();
  return record && Owns(*record, data);
}

// Compares ids within the item's own kind and does not test ownership, which is why SetData asks
// CheckBought first.
bool SkinItem::CheckActive() const {
  const DataCreatePlayer* record = shop::Record();
  if (!record) return false;
  if (data.type == TypeSkin::Skin) return data.id == record->currentSkinSelected;
  if (data.type == TypeSkin::Trail) return data.id == record->currentTrailSelected;
  return false;
}

void SkinItem::ShowVideoCount(int count) {
  if (adsCountTxt) adsCountTxt->SetText(std::to_string(count) + "/" + std::to_string(kVideosToUnlock));
}

void SkinItem::SetData(const DataSkin& item) {
  data = item;
  if (LoadResourcesController* loader = LoadResourcesController::Instance()) {
    const std::string name = data.name;
    if (icon) icon->SetSprite(loader->LoadSkinByName(name));
    if (iconMask) iconMask->SetSprite(loader->LoadSkinByName(name + "-lock"));
  }
  // Hidden before the state is known, since the tile may still show the video controls of the item
  // it held before.
  SetShown(watchAdsBtn, false);
  SetShown(adsCountTxt, false);
  const bool bought = CheckBought();
  if (bought && CheckActive()) {
    SetSkinItemState(SkinItemState::Selected);
    // Filling the tile of the current item runs the whole selection again, so the registry gets
    // this tile and SelectSkin is posted on a mere refill too.
    UpdateDataCharacter();
  } else if (bought) {
    SetShown(selected, false);
    SetShown(locked, false);
    SetSkinItemState(SkinItemState::Active);
  } else {
    SetSkinItemState(SkinItemState::Locked);
    // A missing key reads as 0, so an untouched special skin shows "0/2" and after one video
    // "1/2". Trails and skins below id 6 get neither button nor count.
    const int count = PlayerPrefs::GetInt(VideoCountKey(data.id), 0);
    if (IsSpecial(data) && count < kVideosToUnlock) {
      SetShown(watchAdsBtn, true);
      ShowVideoCount(count);
      SetShown(adsCountTxt, true);
    }
  }
}

void SkinItem::OnSelect() {
  if (CheckBought()) UpdateDataCharacter();
}

void SkinItem::UpdateDataCharacter() {
  if (GameManager* m = GameManager::Instance()) m->UpdateSelectedData(kShopGroup, GetTypeItemShopSelected(data), this);
  // Set before the event goes out, so listeners that look at the record find the new item there.
  if (DataCreatePlayer* record = shop::Record()) record->SetCurrentSkin(data);
  EventDispatcherExtension::PostEvent(this, EventID::SelectSkin, data);
}

void SkinItem::BuySkin() {
  // The item pressed is the one credited, whatever the tile shows when the video ends.
  const DataSkin pressed = data;
  engine::Ref<SkinItem> self(this);
  // Runs when the video finishes. It works on copies and a checked reference, as the tile may be
  // gone or refilled by then.
  auto finished = [self, pressed] {
    const std::string key = VideoCountKey(pressed.id);
    const int count = PlayerPrefs::GetInt(key, 0);
    SkinItem* tile = self.Get();
    const bool stillShown = tile && tile->data.id == pressed.id;
    // With 2 videos needed, a stored 0 falls through and becomes 1, while a stored 1 unlocks here.
    // This path returns without writing, so the stored count stays at 1 and from then on the
    // record's list decides.
    if (count == kVideosToUnlock - 1) {
      if (DataCreatePlayer* record = shop::Record()) {
        record->AddSkinByType(pressed);
        record->SetCurrentSkin(pressed);
        shop::SaveRecord();
      }
      // Names the group without a tile; if this tile still shows the item, OnBuySkin below
      // registers it through UpdateDataCharacter.
      if (GameManager* m = GameManager::Instance())
        m->UpdateSelectedData(kShopGroup, GetTypeItemShopSelected(pressed), nullptr);
      if (stillShown) {
        tile->OnBuySkin(pressed);
      } else {
        // The tile went or shows another item now: the bike and whichever tile shows the item learn of it.
        EventDispatcherExtension::PostEvent(nullptr, EventID::SelectSkin, pressed);
        EventDispatcherExtension::PostEvent(nullptr, EventID::BuySkin, pressed);
      }
      return;
    }
    PlayerPrefs::SetInt(key, count + 1);
    if (stillShown) tile->ShowVideoCount(count + 1);
  };
  screens::IScreenAds::Get().ShowRewardVideo(kAdLocation, "get_special_skin", finished, nullptr, nullptr);
}

void SkinItem::OnBuySkin(const DataSkin& bought) {
  if (bought.id != data.id) return;
  SetShown(watchAdsBtn, false);
  SetShown(adsCountTxt, false);
  // Needs the purchase to be in the record already: whoever posts BuySkin must add the item first,
  // or the tile only loses its video controls.
  if (CheckBought()) UpdateDataCharacter();
}

void SkinItem::SetSelected(bool isSelected) {
  if (isSelected) {
    SetSkinItemState(SkinItemState::Selected);
    return;
  }
  // Losing the selection leads to Active, not Locked, without asking the record, so this suits
  // tiles whose item is owned.
  SetShown(selected, false);
  SetShown(locked, false);
  SetSkinItemState(SkinItemState::Active);
}

void TabItemShop::OnSelect() {
  // The base call moves the marker first; the event then carries idType as an int32_t, the exact
  // type an any_cast in a listener must name.
  TabItem::OnSelect();
  EventDispatcherExtension::PostEvent(this, EventID::LoadSkin, idType);
}
