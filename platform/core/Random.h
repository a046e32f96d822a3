#pragma once

#include <cstdint>

namespace platform {

/// Seedable uniform random numbers, the same sequence on every machine for a given seed.
class Random {
 public:
  static void InitState(uint32_t seed);
  /// Uniform in [0, 1].
  static float value();
  /// Uniform float in [min, max].
  static float Range(float min, float max);
  /// Uniform int in [min, maxExclusive); min when the range is empty.
  static int Range(int min, int maxExclusive);
  /// Raw 32-bit output.
  static uint32_t Next();
};

}  // namespace platform
