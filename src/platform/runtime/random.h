#pragma once
// Random numbers for game code; one generator, seedable for repeatable runs.
#include <cstdint>

#include "platform/runtime/math.h"

namespace engine {

class Random {
 public:
  static void InitState(uint64_t seed);
  static float Range(float minInclusive, float maxInclusive);
  static int Range(int minInclusive, int maxExclusive);  // min when max <= min
  static float value();                                    // [0, 1]
  static Vector2 insideUnitCircle();
};

}  // namespace engine
