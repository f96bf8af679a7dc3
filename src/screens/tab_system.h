#pragma once
// A small tab control: a row of tab buttons of which exactly one shows its active marker. Every
// selection through TabSystem::OnSelected asks for an interstitial before anything else.
#include <string>
#include <vector>

#include "platform/runtime/object.h"
#include "platform/ui/widgets.h"

namespace Kessle::UI {

class TabSystem;

class TabItem : public engine::Component {
  ENGINE_COMPONENT(TabItem)
 public:
  engine::Ref<TabSystem> tabSystem;
  // The set-up hook (Reset) takes the button on this object and the first child as the marker.
  engine::Ref<engine::Button> button;
  engine::Ref<engine::GameObject> activeImage;
  bool _active = false;

  bool Active() const { return _active; }
  // Stores the value and shows or hides the marker to match.
  void SetActive(bool value);
  // Asks the tab's system to select this tab.
  virtual void OnSelect();

  void Reset() override;
  void OnEnable() override;

 private:
  bool wired_ = false;
};

class TabSystem : public engine::Component {
  ENGINE_COMPONENT(TabSystem)
 public:
  static constexpr const char* kAdLocation = "skin_character_window";

  std::vector<engine::Ref<TabItem>> tabItems;
  std::vector<engine::Ref<engine::GameObject>> pages;
  // Each enabling selects the first tab directly (marker and interstitial, no tab action).
  bool isSelectOnEnable = true;
  // Each enabling selects the first tab through the tab itself (its own action included).
  bool isTabSelectOnEnable = false;
  engine::Ref<TabItem> itemSelected;
  engine::Ref<engine::GameObject> currentPage;

  void OnEnable() override;
  // Interstitial request, then the marker moves to `item`.
  virtual void OnSelected(TabItem* item);
  // The marker moves to the tab at `index`, without interstitial or tab action; other indexes are ignored.
  virtual void OnActiveByIndex(int index);
  // As OnActiveByIndex, then that tab's own OnSelect.
  virtual void OnSelectByIndex(int index);
  // Spaces become "_", then lower case: "Shop Tab Skins" gives "shop_tab_skins".
  static std::string GetTabName(const std::string& text);

 private:
  // The tab at `index`, or nullptr when there is none there.
  TabItem* TabAt(int index) const;
  void MarkerTo(TabItem* item);
};

}  // namespace Kessle::UI
