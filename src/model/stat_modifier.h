#pragma once
// Modifiers of a stat: flat or fractional amounts applied to its base or to its running total, in a
// fixed order of kinds.
#include <cstdint>

#include "model/handler_list.h"
#include "platform/runtime/reflection.h"

// The Order numbers of the four modifier kinds.
enum class ModifierType : int32_t { None = 0, BasePercent = 1, BaseAdd = 2, TotalPercent = 3, TotalAdd = 4 };
ENGINE_ENUM(ModifierType, None, BasePercent, BaseAdd, TotalPercent, TotalAdd)

// Handlers of the stats model get the object that raised the event.
using StatEvent = HandlerList<const void*>;

class StatModifier {
 public:
  StatModifier() : StatModifier(0.0f, true) {}
  explicit StatModifier(float value) : StatModifier(value, true) {}
  StatModifier(float value, bool stacks);
  virtual ~StatModifier() = default;
  StatModifier(const StatModifier&) = delete;
  StatModifier& operator=(const StatModifier&) = delete;

  // Kinds are applied in ascending Order; modifiers of one kind form one group.
  virtual int32_t Order() const = 0;
  // What a group of this kind adds to the stat's modifier total, given the stat's value so far and
  // the group's combined amount.
  virtual float ApplyModifier(float statValue, float modValue) const = 0;

  float Value() const { return value; }
  // Raises OnValueChange only when the value differs from the stored one.
  void SetValue(float v);
  // A stacking modifier is summed with the other stacking ones of its kind; a non-stacking one
  // competes with them by maximum.
  bool Stacks() const { return stacks; }
  void SetStacks(bool s) { stacks = s; }

  StatEvent& OnValueChange() { return onValueChange; }

 private:
  float value = 0.0f;
  bool stacks = true;
  StatEvent onValueChange;
};

// A kind of modifier: its Order, and whether a group of it adds a fraction of the stat's value so
// far or its flat amount.
template <int32_t OrderOfKind, bool Fraction>
class StatModOfKind : public StatModifier {
 public:
  explicit StatModOfKind(float value) : StatModifier(value) {}
  StatModOfKind(float value, bool stacks) : StatModifier(value, stacks) {}
  int32_t Order() const override { return OrderOfKind; }
  float ApplyModifier(float statValue, float modValue) const override {
    return Fraction ? statValue * modValue : modValue;
  }
};

// A fraction of the base (0.1 is +10 %).
class StatModBasePercent : public StatModOfKind<1, true> {
  using StatModOfKind::StatModOfKind;
};
// A flat amount added to the base.
class StatModBaseAdd : public StatModOfKind<2, false> {
  using StatModOfKind::StatModOfKind;
};
// A fraction of the base plus everything applied before it.
class StatModTotalPercent : public StatModOfKind<3, true> {
  using StatModOfKind::StatModOfKind;
};
// A flat amount, applied last.
class StatModTotalAdd : public StatModOfKind<4, false> {
  using StatModOfKind::StatModOfKind;
};
