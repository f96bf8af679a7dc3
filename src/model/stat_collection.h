#pragma once
// One stat per StatType for an entity. Requests for a missing stat, or for a stat that cannot take
// them, write a "[Stats]" line and change nothing.
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "model/stat.h"

class StatCollection {
 public:
  // In the order the stats were created.
  using Dict = std::vector<std::pair<StatType, std::shared_ptr<Stat>>>;

  StatCollection() = default;
  virtual ~StatCollection() = default;
  StatCollection(const StatCollection&) = delete;
  StatCollection& operator=(const StatCollection&) = delete;

  // The dictionary itself.
  Dict& StatDict() { return statDict; }

  bool ContainStat(StatType statType) const { return Find(statType) != nullptr; }
  // Null when absent.
  std::shared_ptr<Stat> GetStat(StatType statType) const;
  // Null when absent or not a T.
  template <class T>
  std::shared_ptr<T> GetStat(StatType type) const {
    return std::dynamic_pointer_cast<T>(GetStat(type));
  }

  void AddStatModifier(StatType target, std::shared_ptr<StatModifier> mod, bool update = false);
  void RemoveStatModifier(StatType target, const std::shared_ptr<StatModifier>& mod, bool update = false);
  void ClearStatModifier(StatType target, bool update = false);
  void ClearStatModifiers(bool update = false);
  void UpdateStatModifer(StatType target);
  void UpdateStatModifiers();
  void ScaleStat(StatType target, int32_t level);
  // Sets the level of every scalable stat; modifier totals are not recomputed.
  void ScaleStatCollection(int32_t level);

 protected:
  // Where a subclass creates its stats.
  virtual void ConfigureStats() {}

  // A type that is already present throws std::invalid_argument and keeps its stat.
  template <class T>
  std::shared_ptr<T> CreateStat(StatType statType) {
    if (ContainStat(statType)) throw std::invalid_argument("StatCollection: the stat is already present");
    auto stat = std::make_shared<T>();
    statDict.emplace_back(statType, stat);
    return stat;
  }
  template <class T>
  std::shared_ptr<T> CreateOrGetStat(StatType statType) {
    if (auto stat = GetStat<T>(statType)) return stat;
    return CreateStat<T>(statType);
  }

 private:
  const std::shared_ptr<Stat>* Find(StatType statType) const;

  Dict statDict;
};
