/*
 * Computes stat values from a base, grouped modifiers and linked stats, caching the totals. A stat
 * listens to the modifiers and linkers in its lists; when one reports a change, the matching total
 * is rebuilt and the stat raises its own OnValueChange. Editing a list rebuilds nothing, so the
 * caller must run UpdateModifiers or UpdateLinkers afterwards.
 */
#include "model/stat.h"

#include <algorithm>
#include <limits>

#include "model/stat_linker.h"

namespace {
// The floor of a group's best non-stacking value: a group of stacking modifiers whose sum is below
// it applies with this amount.
constexpr float kNoBest = -9999.0f;

// Lists of modifiers and linkers: the holder listens to every entry while it is in the list.
template <auto Handler, class Owner, class T>
void AddListened(std::vector<std::shared_ptr<T>>& list, std::shared_ptr<T> item, Owner* owner) {
  // The item must not be null. Adding it twice subscribes twice and makes it count twice.
  item->OnValueChange().template Add<Handler>(owner);
  list.push_back(std::move(item));
}

// The first occurrence; nothing when absent.
template <auto Handler, class Owner, class T>
void RemoveListened(std::vector<std::shared_ptr<T>>& list, const std::shared_ptr<T>& item, Owner* owner) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it == list.end()) return;
  // Keeps the item alive for the unsubscribing below: the list may hold the last reference, and
  // `item` may refer to the very element being erased.
  std::shared_ptr<T> held = *it;
  list.erase(it);
  held->OnValueChange().template Remove<Handler>(owner);
}

template <auto Handler, class Owner, class T>
void ClearListened(std::vector<std::shared_ptr<T>>& list, Owner* owner) {
  // Unsubscribed before the list lets go, as an item that lives on elsewhere would otherwise call
  // an owner that no longer listens.
  for (const auto& item : list) item->OnValueChange().template Remove<Handler>(owner);
  list.clear();
}
}  // namespace

StatModifiable::~StatModifiable() { StatModifiable::ClearModifiers(); }

float StatModifiable::StatValue() const {
  // StatBaseValue is virtual: for an Attribute it includes the level and linker values.
  const float x = StatBaseValue() + statModValue;
  if (x < 0.0f) return 0.0f;
  return x > std::numeric_limits<float>::max() ? std::numeric_limits<float>::max() : x;
}

void StatModifiable::AddModifier(std::shared_ptr<StatModifier> mod) {
  AddListened<&StatModifiable::OnModValueChange>(statMods, std::move(mod), this);
}

void StatModifiable::RemoveModifier(const std::shared_ptr<StatModifier>& mod) {
  RemoveListened<&StatModifiable::OnModValueChange>(statMods, mod, this);
}

void StatModifiable::ClearModifiers() { ClearListened<&StatModifiable::OnModValueChange>(statMods, this); }

void StatModifiable::UpdateModifiers() {
  statModValue = 0.0f;
  // Sorted as a copy: the list keeps the order the modifiers were added in.
  std::vector<std::shared_ptr<StatModifier>> ordered = statMods;
  // The stable sort keeps modifiers of equal order as they were added, which decides who is first
  // in a group.
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const auto& a, const auto& b) { return a->Order() < b->Order(); });
  // Each pass handles one group of equal Order, from first up to end.
  for (size_t first = 0; first < ordered.size();) {
    size_t end = first;
    float sum = 0.0f;
    float best = kNoBest;
    for (; end < ordered.size() && ordered[end]->Order() == ordered[first]->Order(); ++end) {
      const StatModifier& m = *ordered[end];
      if (m.Stacks()) sum += m.Value();
      else if (m.Value() > best) best = m.Value();
    }
    // Stacking values of 10 and 5 against a best of 12 give 15; against a best of 20 they give 20.
    const float amount = sum > best ? sum : best;
    // Groups build on each other: with a base of 100 and 20 from the earlier groups, this one
    // starts from 120.
    const float statValue = StatBaseValue() + statModValue;
    // The group's first modifier alone decides how the amount is applied.
    statModValue += ordered[first]->ApplyModifier(statValue, amount);
    first = end;
  }
  TriggerValueChange();
}

void StatModifiable::OnModValueChange(const void*) { UpdateModifiers(); }

Attribute::~Attribute() { Attribute::ClearLinkers(); }

void Attribute::ScaleStat(float level) {
  statLevelValue = level;
  TriggerValueChange();
}

void Attribute::AddLinker(std::shared_ptr<StatLinker> linker) {
  AddListened<&Attribute::OnLinkerValueChange>(statLinkers, std::move(linker), this);
}

void Attribute::RemoveLinker(const std::shared_ptr<StatLinker>& linker) {
  RemoveListened<&Attribute::OnLinkerValueChange>(statLinkers, linker, this);
}

void Attribute::ClearLinkers() { ClearListened<&Attribute::OnLinkerValueChange>(statLinkers, this); }

void Attribute::UpdateLinkers() {
  if (updatingLinkers) return;
  updatingLinkers = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{updatingLinkers};
  // Rebuilt from zero, so removed linkers drop out: values of 2 and 3.5 give 5.5.
  statLinkerValue = 0.0f;
  for (const auto& linker : statLinkers) statLinkerValue += static_cast<float>(linker->Value());
  // Raised while the flag is still set, which is what stops a chain leading back here.
  TriggerValueChange();
}

void Attribute::OnLinkerValueChange(const void*) { UpdateLinkers(); }

// Corrected on reading: a stored 80 under a maximum of 50 becomes 50, and stays 50 if the maximum
// rises later.
float Vital::StatCurrentValue() {
  const float max = StatValue();
  if (statCurrentValue > max) statCurrentValue = max;
  else if (statCurrentValue < 0.0f) statCurrentValue = 0.0f;
  return statCurrentValue;
}

void Vital::SetStatCurrentValue(float v) {
  // Compared with the stored value, not the clamped one: with 50 stored and a maximum of 50,
  // setting 70 still raises the event.
  if (v == statCurrentValue) return;
  statCurrentValue = v;
  TriggerCurrentValueChange();
}
