#pragma once
// A linker derives an integer contribution from another stat and tells the attributes that hold it
// when that stat changes.
#include <cstdint>
#include <memory>

#include "model/stat.h"

class StatLinker : public IStatValueChange {
 public:
  // Listens to the stat when it raises value changes (a plain Stat does not). A null stat throws
  // std::invalid_argument.
  explicit StatLinker(std::shared_ptr<Stat> stat);
  // Stops listening, so the stat never calls into a linker that is gone.
  ~StatLinker() override;
  StatLinker(const StatLinker&) = delete;
  StatLinker& operator=(const StatLinker&) = delete;

  StatEvent& OnValueChange() override { return onValueChange; }
  virtual int32_t Value() const = 0;
  const std::shared_ptr<Stat>& LinkedStat() const { return linkedStat; }

 private:
  void OnLinkedStatValueChange(const void* stat);

  StatEvent onValueChange;
  std::shared_ptr<Stat> linkedStat;
};

// A share of the linked stat's value.
class StatLinkerBasic : public StatLinker {
 public:
  StatLinkerBasic(std::shared_ptr<Stat> stat, float ratio) : StatLinker(std::move(stat)), ratio(ratio) {}

  // StatValue x ratio in single precision, truncated toward zero; a product beyond the 32-bit range
  // saturates, and one that is not a number gives 0.
  int32_t Value() const override;
  float Ratio() const { return ratio; }

 private:
  float ratio;
};
