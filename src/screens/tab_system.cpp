/*
 * Moves one active marker along a row of tabs. A press runs the item's OnSelect, which calls
 * OnSelected of its system; that requests the ad and hands over to MarkerTo, where the old marker
 * goes off and the new one on. OnSelectByIndex marks the tab first and then runs its action, which
 * comes back through OnSelected.
 */
#include "screens/tab_system.h"

#include <cctype>

#include "platform/runtime/codecs.h"
#include "platform/runtime/transform.h"
#include "screens/button_call_back.h"
#include "screens/screen_ads.h"

namespace Kessle::UI {

ENGINE_DEFINE_COMPONENT(TabItem, engine::Component, tabSystem, button, activeImage, _active)
ENGINE_DEFINE_COMPONENT(TabSystem, engine::Component, tabItems, pages, isSelectOnEnable, isTabSelectOnEnable,
                        itemSelected, currentPage)

void TabItem::SetActive(bool value) {
  _active = value;
  if (activeImage) activeImage->SetActive(value);
}

void TabItem::OnSelect() {
  if (tabSystem) tabSystem->OnSelected(this);
}

void TabItem::Reset() {
  button = GetComponent<engine::Button>();
  activeImage = transform().childCount() > 0 ? &transform().GetChild(0)->gameObject() : nullptr;
}

void TabItem::OnEnable() {
  if (wired_) return;
  wired_ = true;
  ButtonCallBack::AddListener(button.Get(), [this] {
    // A press on the tab already active does nothing, so it requests no further ad.
    if (!Active()) OnSelect();
  });
}

TabItem* TabSystem::TabAt(int index) const {
  if (index < 0 || index >= static_cast<int>(tabItems.size())) return nullptr;
  return tabItems[index].Get();
}

void TabSystem::OnEnable() {
  if (isTabSelectOnEnable) OnSelectByIndex(0);
  if (isSelectOnEnable)
    if (TabItem* first = TabAt(0)) OnSelected(first);
}

void TabSystem::MarkerTo(TabItem* item) {
  // The old marker must go off first: when `item` is already selected, the reverse order would
  // leave it unmarked.
  if (TabItem* old = itemSelected.Get()) old->SetActive(false);
  item->SetActive(true);
  itemSelected = item;
}

void TabSystem::OnSelected(TabItem* item) {
  screens::IScreenAds::Get().ShowInterstitialAds(kAdLocation, "", nullptr);
  if (item) MarkerTo(item);
}

void TabSystem::OnActiveByIndex(int index) {
  if (TabItem* item = TabAt(index)) MarkerTo(item);
}

void TabSystem::OnSelectByIndex(int index) {
  TabItem* item = TabAt(index);
  if (!item) return;
  MarkerTo(item);
  item->OnSelect();
}

std::string TabSystem::GetTabName(const std::string& text) {
  std::string out = text;
  // The cast to unsigned char is needed because tolower is undefined for negative char values.
  for (char& c : out) c = c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace Kessle::UI
