/*
 * Tests a collection of stats keyed by StatType, using a hero whose stats are of four classes. A
 * request for one type finds the stat, checks that its class can do what is asked and passes the
 * request on; if the stat is missing or of the wrong class, a message is logged instead. Requests
 * for the whole collection go through the stats in creation order and carry on past a refusal.
 * Storing a modifier and recomputing the value are separate steps, joined when the caller passes
 * true.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/stat_collection.h"
#include "platform/runtime/log.h"

namespace {

// A hero's stats: a plain stat, a modifiable one, two attributes and a vital.
class HeroStats : public StatCollection {
 public:
  using StatCollection::CreateOrGetStat;
  using StatCollection::CreateStat;
  // The call has to stand in this constructor: made from the base constructor, a virtual call
  // would not reach the override below.
  HeroStats() { ConfigureStats(); }

 protected:
  // The order of these lines matters, because requests for the whole collection, and the messages
  // they write, follow it.
  void ConfigureStats() override {
    CreateStat<Stat>(StatType::BonusExp);
    CreateStat<StatModifiable>(StatType::Cooldown);
    CreateStat<Attribute>(StatType::Attack);
    CreateOrGetStat<Attribute>(StatType::MoveSpeed);
    CreateStat<Vital>(StatType::Health);
  }
};

// Keeps the Info entries alone, in the order written, so entries of other levels do not disturb
// the comparison.
std::vector<std::string> Lines(const engine::LogCapture& log) {
  std::vector<std::string> lines;
  for (const auto& e : log.Entries())
    if (e.level == engine::LogLevel::Info) lines.push_back(e.message);
  return lines;
}

TEST(StatCollections, EveryRequestThatCannotBeServedWritesItsMessage) {
  HeroStats hero;
  auto mod = std::make_shared<StatModBaseAdd>(1.0f);
  struct Case {
    std::function<void()> request;
    std::string message;
  };
  // Shield is never created and BonusExp is a plain Stat, so together they give both refusals of a
  // modifier request. Cooldown takes modifiers but cannot be scaled. 99 is no named type, so its
  // message shows the number.
  const std::vector<Case> cases = {
      {[&] { hero.AddStatModifier(StatType::Shield, mod); },
       "[Stats] Trying to add Stat Modifier to \"Shield\", but Stats does not contain that stat"},
      {[&] { hero.AddStatModifier(StatType::BonusExp, mod, true); },
       "[Stats] Trying to add Stat Modifier to non modifiable stat \"BonusExp\""},
      {[&] { hero.RemoveStatModifier(StatType::Shield, mod); },
       "[Stats] Trying to remove Stat Modifier from \"Shield\", but StatCollection does not contain that stat"},
      {[&] { hero.RemoveStatModifier(StatType::BonusExp, mod, true); },
       "[Stats] Trying to remove Stat Modifier from non modifiable stat \"BonusExp\""},
      {[&] { hero.ClearStatModifier(StatType::Shield); },
       "[Stats] Trying to clear Stat Modifiers from \"Shield\", but StatCollection does not contain that stat"},
      {[&] { hero.ClearStatModifier(StatType::BonusExp, true); },
       "[Stats] Trying to clear Stat Modifiers from non modifiable stat \"BonusExp\""},
      {[&] { hero.UpdateStatModifer(StatType::Shield); },
       "[Stats] Trying to Update Stat Modifiers for \"Shield\", but StatCollection does not contain that stat"},
      {[&] { hero.UpdateStatModifer(StatType::BonusExp); },
       "[Stats] Trying to Update Stat Modifiers for a non modifiable stat \"BonusExp\""},
      {[&] { hero.ScaleStat(StatType::Shield, 2); },
       "[Stats] Trying to Scale Stat for \"Shield\", but StatCollection does not contain that stat"},
      {[&] { hero.ScaleStat(StatType::Cooldown, 2); },
       "[Stats] Trying to Scale Stat with a non scalable stat \"Cooldown\""},
      {[&] { hero.ScaleStat(static_cast<StatType>(99), 2); },
       "[Stats] Trying to Scale Stat for \"99\", but StatCollection does not contain that stat"},
  };
  for (const Case& c : cases) {
    // A new capture for each request, so that each one has to write exactly its own line.
    engine::LogCapture log;
    c.request();
    EXPECT_EQ(Lines(log), std::vector<std::string>{c.message});
  }
  EXPECT_EQ(hero.GetStat<StatModifiable>(StatType::Cooldown)->StatMods().size(), 0u);
}

TEST(StatCollections, RequestsReachTheirStatAndRecomputeOnlyWhenAsked) {
  HeroStats hero;
  auto attack = hero.GetStat<Attribute>(StatType::Attack);
  attack->SetStatBaseValue(10);
  auto mod = std::make_shared<StatModBaseAdd>(5.0f);
  engine::LogCapture log;
  // Without the last argument the modifier is only stored, and the value stays 10 until the update
  // makes it 10 + 5 = 15. With true, the remove and the second add below recompute at once.
  hero.AddStatModifier(StatType::Attack, mod);
  EXPECT_EQ(attack->StatValue(), 10);
  hero.UpdateStatModifer(StatType::Attack);
  EXPECT_EQ(attack->StatValue(), 15);
  hero.RemoveStatModifier(StatType::Attack, mod, true);
  EXPECT_EQ(attack->StatValue(), 10);
  hero.AddStatModifier(StatType::Attack, mod, true);
  EXPECT_EQ(attack->StatValue(), 15);
  // Requests that reach a fitting stat leave no message.
  EXPECT_EQ(log.Count(engine::LogLevel::Info), 0);
}

TEST(StatCollections, CollectionWideRequestsVisitStatsInCreationOrder) {
  HeroStats hero;
  std::vector<StatType> order;
  for (const auto& [type, stat] : hero.StatDict()) order.push_back(type);
  EXPECT_EQ(order, (std::vector<StatType>{StatType::BonusExp, StatType::Cooldown, StatType::Attack,
                                          StatType::MoveSpeed, StatType::Health}));

  auto attack = hero.GetStat<Attribute>(StatType::Attack);
  auto speed = hero.GetStat<Attribute>(StatType::MoveSpeed);
  attack->AddModifier(std::make_shared<StatModBaseAdd>(2.0f));
  // Attack takes its modifier into account here, while that of speed stays pending. Its 0 after
  // the scaling shows that scaling did not pick up the waiting 3.
  attack->UpdateModifiers();
  speed->AddModifier(std::make_shared<StatModBaseAdd>(3.0f));
  {
    engine::LogCapture log;
    hero.ScaleStatCollection(3);
    EXPECT_EQ(Lines(log), (std::vector<std::string>{
                              "[Stats] Trying to Scale Stat with a non scalable stat \"BonusExp\"",
                              "[Stats] Trying to Scale Stat with a non scalable stat \"Cooldown\"",
                          }));
    // The refusals of BonusExp and Cooldown come first in the order, yet the stats after them are
    // still scaled.
    EXPECT_EQ(attack->StatLevelValue(), 3.0f);
    EXPECT_EQ(hero.GetStat<Vital>(StatType::Health)->StatLevelValue(), 3.0f);
    EXPECT_EQ(attack->StatModifierValue(), 2.0f);
    EXPECT_EQ(speed->StatModifierValue(), 0.0f) << "scaling does not recompute";
  }
  {
    engine::LogCapture log;
    hero.ClearStatModifiers(true);
    // One refusal instead of two, since Cooldown cannot be scaled but does take modifiers.
    EXPECT_EQ(Lines(log), std::vector<std::string>{
                              "[Stats] Trying to clear Stat Modifiers from non modifiable stat \"BonusExp\""});
    EXPECT_TRUE(attack->StatMods().empty());
    EXPECT_EQ(attack->StatModifierValue(), 0.0f) << "cleared and recomputed";
  }
  {
    speed->AddModifier(std::make_shared<StatModBaseAdd>(4.0f));
    engine::LogCapture log;
    hero.UpdateStatModifiers();
    EXPECT_EQ(Lines(log), std::vector<std::string>{
                              "[Stats] Trying to Update Stat Modifiers for a non modifiable stat \"BonusExp\""});
    // 4 and not 7: the 3 added at the start was cleared before it was ever counted.
    EXPECT_EQ(speed->StatModifierValue(), 4.0f);
  }
}

TEST(StatCollections, EmptyCollectionDoesNothingAndWritesNothing) {
  // A bare StatCollection has no stats, so there is nothing to visit and nothing to refuse.
  StatCollection empty;
  engine::LogCapture log;
  empty.ClearStatModifiers(true);
  empty.UpdateStatModifiers();
  empty.ScaleStatCollection(2);
  EXPECT_TRUE(log.Entries().empty());
  EXPECT_TRUE(empty.StatDict().empty());
}

TEST(StatCollections, LookupsByTypeAndDuplicateCreation) {
  HeroStats hero;
  EXPECT_TRUE(hero.ContainStat(StatType::Attack));
  EXPECT_FALSE(hero.ContainStat(StatType::Shield));
  EXPECT_EQ(hero.GetStat(StatType::Shield), nullptr);
  EXPECT_NE(hero.GetStat<Attribute>(StatType::Health), nullptr) << "a vital is an attribute";
  // This works in one direction only: Attack is an Attribute but no Vital, and the typed lookup
  // gives null, just as for a missing stat.
  EXPECT_EQ(hero.GetStat<Vital>(StatType::Attack), nullptr);
  std::shared_ptr<Stat> attack = hero.GetStat(StatType::Attack);
  EXPECT_EQ(hero.CreateOrGetStat<Attribute>(StatType::Attack), attack);
  // A type that is taken is not replaced: asking for another class or creating it again throws,
  // and afterwards the same object and all five stats are still there.
  EXPECT_THROW(hero.CreateOrGetStat<Vital>(StatType::Attack), std::invalid_argument);
  EXPECT_THROW(hero.CreateStat<Stat>(StatType::Attack), std::invalid_argument);
  EXPECT_EQ(hero.GetStat(StatType::Attack), attack);
  EXPECT_EQ(hero.StatDict().size(), 5u);
}

}  // namespace
