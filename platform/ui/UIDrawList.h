#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/Math.h"

namespace platform {

/// A texture as the UI draws it: the GL texture name the renderer's ImGui backend binds; 0 = none
/// (plain colour).
using UITextureId = uint64_t;

/// One corner of a UI triangle, screen pixels.
struct UIVertex {
  Vec2 position;
  Vec2 uv;
  Color color;
};

/// Where the UI draws. All positions are screen pixels, origin bottom-left, y up; the ImGui
/// implementation flips them for ImDrawList, tests record them.
class UIDrawList {
 public:
  virtual ~UIDrawList() = default;
  /// Filled axis-aligned rectangle.
  virtual void Rect(Vec2 min, Vec2 max, const Color& color) = 0;
  /// Filled, optionally textured quad; corners bottom-left, top-left, top-right, bottom-right.
  virtual void Quad(UITextureId texture, const Vec2 corners[4], const Vec2 uvs[4], const Color& color) = 0;
  /// Triangle list (count a multiple of 3), optionally textured.
  virtual void Triangles(UITextureId texture, const UIVertex* vertices, int count) = 0;
  /// Filled circle; segments 0 lets the implementation choose.
  virtual void Circle(Vec2 center, float radius, const Color& color, int segments = 0) = 0;
  /// Text with its box's top-left corner at `topLeft`; size is the line height in pixels; wrapWidth
  /// 0 means one line per newline.
  virtual void Text(Vec2 topLeft, float size, const Color& color, std::string_view text, float wrapWidth = 0) = 0;
  /// Size in pixels the text would take.
  virtual Vec2 MeasureText(std::string_view text, float size, float wrapWidth = 0) = 0;
  /// Everything drawn until the matching pop is cut to the rect (intersected with the current one).
  virtual void PushClipRect(Vec2 min, Vec2 max) = 0;
  virtual void PopClipRect() = 0;
};

}  // namespace platform
