/*
 * Stores a modifier's amount and announces each change of it.
 */
#include "model/stat_modifier.h"

StatModifier::StatModifier(float value, bool stacks) : stacks(stacks) { SetValue(value); }

void StatModifier::SetValue(float v) {
  if (v == value) return;
  value = v;
  // Raised after the store, so handlers that read Value get the new amount.
  onValueChange.Raise(this);
}
