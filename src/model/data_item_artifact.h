#pragma once
// An artifact with the level it has reached: a plain record, stored as JSON of its two fields.
#include <cstdint>

#include "core/inventory.h"
#include "platform/runtime/reflection.h"

class DataItemArtifact {
 public:
  int32_t level = 0;
  // ItemArtifact itself is abstract; the stacking artifact is the one the inventory holds, and it
  // adds no field of its own, so the JSON holds exactly the artifact's fields.
  ItemStack itemArtifact;

  DataItemArtifact() = default;
  DataItemArtifact(int32_t level, const ItemStack& itemArtifact) : level(level), itemArtifact(itemArtifact) {}

  ENGINE_REFLECT(DataItemArtifact)
};
