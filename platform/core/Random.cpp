#include "platform/core/Random.h"

#include <random>

namespace platform {
namespace {
// mt19937's raw sequence is fixed by the standard; the distributions are not, so we map it ourselves.
std::mt19937& Engine() {
  static std::mt19937 engine(5489u);
  return engine;
}
}  // namespace

void Random::InitState(uint32_t seed) { Engine().seed(seed); }
uint32_t Random::Next() { return Engine()(); }

float Random::value() { return static_cast<float>(Next() >> 8) / static_cast<float>((1u << 24) - 1); }

float Random::Range(float min, float max) { return min + (max - min) * value(); }

int Random::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
  return static_cast<int>(min + static_cast<int64_t>((static_cast<uint64_t>(Next()) * span) >> 32));
}

}  // namespace platform
