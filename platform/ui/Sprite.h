#pragma once

#include "platform/core/Math.h"
#include "platform/ui/UIDrawList.h"

namespace platform {

/// A region of a texture an Image shows. UVs follow ImGui's convention: (0, 0) is the texture's
/// top-left as the renderer uploaded it.
struct Sprite {
  UITextureId texture = 0;
  Vec2 uvTopLeft{0.0f, 0.0f};
  Vec2 uvBottomRight{1.0f, 1.0f};
  /// Size in pixels (what SetNativeSize gives the rect).
  Vec2 size{0.0f, 0.0f};

  /// UV at a fraction of the rect, fraction y up (0 bottom, 1 top).
  Vec2 UvAt(Vec2 f) const {
    return {BlendUnclamped(uvTopLeft.x, uvBottomRight.x, f.x), BlendUnclamped(uvBottomRight.y, uvTopLeft.y, f.y)};
  }
};

}  // namespace platform
