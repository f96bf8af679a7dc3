#pragma once
// An artifact with the level it has reached.
#include <cstdint>
#include <memory>

#include "core/inventory.h"

class DataItemArtifact {
 public:
  int32_t level = 0;
  // Held by pointer: ItemArtifact is abstract (a stacking or a distinct artifact).
  std::shared_ptr<ItemArtifact> itemArtifact;

  DataItemArtifact() = default;
  DataItemArtifact(int32_t level, std::shared_ptr<ItemArtifact> itemArtifact)
      : level(level), itemArtifact(std::move(itemArtifact)) {}
};
