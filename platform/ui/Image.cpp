#include "platform/ui/Image.h"

#include <cmath>

#include "platform/scene/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIDrawList.h"

namespace platform {

void Image::SetNativeSize() {
  if (RectTransform* rt = GetComponent<RectTransform>()) rt->sizeDelta = sprite.size;
}

void Image::DrawQuad(UIDrawList& list, const UILayout& l, Vec2 f0, Vec2 f1, const Color& c) const {
  // f0, f1: bottom-left and top-right as fractions of the rect.
  const Vec2 fr[4] = {f0, {f0.x, f1.y}, f1, {f1.x, f0.y}};
  Vec2 corners[4], uvs[4];
  for (int i = 0; i < 4; ++i) {
    corners[i] = l.toScreen.Apply(l.rect.min + fr[i] * l.rect.size());
    uvs[i] = sprite.UvAt(fr[i]);
  }
  list.Quad(sprite.texture, corners, uvs, c);
}

void Image::DrawRadial(UIDrawList& list, const UILayout& l, float amount, const Color& c) const {
  // A fan around the centre, in fractions of the rect: start angle, every corner passed, end angle.
  // Between those points the rect's edge is straight, so the triangles cover it exactly.
  static constexpr float kStart[4] = {-90.0f, 0.0f, 90.0f, 180.0f};  // bottom, right, top, left
  const float start = kStart[Clamp(fillOrigin, 0, 3)];
  const float dir = fillClockwise ? -1.0f : 1.0f;
  const float sweep = amount * 360.0f * dir;
  const auto edgePoint = [](float degrees) {
    const Vec2 d(std::cos(degrees * kDeg2Rad), std::sin(degrees * kDeg2Rad));
    const float t = 0.5f / std::max(std::fabs(d.x), std::fabs(d.y));
    return Vec2(0.5f) + d * t;
  };
  // Corners sit at 45 + 90k degrees; the first one past the start in the sweep's direction, then
  // every quarter turn while still inside the sweep.
  const float first =
      45.0f + 90.0f * (dir > 0.0f ? std::ceil((start - 45.0f) / 90.0f) : std::floor((start - 45.0f) / 90.0f));
  float angles[6];
  int n = 0;
  angles[n++] = start;
  for (int k = 0; k < 4; ++k) {
    const float corner = first + dir * 90.0f * static_cast<float>(k);
    if (std::fabs(corner - start) < std::fabs(sweep)) angles[n++] = corner;
  }
  angles[n++] = start + sweep;

  UIVertex v[3 * 5];
  int count = 0;
  const auto vertex = [&](Vec2 f) {
    return UIVertex{l.toScreen.Apply(l.rect.min + f * l.rect.size()), sprite.UvAt(f), c};
  };
  for (int i = 0; i + 1 < n; ++i) {
    v[count++] = vertex(Vec2(0.5f));
    v[count++] = vertex(edgePoint(angles[i]));
    v[count++] = vertex(edgePoint(angles[i + 1]));
  }
  if (count > 0) list.Triangles(sprite.texture, v, count);
}

void Image::Draw(UIDrawList& list, const UIDrawContext& ctx) const {
  const Color c = DrawColor(ctx.alpha);
  if (c.a <= 0.0f) return;
  const UILayout& l = ctx.layout;
  if (shape == Shape::Circle) {
    const Vec2 size = l.rect.size() * l.toScreen.scale();
    list.Circle(l.toScreen.Apply(l.rect.center()), 0.5f * std::min(std::fabs(size.x), std::fabs(size.y)), c);
    return;
  }
  if (type == Type::Simple) {
    DrawQuad(list, l, {0, 0}, {1, 1}, c);
    return;
  }
  const float amount = Clamp01(fillAmount);
  if (amount <= 0.0f) return;
  switch (fillMethod) {
    case FillMethod::Horizontal:
      if (fillOrigin == kOriginRight)
        DrawQuad(list, l, {1.0f - amount, 0.0f}, {1.0f, 1.0f}, c);
      else
        DrawQuad(list, l, {0.0f, 0.0f}, {amount, 1.0f}, c);
      break;
    case FillMethod::Vertical:
      if (fillOrigin == kOriginTop)
        DrawQuad(list, l, {0.0f, 1.0f - amount}, {1.0f, 1.0f}, c);
      else
        DrawQuad(list, l, {0.0f, 0.0f}, {1.0f, amount}, c);
      break;
    case FillMethod::Radial360:
      if (amount >= 1.0f)
        DrawQuad(list, l, {0, 0}, {1, 1}, c);
      else
        DrawRadial(list, l, amount, c);
      break;
  }
}

}  // namespace platform
