#pragma once
// The shop built in code around the shipped row and tile templates: a window with a scroll list, the
// game manager with a fresh player record, ads that answer as a test says, and one log that keeps
// the ad requests and the shop's events in the order they happened.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/data_create_player.h"
#include "core/event_dispatcher.h"
#include "core/game_manager.h"
#include "core/player_prefabs.h"
#include "platform/runtime/content.h"
#include "platform/runtime/math.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/time.h"
#include "platform/store/prefs.h"
#include "platform/store/temp_data_folder.h"
#include "platform/ui/element.h"
#include "platform/ui/graphic.h"
#include "platform/ui/scroll_list.h"
#include "platform/ui/widgets.h"
#include "screens/screen_ads.h"
#include "screens/shop_window.h"
#include "screens/skin_item.h"
#include "screens/tab_system.h"

namespace shoptest {

enum class VideoOutcome { Finish, Fail, Skip, NotReady };

// Ads as the test scripts them. Interstitials run their callback at once unless held.
class FakeAds : public screens::IScreenAds {
 public:
  std::vector<std::string>* log = nullptr;
  VideoOutcome video = VideoOutcome::Finish;
  bool holdInterstitials = false;
  std::vector<std::function<void()>> held;

  bool HaveAds() override { return video != VideoOutcome::NotReady; }
  bool ShowInterstitialAds(const std::string& location, const std::string& buttonName,
                           std::function<void()> invoke) override {
    log->push_back("interstitial " + location + " " + buttonName);
    if (holdInterstitials) held.push_back(std::move(invoke));
    else if (invoke) invoke();
    return false;
  }
  void ShowRewardVideo(const std::string& location, const std::string& buttonName, std::function<void()> finish,
                       std::function<void()> failed, std::function<void()> skipped) override {
    log->push_back("rewarded " + location + " " + buttonName);
    std::function<void()>* route = nullptr;
    if (video == VideoOutcome::Finish) route = &finish;
    if (video == VideoOutcome::Fail) route = &failed;
    if (video == VideoOutcome::Skip) route = &skipped;
    if (route && *route) (*route)();
  }
  void ShowMREC() override {}
  void DestroyMRec() override {}
};

inline DataSkin Skin(int32_t id) { return DataSkin(id, "bike_" + std::to_string(id), TypeSkin::Skin); }
inline DataSkin Trail(int32_t id) { return DataSkin(id, "trail_" + std::to_string(id - 11), TypeSkin::Trail); }

class ShopTest : public ::testing::Test {
 protected:
  testsupport::TempDataFolder data;
  FakeAds ads;
  std::vector<std::string> log;
  GameManager* manager = nullptr;
  DataCreatePlayer* record = nullptr;
  engine::GameObject* canvas = nullptr;
  // The shipped tile and row templates, loaded before a test may point the content elsewhere.
  std::shared_ptr<engine::Template> tileTemplate, rowTemplate;

  void SetUp() override {
    UseContent(INKBIKE_CONTENT_DIR);
    tileTemplate = engine::Resources::Load<engine::Template>("Screens/SkinItem");
    rowTemplate = engine::Resources::Load<engine::Template>("Screens/SkinItemGroup");
    ASSERT_TRUE(tileTemplate && rowTemplate);
    engine::Runtime::Get().Reset();
    engine::Time::SetTimeScale(1);
    ads.log = &log;
    screens::IScreenAds::Install(&ads);
    manager = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
    manager->dataCreatePlayer = std::make_unique<DataCreatePlayer>();
    record = manager->dataCreatePlayer.get();
    // A first run: skin 0 and trail 11 owned and selected.
    record->currentSkinSelected = 0;
    record->currentTrailSelected = 11;
    record->inventoryNew.skinBought = {0};
    record->inventoryNew.trailBought = {11};
    canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    auto* listener = engine::GameObject::Create("Events")->AddComponent<engine::RectTransform>();
    for (EventID id : {EventID::SelectSkin, EventID::BuySkin, EventID::LoadSkin})
      EventDispatcherExtension::RegisterListener(listener, id, [this, id](engine::Component*, const std::any& p) {
        log.push_back(EventName(id) + " " + Payload(p));
      });
  }
  void TearDown() override {
    engine::Runtime::Get().Reset();
    screens::IScreenAds::Install(nullptr);
    UseContent(INKBIKE_CONTENT_DIR);
  }
  static void UseContent(const std::string& root) {
    engine::Resources::SetContentRoot(root);
    engine::Resources::UnloadAll();
  }
  static void Frames(int n) { engine::Runtime::Get().StepFrames(n); }

  static std::string EventName(EventID id) {
    return id == EventID::SelectSkin ? "SelectSkin" : id == EventID::BuySkin ? "BuySkin" : "LoadSkin";
  }
  static std::string Payload(const std::any& p) {
    if (const auto* d = std::any_cast<DataSkin>(&p)) return std::to_string(d->id);
    if (const auto* i = std::any_cast<int32_t>(&p)) return std::to_string(*i);
    return "?";
  }
  // The log entries that start with `prefix`.
  std::vector<std::string> Logged(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& l : log)
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }

  static engine::RectTransform* Rect(engine::GameObject* go, engine::Vector2 size) {
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->sizeDelta = size;
    return rt;
  }
  static engine::GameObject* Child(engine::GameObject* parent, const char* name, engine::Vector2 size = {100, 100}) {
    auto* go = engine::GameObject::Create(name, &parent->transform());
    Rect(go, size);
    return go;
  }

  // A live tile from the shipped tile template.
  SkinItem* LiveTile(const char* name = "Tile") {
    engine::GameObject* go = engine::Instantiate(*tileTemplate, &canvas->transform());
    go->name = name;
    return go->GetComponent<SkinItem>();
  }

  // The shop window with the shipped row template, enabled: it lists the first tab at once and
  // shows it a frame later.
  ShopWindow* MakeShop() {
    auto* go = Child(canvas, "ShopWindow", {1080, 1920});
    go->SetActive(false);
    auto* shop = go->AddComponent<ShopWindow>();
    auto* list = Child(go, "List", {1080, 1300});
    shop->scrollList = list->AddComponent<engine::ScrollList>();
    shop->skinItemGroupPref.ptr = rowTemplate;
    shop->numberCellInGroup = 3;
    shop->sizeCell = 300;
    auto button = [&](const char* name) {
      auto* b = Child(go, name);
      b->AddComponent<engine::Image>();
      return b->AddComponent<engine::Button>();
    };
    shop->closeBtn = button("Close");
    shop->buyCoinBtn = button("BuyCoin");
    shop->buyAdsBtn = button("BuyAds");
    shop->coinTxt = Child(go, "Coins")->AddComponent<engine::Text>();
    go->SetActive(true);
    return shop;
  }

  // The row views the list shows, top to bottom.
  static std::vector<SkinItemGroup*> Rows(ShopWindow* shop) {
    std::vector<SkinItemGroup*> rows;
    for (auto* v : shop->scrollList->activeCellViews())
      if (auto* r = dynamic_cast<SkinItemGroup*>(v)) rows.push_back(r);
    std::sort(rows.begin(), rows.end(), [](auto* a, auto* b) { return a->dataIndex < b->dataIndex; });
    return rows;
  }
  // The ids the list's visible tiles show, row by row.
  static std::vector<std::vector<int32_t>> ShownIds(ShopWindow* shop) {
    std::vector<std::vector<int32_t>> out;
    for (SkinItemGroup* row : Rows(shop)) {
      std::vector<int32_t> ids;
      for (auto& t : row->listItem)
        if (t && t->gameObject().activeSelf()) ids.push_back(t->data.id);
      out.push_back(ids);
    }
    return out;
  }
  // The visible tile that shows item `id`, or nullptr.
  static SkinItem* TileOf(ShopWindow* shop, int32_t id) {
    for (SkinItemGroup* row : Rows(shop))
      for (auto& t : row->listItem)
        if (t && t->gameObject().activeSelf() && t->data.id == id) return t.Get();
    return nullptr;
  }
};

}  // namespace shoptest
