/*
 * Pins down how stats get their values: modifiers folded into a cached total, level and linker
 * values joined to a base, and a vital's current value kept in range. The tests attach modifiers
 * or linkers, trigger a recomputation and compare the result, while a Counter subscribed to a
 * change event records the raises. Attaching only stores the object; the cached sums move at an
 * explicit update or when a change event arrives. Several tests are about lifetime, since stats
 * and linkers subscribe to objects that may outlive them.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "model/stat.h"
#include "model/stat_linker.h"

namespace {

enum class Kind { BasePercent, BaseAdd, TotalPercent, TotalAdd };

struct Mod {
  Kind kind;
  float value;
  // Left out of a row, this makes the modifier stacking; rows with a third field of false are the
  // non-stacking ones.
  bool stacks = true;
};

// Turns a table row into the matching modifier. The switch covers the four kinds, so the null at
// the end is reached only by a value outside the enumerators; a new kind needs its own case here.
std::shared_ptr<StatModifier> Make(const Mod& m) {
  switch (m.kind) {
    case Kind::BasePercent: return std::make_shared<StatModBasePercent>(m.value, m.stacks);
    case Kind::BaseAdd: return std::make_shared<StatModBaseAdd>(m.value, m.stacks);
    case Kind::TotalPercent: return std::make_shared<StatModTotalPercent>(m.value, m.stacks);
    case Kind::TotalAdd: return std::make_shared<StatModTotalAdd>(m.value, m.stacks);
  }
  return nullptr;
}

// Counts the raises of one event.
struct Counter {
  int raised = 0;
  const void* lastSender = nullptr;
  void On(const void* sender) {
    ++raised;
    lastSender = sender;
  }
};

// Within a group the stacking values are summed and compete with the best non-stacking one, as 3 +
// 4 = 7 against 6. Each group then applies on top of the earlier ones. In the worked example the
// base percents give 100 x 0.3 = 30, the base add makes 35, the total percent takes half of 135
// for 67.5, and the total add brings the modifier total to 112.5.
TEST(StatModifiers, GroupsFoldInOrderOfKindsWithStackingRule) {
  struct Case {
    const char* what;
    float base;
    std::vector<Mod> mods;
    float modTotal;
    float value;
  };
  // Adding this to itself in float gives infinity, so the last row shows that the total is capped
  // at the largest finite float.
  const float kMax = std::numeric_limits<float>::max();
  const std::vector<Case> cases = {
      {"no modifiers", 100, {}, 0, 100},
      {"stacking 3 and 4 beat non-stacking 6", 100, {{Kind::BaseAdd, 3}, {Kind::BaseAdd, 4}, {Kind::BaseAdd, 6, false}}, 7,
       107},
      {"non-stacking 6 beats stacking 3", 100, {{Kind::BaseAdd, 3}, {Kind::BaseAdd, 6, false}}, 6, 106},
      {"a lone non-stacking loss adds nothing", 100, {{Kind::BaseAdd, -5, false}}, 0, 100},
      {"a stacking loss beats a larger non-stacking loss", 100, {{Kind::BaseAdd, -3}, {Kind::BaseAdd, -5, false}}, -3, 97},
      {"stacking losses stop at -9999", 100, {{Kind::BaseAdd, -5000}, {Kind::BaseAdd, -6000}}, -9999, 0},
      {"a non-stacking value below -9999 never becomes the best", 100, {{Kind::BaseAdd, -20000, false}}, 0, 100},
      // Kinds apply in Order whatever the list order: the worked example, shuffled.
      {"worked example",
       100,
       {{Kind::TotalAdd, 10}, {Kind::TotalPercent, 0.5f}, {Kind::BasePercent, 0.1f}, {Kind::BaseAdd, 5},
        {Kind::BasePercent, 0.2f}},
       112.5f,
       212.5f},
      // Ten stacking tenths summed in single precision are 1.0000001; in double they would round to 1.
      {"single precision",
       1000,
       std::vector<Mod>(10, Mod{Kind::BasePercent, 0.1f}),
       1000.0001220703125f,
       2000.0001220703125f},
      {"a negative base reads 0", -10, {}, 0, 0},
      {"beyond the largest float", kMax, {{Kind::TotalAdd, kMax}}, kMax, kMax},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StatModifiable stat;
    stat.SetStatBaseValue(c.base);
    for (const Mod& m : c.mods) stat.AddModifier(Make(m));
    EXPECT_EQ(stat.StatModifierValue(), 0.0f) << "adding does not recompute";
    // Subscribed after the modifiers are added, so the one raise expected below belongs to
    // UpdateModifiers. It comes even in the row without modifiers, where the total stays 0.
    Counter changes;
    stat.OnValueChange().Add<&Counter::On>(&changes);
    stat.UpdateModifiers();
    EXPECT_EQ(stat.StatModifierValue(), c.modTotal);
    EXPECT_EQ(stat.StatValue(), c.value);
    EXPECT_EQ(stat.StatBaseValue(), c.base);
    EXPECT_EQ(changes.raised, 1);
    EXPECT_EQ(changes.lastSender, &stat);
  }
}

// A kind of Order 2 that applies twice its amount.
struct DoubleAdd : StatModifier {
  explicit DoubleAdd(float v) : StatModifier(v) {}
  // The same order as StatModBaseAdd, which puts both into one group.
  int32_t Order() const override { return 2; }
  float ApplyModifier(float, float modValue) const override { return 2 * modValue; }
};

// Both stats hold the amounts 1 and 2, which sum to 3. The modifier added first then applies that
// sum: DoubleAdd makes it 6, StatModBaseAdd leaves it at 3. Swapping two AddModifier calls
// therefore changes the result.
TEST(StatModifiers, FirstModifierOfAGroupDecidesHowTheGroupApplies) {
  StatModifiable first, second;
  first.AddModifier(std::make_shared<DoubleAdd>(1));
  first.AddModifier(std::make_shared<StatModBaseAdd>(2));
  second.AddModifier(std::make_shared<StatModBaseAdd>(2));
  second.AddModifier(std::make_shared<DoubleAdd>(1));
  first.UpdateModifiers();
  second.UpdateModifiers();
  EXPECT_EQ(first.StatModifierValue(), 6);
  EXPECT_EQ(second.StatModifierValue(), 3);
}

// A stat subscribes to the modifiers it holds, so SetValue on the shared one recomputes both stats
// without an UpdateModifiers call.
TEST(StatModifiers, ValueChangeRecomputesEveryStatThatHoldsTheModifier) {
  auto shared = std::make_shared<StatModBaseAdd>(5.0f);
  StatModifiable a, b;
  a.AddModifier(shared);
  b.AddModifier(shared);
  Counter ca, cb;
  a.OnValueChange().Add<&Counter::On>(&ca);
  b.OnValueChange().Add<&Counter::On>(&cb);

  shared->SetValue(5.0f);
  EXPECT_EQ(ca.raised + cb.raised, 0) << "an unchanged value raises nothing";
  shared->SetValue(8.0f);
  EXPECT_EQ(a.StatValue(), 8);
  EXPECT_EQ(b.StatValue(), 8);
  EXPECT_EQ(ca.raised, 1);
  EXPECT_EQ(cb.raised, 1);

  b.RemoveModifier(std::make_shared<StatModBaseAdd>(8.0f));  // not held: nothing
  EXPECT_EQ(b.StatMods().size(), 1u);
  // Removal goes by object, not by value: the equal modifier above was ignored, this one is found.
  b.RemoveModifier(shared);
  a.ClearModifiers();
  shared->SetValue(1.0f);
  EXPECT_EQ(ca.raised, 1) << "no longer subscribed";
  EXPECT_EQ(cb.raised, 1);
  EXPECT_EQ(a.StatValue(), 8) << "the cached total stays until the next update";
}

// The attribute holds the same modifier twice and so subscribes twice. Its destruction has to drop
// both subscriptions, leaving only the keeper's.
TEST(StatModifiers, StatGoneBeforeItsModifierLeavesNoHandlerBehind) {
  auto shared = std::make_shared<StatModBaseAdd>(1.0f);
  StatModifiable keeper;
  keeper.AddModifier(shared);
  {
    auto gone = std::make_unique<Attribute>();
    gone->AddModifier(shared);
    gone->AddModifier(shared);
  }
  shared->SetValue(3.0f);  // would call into the destroyed attribute
  EXPECT_EQ(keeper.StatValue(), 3);
  EXPECT_EQ(shared->OnValueChange().Count(), 1u);
}

TEST(Attributes, LevelValueJoinsTheBaseButModifiersWaitForAnUpdate) {
  Attribute attack;
  attack.SetStatBaseValue(10);
  attack.AddModifier(std::make_shared<StatModBasePercent>(0.5f));
  attack.UpdateModifiers();
  EXPECT_EQ(attack.StatValue(), 15);
  Counter changes;
  attack.OnValueChange().Add<&Counter::On>(&changes);
  // The base becomes 10 + 10 = 20 at once, while the cached modifier total is still 5 from the old
  // base, hence 25. The update below takes half of 20 and arrives at 30.
  attack.ScaleStat(10);
  EXPECT_EQ(changes.raised, 1);
  EXPECT_EQ(attack.StatBaseValue(), 20);
  EXPECT_EQ(attack.StatValue(), 25);
  attack.UpdateModifiers();
  EXPECT_EQ(attack.StatValue(), 30);
  attack.SetStatBaseValue(1);  // writes the own base only
  EXPECT_EQ(attack.StatBaseValue(), 11);
}

TEST(Vitals, CurrentValueStaysBetweenZeroAndTheAttributeValue) {
  Vital health;
  health.SetStatBaseValue(100);
  Counter current;
  health.OnCurrentValueChange().Add<&Counter::On>(&current);
  health.SetCurrentValueToMax();
  EXPECT_EQ(current.raised, 1);
  health.SetStatCurrentValue(80);
  EXPECT_EQ(current.raised, 2);

  // Lowering the maximum does not touch the stored 80. The next read finds it above 50, stores 50
  // and returns it, which is why SetCurrentValueToMax then sees no change.
  health.SetStatBaseValue(50);
  EXPECT_EQ(health.StatCurrentValue(), 50);
  EXPECT_EQ(current.raised, 2) << "the correction raises nothing";
  health.SetCurrentValueToMax();
  EXPECT_EQ(current.raised, 2) << "already at the maximum";

  health.SetStatCurrentValue(-5);  // stored unclamped
  EXPECT_EQ(current.raised, 3);
  EXPECT_EQ(health.StatCurrentValue(), 0);
  // Depends on the read just before it: without that read the stored value would still be -5 and
  // setting 0 would count as a change.
  health.SetStatCurrentValue(0);
  EXPECT_EQ(current.raised, 3) << "the read stored the corrected 0";
}

// Truncation goes toward zero, so 2.5 gives 2 and -2.5 gives -2. Casting a float outside the int32
// range, or NaN, is undefined in C++, so the linker has to saturate the first and turn the second
// into 0. The negative rows also show that a plain Stat is not floored at 0.
TEST(StatLinkers, ValueIsTheTruncatedShareOfTheLinkedStat) {
  struct Case {
    float statValue;
    float ratio;
    int32_t value;
  };
  const Case cases[] = {
      {10, 0.25f, 2},
      {7.9f, 1, 7},
      {10, -0.25f, -2},
      {-7.9f, 1, -7},
      {3e9f, 1, std::numeric_limits<int32_t>::max()},
      {-3e9f, 1, std::numeric_limits<int32_t>::min()},
      {std::numeric_limits<float>::quiet_NaN(), 1, 0},
  };
  for (const Case& c : cases) {
    auto stat = std::make_shared<Stat>();
    stat->SetStatBaseValue(c.statValue);
    StatLinkerBasic linker(stat, c.ratio);
    EXPECT_EQ(linker.Value(), c.value) << c.statValue << " x " << c.ratio;
  }
}

// One change runs down a chain: strength 10 x 0.5 gives attack 5, and attack's own change gives
// damage 5 x 2 = 10.
TEST(StatLinkers, ChangesOfTheLinkedStatReachTheAttributesThatHoldTheLinker) {
  auto strength = std::make_shared<Attribute>();
  strength->SetStatBaseValue(10);
  auto attack = std::make_shared<Attribute>();
  auto damage = std::make_shared<Attribute>();
  attack->AddLinker(std::make_shared<StatLinkerBasic>(strength, 0.5f));
  damage->AddLinker(std::make_shared<StatLinkerBasic>(attack, 2.0f));
  EXPECT_EQ(attack->StatLinkerValue(), 0) << "adding does not recompute";

  strength->UpdateModifiers();  // raises its change
  EXPECT_EQ(attack->StatLinkerValue(), 5);
  EXPECT_EQ(damage->StatLinkerValue(), 10);
  // Strength is now 14, so attack takes 7 and damage 14, with no explicit update.
  strength->ScaleStat(4);
  EXPECT_EQ(attack->StatValue(), 7);
  EXPECT_EQ(damage->StatValue(), 14);

  damage->ClearLinkers();
  // Attack moves on to 10, but damage no longer listens to it.
  strength->ScaleStat(10);
  EXPECT_EQ(damage->StatLinkerValue(), 14) << "cleared linkers keep the last sum";
}

TEST(StatLinkers, OverAPlainStatPicksUpChangesOnlyOnAnExplicitUpdate) {
  auto plain = std::make_shared<Stat>();
  plain->SetStatBaseValue(4);
  auto holder = std::make_shared<Attribute>();
  holder->AddLinker(std::make_shared<StatLinkerBasic>(plain, 1));
  // Nothing pushes this new value to the holder; UpdateLinkers has to read it.
  plain->SetStatBaseValue(6);
  EXPECT_EQ(holder->StatLinkerValue(), 0);
  holder->UpdateLinkers();
  EXPECT_EQ(holder->StatLinkerValue(), 6);
}

// The linker subscribes when constructed and unsubscribes when destroyed.
TEST(StatLinkers, DestroyedLinkerNoLongerListensToItsStat) {
  auto source = std::make_shared<Attribute>();
  {
    StatLinkerBasic linker(source, 1);
    EXPECT_EQ(source->OnValueChange().Count(), 1u);
  }
  EXPECT_EQ(source->OnValueChange().Count(), 0u);
  source->UpdateModifiers();  // would call into the destroyed linker
}

// Handlers run in the order they subscribed: dropper, self remover, linker, removed, later. The
// first two take out entries further down the list while the raise is walking it, so the walk has
// to cope with entries and their owners vanishing.
TEST(StatLinkers, HandlersMayUnsubscribeAndDestroyLinkersDuringARaise) {
  auto source = std::make_shared<Attribute>();
  auto holder = std::make_shared<Attribute>();
  // Subscribed before the linker: it drops the holder's only reference to the linker, whose
  // subscription comes later in the same raise.
  struct Dropper {
    Attribute* holder;
    int calls = 0;
    void On(const void*) {
      ++calls;
      holder->ClearLinkers();
    }
  } dropper{holder.get()};
  Counter removed, self, later;
  struct SelfRemover {
    StatEvent* event;
    Counter* counter;
    Counter* victim;
    void On(const void* s) {
      counter->On(s);
      // Removes the handler that is running at this moment, then one whose turn has not come.
      event->Remove<&SelfRemover::On>(this);
      event->Remove<&Counter::On>(victim);
    }
  } selfRemover{&source->OnValueChange(), &self, &removed};
  source->OnValueChange().Add<&Dropper::On>(&dropper);
  source->OnValueChange().Add<&SelfRemover::On>(&selfRemover);
  // Has to come after the dropper's subscription, or the linker would run before it is destroyed.
  holder->AddLinker(std::make_shared<StatLinkerBasic>(source, 1));
  source->OnValueChange().Add<&Counter::On>(&removed);
  source->OnValueChange().Add<&Counter::On>(&later);

  source->ScaleStat(3);
  EXPECT_EQ(dropper.calls, 1);
  EXPECT_EQ(self.raised, 1);
  EXPECT_EQ(removed.raised, 0) << "removed before its turn";
  EXPECT_EQ(later.raised, 1);
  EXPECT_EQ(holder->StatLinkerValue(), 0) << "the destroyed linker was not called";
  source->ScaleStat(4);
  EXPECT_EQ(self.raised, 1);
  EXPECT_EQ(later.raised, 2);
  // Only the dropper and the last counter are left.
  EXPECT_EQ(source->OnValueChange().Count(), 2u);
}

// The change of a gives b 1, and b's change leads back to a. The raise must stop there instead of
// going round; b ends at 1.
TEST(StatLinkers, ACycleOfLinkersEnds) {
  auto a = std::make_shared<Attribute>();
  auto b = std::make_shared<Attribute>();
  a->SetStatBaseValue(1);
  a->AddLinker(std::make_shared<StatLinkerBasic>(b, 1));
  b->AddLinker(std::make_shared<StatLinkerBasic>(a, 1));
  a->UpdateModifiers();
  EXPECT_EQ(b->StatLinkerValue(), 1);
  a->ClearLinkers();  // the linkers keep their stats alive: break the ring before the end
}

// Adding a handler twice gives two calls per raise, and one Remove takes away one of them. So c
// goes from 2 to 3 while the other counter goes from 1 to 2.
TEST(Handlers, SameMethodOfSameObjectIsOneHandlerSubscribedTwice) {
  StatEvent event;
  Counter c, other;
  event.Add<&Counter::On>(&c);
  event.Add<&Counter::On>(&c);
  event.Add<&Counter::On>(&other);
  event.Raise(nullptr);
  EXPECT_EQ(c.raised, 2);
  event.Remove<&Counter::On>(&c);
  event.Raise(nullptr);
  EXPECT_EQ(c.raised, 3);
  EXPECT_EQ(other.raised, 2);
  // A lambda has no method and object to be matched by, so it is removed through the id returned
  // here. While subscribed it adds a second count per raise, taking the counter from 2 to 4.
  int64_t id = event.Add([&](const void*) { ++other.raised; });
  event.Raise(nullptr);
  EXPECT_EQ(other.raised, 4);
  event.Remove(id);
  event.Raise(nullptr);
  EXPECT_EQ(other.raised, 5);
}

}  // namespace
