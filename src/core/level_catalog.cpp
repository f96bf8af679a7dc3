/*
 * Count probes Path's names upward from index 0.
 */
#include "core/level_catalog.h"

#include "platform/runtime/content.h"

// Widened before adding 1, so INT32_MAX cannot overflow.
std::string LevelCatalog::Path(int32_t index) { return "Levels/Level" + std::to_string(int64_t{index} + 1); }

int32_t LevelCatalog::Count() {
  int32_t n = 0;
  while (engine::Resources::Resolve(Path(n), {".json"})) n++;
  return n;
}
