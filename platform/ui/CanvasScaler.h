#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace platform {

/// Sets its canvas's scale: a fixed factor, or one that follows the screen against a reference
/// resolution the layout was made for.
class CanvasScaler final : public Component {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  enum class ScreenMatchMode {
    MatchWidthOrHeight,  // blend of the width and height ratios, in log space (0 width, 1 height)
    Expand,              // the smaller ratio: the whole reference layout stays on screen
    Shrink,              // the larger ratio: the reference layout fills the screen
  };

  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  /// Pixels per canvas unit in ConstantPixelSize.
  float scaleFactor = 1.0f;
  /// Screen size the layout was made for, pixels.
  Vec2 referenceResolution{800.0f, 600.0f};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  /// 0 matches the width, 1 the height.
  float matchWidthOrHeight = 0.0f;

  /// Pixels per canvas unit on a screen of that size. An unusable setting (non-positive factor or
  /// reference size) gives 1 and one warning.
  float ScaleFor(Vec2 screen) const;

 private:
  mutable bool warned_ = false;
};

}  // namespace platform
