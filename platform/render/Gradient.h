#pragma once

#include <vector>

#include "platform/core/Math.h"

namespace platform {

/// Colour over a 0..1 parameter from colour keys and alpha keys, each blended linearly between
/// neighbours and held flat beyond the first and last key. No keys: opaque white.
class Gradient {
 public:
  struct ColorKey {
    Color color;
    float time;  // 0..1
  };
  struct AlphaKey {
    float alpha;
    float time;  // 0..1
  };

  Gradient() = default;
  /// From `a` at 0 to `b` at 1, alpha included.
  Gradient(const Color& a, const Color& b);

  /// Replaces the keys; keys are sorted by time, times clamped to 0..1.
  void SetKeys(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys);
  const std::vector<ColorKey>& colorKeys() const { return colorKeys_; }
  const std::vector<AlphaKey>& alphaKeys() const { return alphaKeys_; }
  Color Evaluate(float t) const;

 private:
  std::vector<ColorKey> colorKeys_;
  std::vector<AlphaKey> alphaKeys_;
};

}  // namespace platform
