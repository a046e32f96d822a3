#pragma once

#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace platform {

/// A coloured or textured rect, whole or partly filled (gauges, pedals, progress rings).
class Image final : public Graphic {
 public:
  enum class Type { Simple, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  /// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
  enum FillOrigin { kOriginLeft = 0, kOriginRight = 1, kOriginBottom = 0, kOriginTop = 1 };
  enum class Shape { Rectangle, Circle };

  Sprite sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  /// 0..1 of the image shown when Filled.
  float fillAmount = 1.0f;
  int fillOrigin = 0;
  /// Radial fills grow clockwise (else counter-clockwise).
  bool fillClockwise = true;
  /// Circle draws the largest circle inside the rect (plain colour; stand-in art for knobs and wheels).
  Shape shape = Shape::Rectangle;

  /// Quad, partial quad or radial fan, in the sprite's texture or plain colour.
  void Draw(UIDrawList& list, const UIDrawContext& context) const override;
  /// Sets the rect's size to the sprite's pixel size.
  void SetNativeSize();

 private:
  void DrawQuad(UIDrawList& list, const UILayout& layout, Vec2 f0, Vec2 f1, const Color& c) const;
  void DrawRadial(UIDrawList& list, const UILayout& layout, float amount, const Color& c) const;
};

}  // namespace platform
