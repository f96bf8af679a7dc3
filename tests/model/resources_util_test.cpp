/*
 * Tests the registry through which the player's items are added, spent, checked and read. The
 * record belongs to GameManager, and the registry's holders work directly on its lists, so a
 * change through a holder shows in the record and a replaced record has to be bound again. An add
 * changes the record, posts an event for gold, gem or stamina, and after that saves and reports; a
 * subtract reports first. The listeners set up in Start note what the record, the store and the
 * reports hold at the moment of a post, which is how the tests see that order.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "core/core_fixture.h"
#include "core/event_dispatcher.h"
#include "core/game_manager.h"
#include "core/utility_game.h"
#include "analytics/base_tracking.h"
#include "model/resources_util.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/sdk/sdk_script.h"
#include "platform/store/json_utility.h"

namespace {

class ResourcesUtilTest : public coretest::CoreTest {
 protected:
  GameManager* gm = nullptr;
  ResourcesUtil* registry = nullptr;
  // Posts of the three change ids, with the amounts the record held, the store had saved and the
  // number of resource reports sent then.
  std::vector<std::string> posts;

  // As start-up does it: the tracking host is ready, the record loaded and the registry bound to it.
  void Start() {
    engine::sdk::SdkScript::Set(engine::Json::parse(R"({"callbacks":"main"})"));
    BaseTracking* host = BaseTracking::Instance();
    host->Init();
    // Readiness is checked only after these frames, which give the SDK's callbacks time to arrive.
    Frames(2);
    ASSERT_TRUE(host->IsReady);
    gm = GameManager::Instance();
    gm->LoadPlayerCreated();
    registry = ResourcesUtil::Instance();
    ASSERT_NE(registry, nullptr);
    // Ties each change event to the item id whose amounts are noted when it arrives.
    const struct {
      EventID event;
      int32_t item;
      const char* name;
    } changes[] = {{EventID::ChangeGold, 0, "gold"}, {EventID::ChangeGem, 1, "gem"}, {EventID::ChangeStamina, 2, "stamina"}};
    for (const auto& c : changes)
      EventDispatcher::Instance()->RegisterListener(c.event, [this, c](engine::Component* sender, const std::any& param) {
        // The event carries no amount, so a listener has to read the new one from the record. That
        // works because the record is changed before the post.
        EXPECT_EQ(sender, EventDispatcher::Instance());
        EXPECT_FALSE(param.has_value());
        posts.push_back(std::string(c.name) + " held " + std::to_string(Held(c.item)) + " saved " +
                        std::to_string(Saved(c.item)) + " reports " + std::to_string(Reports().size()));
      });
  }
  Inventory& Inv() { return gm->dataCreatePlayer->inventoryNew; }
  // -1 means no record or no entry for the id, which keeps an item never held apart from one spent
  // down to 0.
  int64_t Held(int32_t id) {
    if (!gm->dataCreatePlayer) return -1;
    for (const ItemResources& r : Inv().resources)
      if (r.idItem == id) return r.Value();
    return -1;
  }
  // The "update_resouce" events sent: category, item, source, value, action.
  static std::vector<std::string> Reports() {
    std::vector<std::string> out;
    for (const auto& r : engine::sdk::AnalyticsSdk::Received()) {
      if (r.kind != engine::sdk::AnalyticsRecord::Kind::Event || r.name != "update_resouce") continue;
      std::string line;
      for (const auto& p : r.params) {
        if (!line.empty()) line += " ";
        // The type is made visible too: an integer gets an "i" after it, a text does not, and
        // other types show as "?". A value sent as the text "50" would therefore not match "50i".
        if (auto* t = std::get_if<std::string>(&p.value)) line += p.name + "=" + *t;
        else if (auto* i = std::get_if<int64_t>(&p.value)) line += p.name + "=" + std::to_string(*i) + "i";
        else line += p.name + "=?";
      }
      out.push_back(line);
    }
    return out;
  }
  static bool HasStored() { return engine::ObscuredPrefs::HasKey(UtilityGame::DataCreatePlayerObscured); }
  // Parses the store afresh on each call, so a test sees what was really written and not the
  // record in memory.
  static DataCreatePlayer Stored() {
    return engine::JsonUtility::FromJson<DataCreatePlayer>(
        engine::ObscuredPrefs::GetString(UtilityGame::DataCreatePlayerObscured));
  }
  static int64_t Saved(int32_t id) {
    // Before the first save there is nothing to parse.
    if (!HasStored()) return -1;
    for (const ItemResources& r : Stored().inventoryNew.resources)
      if (r.idItem == id) return r.Value();
    return -1;
  }
};

TEST_F(ResourcesUtilTest, AddChangesTheRecordThenPostsThenSaves) {
  Start();
  registry->AddResource(TypeResources::Resources, 0, 50, "S", false, false);
  ASSERT_EQ(Inv().resources.size(), 1u);
  EXPECT_EQ(Inv().resources[0].type, TypeResources::Resources);
  EXPECT_EQ(posts, std::vector<std::string>{"gold held 50 saved -1 reports 0"})
      << "posted after the change, before the save and the report";
  EXPECT_EQ(Saved(0), 50) << "saved although isSave was false";
  EXPECT_EQ(Reports(), std::vector<std::string>{
                           "item_category=Resources item_name=Gold source=S value=50i type=Earn"});
  EXPECT_EQ(registry->GetResourceGold(), 50);

  // The first flag turns the reported type from Earn to Buy.
  registry->AddResource(TypeResources::Resources, 2, 7, "shop", true, true);
  registry->AddResource(TypeResources::Resources, 3, 1, "S", false, true);  // Exp: no change id
  registry->AddResource(TypeResources::Artifact, 0, (int64_t{1} << 32) + 2, "S", false, true);
  registry->AddResource(TypeResources::Fragment, 9, 1, "S", false, true);
  // The store already has the gold by now, but stamina gets there only with the save after this
  // post. The one report is the gold's.
  EXPECT_EQ(posts.back(), "stamina held 7 saved -1 reports 1");
  // Two posts for five adds: the artifact posts nothing although its id 0 is also the id of gold,
  // so the kind counts as well as the id.
  EXPECT_EQ(posts.size(), 2u);
  EXPECT_EQ(registry->GetResourceStamina(), 7);
  const std::vector<std::string> reports = Reports();
  ASSERT_EQ(reports.size(), 5u);
  EXPECT_EQ(reports[1], "item_category=Resources item_name=Stamina source=shop value=7i type=Buy");
  EXPECT_EQ(reports[2], "item_category=Resources item_name=Exp source=S value=1i type=Earn");
  EXPECT_EQ(reports[3], "item_category=Artifact item_name=Gold source=S value=2i type=Earn")
      << "item names come from the resource ids for every kind; the amount goes as its low 32 bits";
  // Id 9 has no resource name, so the number itself is sent.
  EXPECT_EQ(reports[4], "item_category=Fragment item_name=9 source=S value=1i type=Earn");
}

TEST_F(ResourcesUtilTest, SubtractOfAnIdNotHeldChangesAndPostsNothing) {
  Start();
  registry->AddResource(TypeResources::Resources, 1, 5, "S", false, false);
  posts.clear();
  registry->SubResource(TypeResources::Resources, 0, 5, "S", "", true);
  EXPECT_TRUE(posts.empty());
  // No gold entry is made, neither at 0 nor below it; the gem stays the only one.
  EXPECT_EQ(Inv().resources.size(), 1u);
  EXPECT_EQ(Reports().back(), "item_category=Resources item_name=Gold source=S value=5i type=Spend")
      << "reported all the same";

  // Spending 8 of 5 gems stops at 0 and does not go negative. The three reports seen by the post
  // are the add and both spends, so this spend was sent before the record changed.
  registry->SubResource(TypeResources::Resources, 1, 8, "S", "", false);
  EXPECT_EQ(posts, std::vector<std::string>{"gem held 0 saved 5 reports 3"}) << "reported before the subtract";
  EXPECT_EQ(Saved(1), 5) << "not saved when asked not to";
  // An amount of 0 takes nothing away, but with saving asked for the record is written, and the 0
  // left by the call before reaches the store.
  registry->SubResource(Item(TypeResources::Resources, 1, 0), "S", "", true);
  EXPECT_EQ(Saved(1), 0);
}

TEST_F(ResourcesUtilTest, OverrideReplacesAHeldAmountAndReportsOnlyANewOne) {
  Start();
  // The holder gets a pointer to this list and works on it in place, so the list is declared first
  // and outlives it.
  std::vector<ItemResources> list(1);
  list[0].idItem = 2;
  list[0].value = 10;
  UserResourceItem<ItemResources> holder;
  holder.type = TypeResources::Resources;
  holder.SetValue(&list);
  std::vector<std::pair<int32_t, int64_t>> changes;
  holder.eventChangeValue = [&](int32_t id, int64_t v) { changes.emplace_back(id, v); };
  // Id 2 is held, so its 10 becomes 4 and not 14, and nothing is reported. Id 3 is new, so an
  // entry is made and reported with the source Newbie. Both call the change callback with the
  // resulting amount.
  holder.AddOrOverrideValue(2, 4);
  holder.AddOrOverrideValue(3, 6);
  EXPECT_EQ(holder.GetValue(2), 4);
  EXPECT_EQ(holder.GetValue(3), 6);
  EXPECT_EQ(changes, (std::vector<std::pair<int32_t, int64_t>>{{2, 4}, {3, 6}}));
  EXPECT_EQ(Reports(), std::vector<std::string>{
                           "item_category=Resources item_name=Exp source=Newbie value=6i type=Earn"});
}

TEST_F(ResourcesUtilTest, ChecksAndReadsByKindAndId) {
  Start();
  // Items are written as kind:id:amount and joined by "~". The id may be a name or a number:
  // KeyGacha is id 4, as the table below uses it.
  registry->AddResource(UtilityGame::GetItemsFromString("Resources:KeyGacha:4~Resources:Exp:9~Artifact:12:1"), "S",
                        false, false);
  struct Case {
    TypeResources type;
    int32_t id;
    int64_t value;
    bool ok;
  };
  // None passes even for 1000 of id 77. Otherwise the held amount must reach the one asked for: 4
  // keys cover 4 but not 5, and 0 gold is met with no gold held. The unknown kind 9 fails even for
  // 0.
  const Case cases[] = {
      {TypeResources::None, 77, 1000, true},      {TypeResources::Resources, 4, 4, true},
      {TypeResources::Resources, 4, 5, false},    {TypeResources::Resources, 0, 0, true},
      {TypeResources::Artifact, 12, 1, true},     {TypeResources::Fragment, 12, 1, false},
      {static_cast<TypeResources>(9), 0, 0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(registry->CheckResource(Item(c.type, c.id, static_cast<int32_t>(c.value))), c.ok)
        << static_cast<int>(c.type) << ":" << c.id << ":" << c.value;
  EXPECT_EQ(registry->GetResourceKey(), 4);
  EXPECT_EQ(registry->GetResource(TypeResourcesValue::Exp), 9);
  EXPECT_EQ(registry->GetResourceGem(), 0);
  ASSERT_NE(registry->GetResourceArtifact(), nullptr);
  // The address of the record's own list comes back, not a copy, so a caller that changes it
  // changes the record.
  EXPECT_EQ(registry->GetResourceArtifact(), &Inv().artifacts);
  EXPECT_EQ(registry->GetResourceArtifactFragment(), &Inv().fragments);
  EXPECT_TRUE(registry->ContainStat(TypeResources::Fragment));
  EXPECT_FALSE(registry->ContainStat(TypeResources::None));
  EXPECT_NE(registry->GetResource<UserResourceItem<ItemResources>>(TypeResources::Resources), nullptr);
  // Null, because the artifacts are kept by a holder of another type, a collection of stacks.
  EXPECT_EQ(registry->GetResource<UserResourceItem<ItemResources>>(TypeResources::Artifact), nullptr);
}

TEST_F(ResourcesUtilTest, ArtifactsAndFragmentsAreSavedByThePublicAddOnly) {
  Start();
  registry->AddResource(TypeResources::Artifact, 12, 3, "S", false, false);
  EXPECT_FALSE(Inv().IsEmptyArtifact());
  ASSERT_EQ(Stored().inventoryNew.artifacts.size(), 1u);
  // A stack keeps its amount in `fragment`. It is in the store although the add was told not to
  // save.
  EXPECT_EQ(Stored().inventoryNew.artifacts[0].fragment, 3);
  // Artifact 12 is held but fragment 12 is not: the kinds have separate lists, so an equal id in
  // one does not serve the other.
  registry->SubResource(TypeResources::Fragment, 12, 1, "S", "", true);  // not held
  EXPECT_TRUE(Inv().fragments.empty());
  EXPECT_TRUE(posts.empty());
}

TEST_F(ResourcesUtilTest, BindingSharesTheRecordsListsAndRewritesArtifactKinds) {
  gm = GameManager::Instance();
  gm->LoadPlayerCreated();
  ItemStack stray;
  // An entry of the wrong kind, put in before the binding so that the rewrite can be seen.
  stray.type = TypeResources::Resources;
  stray.idItem = 3;
  gm->dataCreatePlayer->inventoryNew.artifacts.push_back(stray);
  registry = ResourcesUtil::Instance();
  registry->InitResources();
  EXPECT_EQ(gm->dataCreatePlayer->inventoryNew.artifacts[0].type, TypeResources::Artifact);
  auto* stacks = registry->GetResource<UserResourceCollectionItem<ItemStack>>(TypeResources::Artifact);
  registry->InitResources();  // again: the same holders
  EXPECT_EQ(registry->GetResource<UserResourceCollectionItem<ItemStack>>(TypeResources::Artifact), stacks);
  // The pointer from before the second binding still leads to the record's list, where the stray
  // entry goes from 0 to 2.
  stacks->AddValue(3, 2);
  EXPECT_EQ(gm->dataCreatePlayer->inventoryNew.artifacts[0].fragment, 2);
}

TEST_F(ResourcesUtilTest, WithoutHoldersNothingIsHeldButTheAddStillSaves) {
  gm = GameManager::Instance();
  gm->dataCreatePlayer = std::make_unique<DataCreatePlayer>();  // no InitResources
  registry = ResourcesUtil::Instance();
  // With a holder in place an amount of 0 passes even for an item not held; without one it fails.
  EXPECT_FALSE(registry->CheckResource(TypeResources::Resources, 0, 0));
  EXPECT_TRUE(registry->CheckResource(TypeResources::None, 0, 1));
  EXPECT_EQ(registry->GetResourceGold(), 0);
  EXPECT_EQ(registry->GetResourceArtifact(), nullptr);
  registry->SubResource(TypeResources::Resources, 0, 1, "S", "", true);
  EXPECT_FALSE(HasStored()) << "a subtract without holder saves nothing";
  registry->AddResource(TypeResources::Resources, 0, 1, "S", false, false);
  EXPECT_TRUE(HasStored()) << "an add without holder still saves";
  // The saved record has no gold in it, as there was no holder to take the amount.
  EXPECT_TRUE(gm->dataCreatePlayer->inventoryNew.resources.empty());
}

TEST_F(ResourcesUtilTest, AReplacedRecordIsReboundBeforeAnyUse) {
  Start();
  registry->AddResource(TypeResources::Resources, 0, 5, "S", false, false);
  auto* amounts = registry->GetResource(TypeResources::Resources);
  // The holders were bound to lists inside the freed record, so the registry must bind again
  // before it touches one.
  gm->dataCreatePlayer = std::make_unique<DataCreatePlayer>();  // the old record is freed
  EXPECT_EQ(registry->GetResourceGold(), 0);
  registry->AddResource(TypeResources::Resources, 0, 7, "S", false, false);
  // 7 and not 12: the 5 went with the old record.
  EXPECT_EQ(Held(0), 7);
  EXPECT_EQ(amounts->GetValue(0), 7) << "the same holder, bound to the new record";

  gm->dataCreatePlayer.reset();
  EXPECT_EQ(registry->GetResourceGold(), 0);
  registry->AddResource(TypeResources::Resources, 0, 1, "S", false, false);
  EXPECT_EQ(registry->GetResourceGold(), 1) << "held by the holder's own list until a record comes back";
  gm->LoadPlayerCreated();
  // The 1 added while no record existed was not stored and is not merged in; the last save still
  // has the 7.
  EXPECT_EQ(registry->GetResourceGold(), 7) << "the saved record";
}

TEST_F(ResourcesUtilTest, ADestroyedGameManagerLeavesTheHoldersOnTheirOwnLists) {
  Start();
  registry->AddResource(TypeResources::Resources, 0, 5, "S", false, false);
  engine::Destroy(&gm->gameObject());
  // Lets the destruction take effect before the registry is used again.
  Frames(1);
  EXPECT_EQ(registry->GetResourceGold(), 0);
  // There is no result to compare; the call only has to get through without a game manager.
  registry->SubResource(TypeResources::Resources, 0, 1, "S", "", true);
}

}  // namespace
