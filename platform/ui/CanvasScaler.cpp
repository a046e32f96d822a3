/*
 * Turns the scaler's settings and a screen size into one scale, falling back to 1 with a warning
 * when a setting is unusable.
 */
#include "platform/ui/CanvasScaler.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"

namespace platform {

float CanvasScaler::ScaleFor(Vec2 screen) const {
  const auto refuse = [this](const char* what) {
    if (!warned_)
      Log::Warning(std::string("CanvasScaler on '") + gameObject().name + "': " + what + "; using scale 1.");
    warned_ = true;
    return 1.0f;
  };
  if (uiScaleMode == ScaleMode::ConstantPixelSize)
    return scaleFactor > 0.0f && std::isfinite(scaleFactor) ? scaleFactor : refuse("scaleFactor must be above 0");
  // Written as a negated test so that NaN is refused too.
  if (!(referenceResolution.x > 0.0f && referenceResolution.y > 0.0f))
    return refuse("referenceResolution must be above 0 in both directions");
  const float w = screen.x / referenceResolution.x;
  const float h = screen.y / referenceResolution.y;
  switch (screenMatchMode) {
    case ScreenMatchMode::Expand:
      return std::min(w, h);
    case ScreenMatchMode::Shrink:
      return std::max(w, h);
    case ScreenMatchMode::MatchWidthOrHeight:
      break;
  }
  const float t = Clamp01(matchWidthOrHeight);
  // Blending logarithms treats doubling and halving as equal steps: w = 2, h = 0.5 and t = 0.5
  // give 2^0 = 1, where a plain average gives 1.25.
  return std::exp2(BlendUnclamped(std::log2(w), std::log2(h), t));
}

}  // namespace platform
