/*
 * Subscribes to the linked stat for the linker's whole life and passes its changes on as the
 * linker's own, while StatLinkerBasic computes its value afresh on each call.
 */
#include "model/stat_linker.h"

#include <cmath>
#include <limits>
#include <stdexcept>

StatLinker::StatLinker(std::shared_ptr<Stat> stat) : linkedStat(std::move(stat)) {
  if (!linkedStat) throw std::invalid_argument("StatLinker: no stat to link");
  if (auto* source = dynamic_cast<IStatValueChange*>(linkedStat.get()))
    source->OnValueChange().Add<&StatLinker::OnLinkedStatValueChange>(this);
}

StatLinker::~StatLinker() {
  // The linker still shares ownership of the stat here, so the stat exists while the handler is
  // removed.
  if (auto* source = dynamic_cast<IStatValueChange*>(linkedStat.get()))
    source->OnValueChange().Remove<&StatLinker::OnLinkedStatValueChange>(this);
}

// The linker, not the stat, is passed as the object that raised the event.
void StatLinker::OnLinkedStatValueChange(const void*) { onValueChange.Raise(this); }

int32_t StatLinkerBasic::Value() const {
  const float product = LinkedStat()->StatValue() * ratio;
  // Must precede the cast: NaN fails both range tests, and converting it to an integer is
  // undefined.
  if (std::isnan(product)) return 0;
  // 2^31 is exact in float; every float below it truncates into range.
  if (product >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  if (product <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  // A value of 7 with ratio 0.5 gives 3.5 and so 3; -3.5 gives -3.
  return static_cast<int32_t>(product);
}
