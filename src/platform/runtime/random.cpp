/*
 * Feeds all draws from one 64-bit Mersenne Twister with a fixed default seed, so a run repeats its
 * numbers unless InitState reseeds it.
 */
#include "platform/runtime/random.h"

#include <random>

namespace engine {

namespace {
std::mt19937_64& Gen() {
  static std::mt19937_64 g(0x1bc0ffee);
  return g;
}
// Uniform in [0, 1) from 24 random bits: the same on every standard library.
float Unit() { return static_cast<float>(Gen()() >> 40) / 16777216.0f; }
}  // namespace

void Random::InitState(uint64_t seed) { Gen().seed(seed); }

float Random::Range(float a, float b) { return a + (b - a) * Unit(); }

int Random::Range(int a, int b) {
  if (b <= a) return a;
  // Widened before subtracting, since b - a can overflow int: -2000000000 to 2000000000 gives a
  // span of 4000000000.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
  return static_cast<int>(a + static_cast<int64_t>(Gen()() % span));
}

float Random::value() { return Unit(); }

Vector2 Random::insideUnitCircle() {
  for (;;) {
    Vector2 p(Unit() * 2 - 1, Unit() * 2 - 1);
    if (p.x * p.x + p.y * p.y <= 1) return p;
  }
}

}  // namespace engine
