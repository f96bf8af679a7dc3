#pragma once
// A small numeric stats model for game entities. A Stat has a base value; a StatModifiable folds its
// modifiers into one cached total; an Attribute adds a level value and the values linkers derive
// from other stats; a Vital adds a current value kept between 0 and the attribute's value.
//
// All values and arithmetic are single-precision. Totals are caches: modifier totals change only in
// UpdateModifiers, linker totals only in UpdateLinkers. Stats, modifiers and linkers are shared
// (std::shared_ptr): one modifier may sit in several stats, a linker keeps the stat it reads alive.
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/stat_modifier.h"
#include "platform/runtime/reflection.h"

class StatLinker;

// The key of a stat in a StatCollection.
enum class StatType : int32_t {
  None = 0,
  Attack = 1,
  AttackSpeed = 2,
  MoveSpeed = 3,
  CritChance = 4,
  CritDamage = 5,
  Health = 6,
  FreezeChance = 7,
  BonusExp = 8,
  Shield = 9,
  PercentDamage = 10,
  Cooldown = 11,
  Duration = 12,
  PercentRegenHealth = 13,
  PercentShield = 14,
};
ENGINE_ENUM(StatType, None, Attack, AttackSpeed, MoveSpeed, CritChance, CritDamage, Health, FreezeChance, BonusExp,
            Shield, PercentDamage, Cooldown, Duration, PercentRegenHealth, PercentShield)

class IStatModifiable {
 public:
  virtual ~IStatModifiable() = default;
  virtual float StatModifierValue() const = 0;
  virtual void AddModifier(std::shared_ptr<StatModifier> mod) = 0;
  virtual void RemoveModifier(const std::shared_ptr<StatModifier>& mod) = 0;
  virtual void ClearModifiers() = 0;
  virtual void UpdateModifiers() = 0;
};

class IStatValueChange {
 public:
  virtual ~IStatValueChange() = default;
  virtual StatEvent& OnValueChange() = 0;
};

class IStatScalable {
 public:
  virtual ~IStatScalable() = default;
  virtual void ScaleStat(float level) = 0;
};

class IStatLinkable {
 public:
  virtual ~IStatLinkable() = default;
  virtual float StatLinkerValue() const = 0;
  virtual void AddLinker(std::shared_ptr<StatLinker> linker) = 0;
  virtual void RemoveLinker(const std::shared_ptr<StatLinker>& linker) = 0;
  virtual void ClearLinkers() = 0;
  virtual void UpdateLinkers() = 0;
};

class IStatCurrentValueChange {
 public:
  virtual ~IStatCurrentValueChange() = default;
  virtual StatEvent& OnCurrentValueChange() = 0;
};

class Stat {
 public:
  Stat() { SetStatBaseValue(0.0f); }
  virtual ~Stat() = default;
  Stat(const Stat&) = delete;
  Stat& operator=(const Stat&) = delete;

  // A plain stat's value is its base, unclamped.
  virtual float StatValue() const { return StatBaseValue(); }
  virtual float StatBaseValue() const { return statBaseValue; }
  // Stores the base only: nothing is raised or recomputed.
  virtual void SetStatBaseValue(float v) { statBaseValue = v; }

  const std::string& StatName() const { return statName; }
  void SetStatName(std::string name) { statName = std::move(name); }

 protected:
  std::string statName;
  float statBaseValue = 0.0f;
};

class StatModifiable : public Stat, public IStatModifiable, public IStatValueChange {
 public:
  StatModifiable() = default;
  // Unsubscribes from the modifiers it still holds, which may live on in other stats.
  ~StatModifiable() override;

  // StatBaseValue + the modifier total, raised to 0 when below 0 and lowered to the largest finite
  // float when above it.
  float StatValue() const override;
  float StatModifierValue() const override { return statModValue; }
  // Add, remove and clear change the list only; the caller decides when UpdateModifiers runs.
  void AddModifier(std::shared_ptr<StatModifier> mod) override;
  void RemoveModifier(const std::shared_ptr<StatModifier>& mod) override;
  void ClearModifiers() override;
  // Recomputes the modifier total, then raises OnValueChange.
  void UpdateModifiers() override;
  StatEvent& OnValueChange() override { return onValueChange; }

  const std::vector<std::shared_ptr<StatModifier>>& StatMods() const { return statMods; }

 protected:
  void TriggerValueChange() { onValueChange.Raise(this); }

 private:
  void OnModValueChange(const void* modifier);

  std::vector<std::shared_ptr<StatModifier>> statMods;
  float statModValue = 0.0f;
  StatEvent onValueChange;
};

class Attribute : public StatModifiable, public IStatScalable, public IStatLinkable {
 public:
  Attribute() = default;
  // Unsubscribes from the linkers it still holds.
  ~Attribute() override;

  // (base + level value) + linker total; the setter still writes the base alone.
  float StatBaseValue() const override { return (statBaseValue + statLevelValue) + statLinkerValue; }
  // Sets the level value and raises OnValueChange; the modifier total is not recomputed.
  void ScaleStat(float level) override;
  float StatLevelValue() const { return statLevelValue; }
  float StatLinkerValue() const override { return statLinkerValue; }
  // Add, remove and clear change the list only; the linker total keeps its last sum until
  // UpdateLinkers.
  void AddLinker(std::shared_ptr<StatLinker> linker) override;
  void RemoveLinker(const std::shared_ptr<StatLinker>& linker) override;
  void ClearLinkers() override;
  // Sums the linkers' values afresh and raises OnValueChange. A linker chain that leads back to
  // this attribute stops here instead of recursing without end.
  void UpdateLinkers() override;

  const std::vector<std::shared_ptr<StatLinker>>& StatLinkers() const { return statLinkers; }

 private:
  void OnLinkerValueChange(const void* linker);

  float statLevelValue = 0.0f;
  float statLinkerValue = 0.0f;
  std::vector<std::shared_ptr<StatLinker>> statLinkers;
  bool updatingLinkers = false;
};

class Vital : public Attribute, public IStatCurrentValueChange {
 public:
  Vital() = default;

  // The current value brought back between 0 and StatValue; the corrected value is stored without
  // raising OnCurrentValueChange.
  float StatCurrentValue();
  // Stores the value unclamped and raises OnCurrentValueChange when it differs from the stored one.
  void SetStatCurrentValue(float v);
  void SetCurrentValueToMax() { SetStatCurrentValue(StatValue()); }
  void TriggerCurrentValueChange() { onCurrentValueChange.Raise(this); }
  StatEvent& OnCurrentValueChange() override { return onCurrentValueChange; }

 private:
  float statCurrentValue = 0.0f;
  StatEvent onCurrentValueChange;
};
