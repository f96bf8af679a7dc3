// The tab control and the shop's tabs: which tab is marked, when an interstitial is asked for, and
// when a shop tab lists its items.
#include <gtest/gtest.h>

#include "shop_fixture.h"

using Kessle::UI::TabItem;
using Kessle::UI::TabSystem;
using shoptest::ShopTest;

namespace {

class TabTest : public ShopTest {
 protected:
  engine::GameObject* bar = nullptr;
  TabSystem* tabs = nullptr;
  std::vector<TabItemShop*> items;

  // Three shop tabs (ids 0, 1, 2) under an inactive tab system with the flags given.
  void MakeTabs(bool selectOnEnable = true, bool tabSelectOnEnable = false) {
    items.clear();
    bar = Child(canvas, "Tabs");
    bar->SetActive(false);
    tabs = bar->AddComponent<TabSystem>();
    tabs->isSelectOnEnable = selectOnEnable;
    tabs->isTabSelectOnEnable = tabSelectOnEnable;
    for (int32_t i = 0; i < 3; i++) {
      auto* go = Child(bar, ("Tab" + std::to_string(i)).c_str());
      go->AddComponent<engine::Image>();
      go->AddComponent<engine::Button>();
      Child(go, "Marker")->SetActive(false);
      auto* tab = go->AddComponent<TabItemShop>();
      tab->Reset();
      tab->tabSystem = tabs;
      tab->idType = i;
      tabs->tabItems.push_back(tab);
      items.push_back(tab);
    }
  }
  // Which tabs show their marker.
  std::vector<bool> Marked() const {
    std::vector<bool> out;
    for (auto* t : items) {
      EXPECT_EQ(t->Active(), t->activeImage->activeSelf());
      out.push_back(t->Active());
    }
    return out;
  }
};

struct EnableCase {
  const char* name;
  bool selectOnEnable, tabSelectOnEnable;
  std::vector<std::string> log;
};

TEST_F(TabTest, EachEnablingSelectsTheFirstTabAsItsFlagsSay) {
  const std::string ad = "interstitial skin_character_window ";
  const std::vector<EnableCase> cases = {
      {"as created: marker and interstitial, no tab action", true, false, {ad}},
      {"through the tab: its list event too", false, true, {ad, "LoadSkin 0"}},
      {"both: two interstitials", true, true, {ad, "LoadSkin 0", ad}},
      {"neither", false, false, {}},
  };
  for (const EnableCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    MakeTabs(c.selectOnEnable, c.tabSelectOnEnable);
    tabs->OnSelectByIndex(2);  // marked from an earlier visit
    log.clear();
    bar->SetActive(true);
    EXPECT_EQ(log, c.log);
    const bool reselected = c.selectOnEnable || c.tabSelectOnEnable;
    EXPECT_EQ(Marked(), (std::vector<bool>{reselected, false, !reselected}));
    // Every enabling, not only the first.
    bar->SetActive(false);
    log.clear();
    bar->SetActive(true);
    EXPECT_EQ(log, c.log);
  }
}

TEST_F(TabTest, TappingAnotherTabAsksForTheAdThenMovesTheMarkerThenLists) {
  ShopWindow* shop = MakeShop();
  MakeTabs();
  bar->SetActive(true);
  shop->LoadSkin(1);  // the shop keeps the list shown last, whatever the enabling marks
  EXPECT_EQ(shop->dataSkins.front().id, 11);
  // Record, at the ad request and at the list event, whether the marker has moved yet.
  struct OrderAds : shoptest::FakeAds {
    TabItem* watched = nullptr;
    bool ShowInterstitialAds(const std::string& l, const std::string& b, std::function<void()> f) override {
      log->push_back(std::string("marker moved: ") + (watched->Active() ? "yes" : "no"));
      return FakeAds::ShowInterstitialAds(l, b, std::move(f));
    }
  } ordered;
  ordered.log = &log;
  ordered.watched = items[2];
  screens::IScreenAds::Install(&ordered);
  log.clear();

  items[0]->button->Press();  // the marked tab: only the tap sound
  EXPECT_TRUE(log.empty());

  items[2]->button->Press();
  EXPECT_EQ(log, (std::vector<std::string>{"marker moved: no", "interstitial skin_character_window ", "LoadSkin 2"}));
  EXPECT_EQ(Marked(), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(tabs->itemSelected.Get(), items[2]);
  EXPECT_EQ(shop->dataSkins.front().id, 6);
}

TEST_F(TabTest, IndexesOutsideTheRowAreIgnoredAndActivatingByIndexSkipsAdAndAction) {
  MakeTabs(false, false);
  bar->SetActive(true);
  tabs->OnActiveByIndex(1);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(Marked(), (std::vector<bool>{false, true, false}));
  for (int bad : {5, 3, -1}) {
    tabs->OnSelectByIndex(bad);
    tabs->OnActiveByIndex(bad);
  }
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(Marked(), (std::vector<bool>{false, true, false}));

  tabs->OnSelectByIndex(0);  // marker, then the tab's own selection: ad and list event
  EXPECT_EQ(log, (std::vector<std::string>{"interstitial skin_character_window ", "LoadSkin 0"}));
  EXPECT_EQ(Marked(), (std::vector<bool>{true, false, false}));

  // A tab system without tabs can be enabled.
  auto* empty = Child(canvas, "Empty");
  empty->SetActive(false);
  empty->AddComponent<TabSystem>()->isTabSelectOnEnable = true;
  empty->SetActive(true);
}

TEST(TabName, SpacesBecomeUnderscoresAndLettersLowerCase) {
  EXPECT_EQ(TabSystem::GetTabName("Shop Tab Skins"), "shop_tab_skins");
  EXPECT_EQ(TabSystem::GetTabName("  A"), "__a");
}

}  // namespace
