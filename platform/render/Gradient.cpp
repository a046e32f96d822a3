/*
 * Evaluates a gradient by finding the two neighbouring keys around a time and blending them,
 * separately for colour and alpha. SetKeys clamps and sorts the keys, and Evaluate relies on that
 * order for its end tests and its forward search.
 */
#include "platform/render/Gradient.h"

#include <algorithm>

namespace platform {

Gradient::Gradient(const Color& a, const Color& b) { SetKeys({{a, 0.0f}, {b, 1.0f}}, {{a.a, 0.0f}, {b.a, 1.0f}}); }

void Gradient::SetKeys(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys) {
  for (auto& k : colorKeys) k.time = Clamp01(k.time);
  for (auto& k : alphaKeys) k.time = Clamp01(k.time);
  // Stable, so keys with equal times keep the order given and form a hard step: at exactly that
  // time the first key applies, just after it the last one.
  std::stable_sort(colorKeys.begin(), colorKeys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
  std::stable_sort(alphaKeys.begin(), alphaKeys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
  colorKeys_ = std::move(colorKeys);
  alphaKeys_ = std::move(alphaKeys);
}

Color Gradient::Evaluate(float t) const {
  t = Clamp01(t);
  Color out = Color::White();
  if (!colorKeys_.empty()) {
    const auto& k = colorKeys_;
    if (t <= k.front().time) {
      out = k.front().color;
    } else if (t >= k.back().time) {
      out = k.back().color;
    } else {
      for (size_t i = 1; i < k.size(); ++i)
        if (t <= k[i].time) {
          // For keys at 0.2 and 0.6, t = 0.3 gives a span of 0.4 and a weight of 0.25.
          const float span = k[i].time - k[i - 1].time;
          out = Blend(k[i - 1].color, k[i].color, span > 0.0f ? (t - k[i - 1].time) / span : 1.0f);
          break;
        }
    }
  }
  float alpha = 1.0f;
  if (!alphaKeys_.empty()) {
    const auto& k = alphaKeys_;
    if (t <= k.front().time) {
      alpha = k.front().alpha;
    } else if (t >= k.back().time) {
      alpha = k.back().alpha;
    } else {
      for (size_t i = 1; i < k.size(); ++i)
        if (t <= k[i].time) {
          const float span = k[i].time - k[i - 1].time;
          alpha = Blend(k[i - 1].alpha, k[i].alpha, span > 0.0f ? (t - k[i - 1].time) / span : 1.0f);
          break;
        }
    }
  }
  // The alpha track replaces the alpha held in the colour keys.
  out.a = alpha;
  return out;
}

}  // namespace platform
