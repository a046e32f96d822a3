#pragma once

#include "platform/core/Math.h"
#include "platform/ui/UIDrawList.h"

namespace platform {

/// Procedural shapes for menu and advert art, in screen pixels (origin bottom-left, y up). Nothing is
/// allocated: each call emits triangles from a fixed-size local buffer.
namespace UIArt {

/// Rectangle with rounded corners; radius is clamped to half the shorter side.
void RoundedRect(UIDrawList& list, Vec2 min, Vec2 max, float radius, const Color& color);
/// Rounded rectangle whose colour runs from `bottom` to `top`.
void RoundedGradient(UIDrawList& list, Vec2 min, Vec2 max, float radius, const Color& bottom, const Color& top);
/// Outline of a rounded rectangle, `width` pixels wide, inside the rect.
void RoundedFrame(UIDrawList& list, Vec2 min, Vec2 max, float radius, float width, const Color& color);
/// Filled triangle.
void Triangle(UIDrawList& list, Vec2 a, Vec2 b, Vec2 c, const Color& color);
/// Filled ring between two radii.
void Ring(UIDrawList& list, Vec2 center, float inner, float outer, const Color& color);
/// Five-pointed star of outer radius r.
void Star(UIDrawList& list, Vec2 center, float r, const Color& color);
/// Side view of a car filling the box (facing right): body, cabin with windows, wheels with rims.
void CarSide(UIDrawList& list, Vec2 min, Vec2 max, const Color& body, const Color& glass);
/// A straight stroke of the given width between two points.
void Line(UIDrawList& list, Vec2 a, Vec2 b, float width, const Color& color);
/// Text centred on a point.
void CenteredText(UIDrawList& list, Vec2 center, float size, const Color& color, std::string_view text);

}  // namespace UIArt

}  // namespace platform
