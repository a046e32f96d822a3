/*
 * Builds shapes from untextured triangles in local arrays and passes each array to the draw list
 * in one call. Rounded shapes share RoundedOutline, whose fixed point count lets two outlines be
 * joined index by index. CarSide layers the simpler shapes with the list's own rectangles and
 * circles, so its call order decides what covers what.
 */
#include "platform/ui/UIArt.h"

#include <algorithm>
#include <cmath>

namespace platform::UIArt {

namespace {

// Sets both the smoothness of the corners and, through kOutline, the size of the local arrays: 8
// steps give 9 points a corner and 36 in all.
constexpr int kCornerSteps = 8;
// Outline of a rounded rect: 4 corners x (steps + 1) points, counter-clockwise from the bottom-right.
constexpr int kOutline = 4 * (kCornerSteps + 1);

int RoundedOutline(Vec2 min, Vec2 max, float radius, Vec2 out[kOutline]) {
  // A 100 x 20 rect asked for radius 30 gets 10. At radius 0 the points of a corner coincide, but
  // their number stays the same.
  const float r = std::max(0.0f, std::min(radius, 0.5f * std::min(max.x - min.x, max.y - min.y)));
  const Vec2 centers[4] = {
      {max.x - r, min.y + r}, {max.x - r, max.y - r}, {min.x + r, max.y - r}, {min.x + r, min.y + r}};
  int n = 0;
  for (int c = 0; c < 4; ++c) {
    // Each corner sweeps 90 degrees from where the previous one ended: -90 to 0 at the bottom
    // right, then 0 to 90 at the top right.
    const float a0 = -90.0f + 90.0f * static_cast<float>(c);
    for (int s = 0; s <= kCornerSteps; ++s) {
      const float a = (a0 + 90.0f * static_cast<float>(s) / kCornerSteps) * kDeg2Rad;
      out[n++] = centers[c] + Vec2(std::cos(a), std::sin(a)) * r;
    }
  }
  return n;
}

Color Mix(const Color& a, const Color& b, float t) { return Blend(a, b, t); }

}  // namespace

void RoundedGradient(UIDrawList& list, Vec2 min, Vec2 max, float radius, const Color& bottom, const Color& top) {
  if (max.x <= min.x || max.y <= min.y) return;
  Vec2 p[kOutline];
  const int n = RoundedOutline(min, max, radius, p);
  const Vec2 c = (min + max) * 0.5f;
  const float h = max.y - min.y;
  UIVertex v[3 * kOutline];
  int count = 0;
  // Colour depends on height alone: 0 at min.y gives bottom, 1 at max.y gives top. The early
  // return above keeps h from being zero.
  const auto vertex = [&](Vec2 q) { return UIVertex{q, Vec2(0), Mix(bottom, top, (q.y - min.y) / h)}; };
  for (int i = 0; i < n; ++i) {
    v[count++] = vertex(c);
    v[count++] = vertex(p[i]);
    // The modulo joins the last outline point back to the first, closing the fan around the
    // centre.
    v[count++] = vertex(p[(i + 1) % n]);
  }
  list.Triangles(0, v, count);
}

void RoundedRect(UIDrawList& list, Vec2 min, Vec2 max, float radius, const Color& color) {
  RoundedGradient(list, min, max, radius, color, color);
}

void RoundedFrame(UIDrawList& list, Vec2 min, Vec2 max, float radius, float width, const Color& color) {
  if (max.x <= min.x || max.y <= min.y) return;
  Vec2 outer[kOutline], inner[kOutline];
  const int n = RoundedOutline(min, max, radius, outer);
  // Shrinking the radius by the width keeps both arcs around the same centres: radius 10 and width
  // 2 give an inner radius of 8.
  RoundedOutline(min + Vec2(width), max - Vec2(width), std::max(0.0f, radius - width), inner);
  UIVertex v[6 * kOutline];
  int count = 0;
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    const UIVertex a{outer[i], Vec2(0), color}, b{outer[j], Vec2(0), color};
    const UIVertex c{inner[j], Vec2(0), color}, d{inner[i], Vec2(0), color};
    // Each outline step becomes a four-sided piece between the outer and inner edge, split along
    // a-c into two triangles.
    v[count++] = a;
    v[count++] = b;
    v[count++] = c;
    v[count++] = a;
    v[count++] = c;
    v[count++] = d;
  }
  list.Triangles(0, v, count);
}

void Triangle(UIDrawList& list, Vec2 a, Vec2 b, Vec2 c, const Color& color) {
  const UIVertex v[3] = {{a, Vec2(0), color}, {b, Vec2(0), color}, {c, Vec2(0), color}};
  list.Triangles(0, v, 3);
}

void Ring(UIDrawList& list, Vec2 center, float inner, float outer, const Color& color) {
  constexpr int kSteps = 32;
  UIVertex v[6 * kSteps];
  int count = 0;
  for (int i = 0; i < kSteps; ++i) {
    // The last step ends at a full turn, where the first began, so the ring closes without
    // wrapping the index.
    const float a0 = 2.0f * kPi * static_cast<float>(i) / kSteps, a1 = 2.0f * kPi * static_cast<float>(i + 1) / kSteps;
    const Vec2 d0(std::cos(a0), std::sin(a0)), d1(std::cos(a1), std::sin(a1));
    const UIVertex a{center + d0 * outer, Vec2(0), color}, b{center + d1 * outer, Vec2(0), color};
    const UIVertex c{center + d1 * inner, Vec2(0), color}, d{center + d0 * inner, Vec2(0), color};
    v[count++] = a;
    v[count++] = b;
    v[count++] = c;
    v[count++] = a;
    v[count++] = c;
    v[count++] = d;
  }
  list.Triangles(0, v, count);
}

void Star(UIDrawList& list, Vec2 center, float r, const Color& color) {
  UIVertex v[3 * 10];
  int count = 0;
  // Points lie 36 degrees apart starting straight up, even ones at r and odd ones at 0.42 r. Point
  // 10 lands on point 0 again, so k + 1 needs no wrapping.
  const auto point = [&](int k) {
    const float a = (90.0f + 36.0f * static_cast<float>(k)) * kDeg2Rad;
    const float radius = (k % 2 == 0) ? r : r * 0.42f;
    return center + Vec2(std::cos(a), std::sin(a)) * radius;
  };
  for (int k = 0; k < 10; ++k) {
    v[count++] = {center, Vec2(0), color};
    v[count++] = {point(k), Vec2(0), color};
    v[count++] = {point(k + 1), Vec2(0), color};
  }
  list.Triangles(0, v, count);
}

void CarSide(UIDrawList& list, Vec2 min, Vec2 max, const Color& body, const Color& glass) {
  const float w = max.x - min.x, h = max.y - min.y;
  // Takes fractions of the box, so the whole drawing stretches with it.
  const auto at = [&](float fx, float fy) { return Vec2(min.x + fx * w, min.y + fy * h); };
  const Color dark{body.r * 0.6f, body.g * 0.6f, body.b * 0.6f, body.a};
  // Lower body, a shade darker at the sills.
  RoundedGradient(list, at(0.02f, 0.18f), at(0.98f, 0.55f), 0.12f * h, dark, body);
  // Cabin: a trapezoid over the middle, then its two windows.
  const Vec2 c0 = at(0.22f, 0.53f), c1 = at(0.34f, 0.92f), c2 = at(0.66f, 0.92f), c3 = at(0.8f, 0.53f);
  // The cabin's base at 0.53 lies below the body's top at 0.55, and the overlap leaves no gap
  // between them.
  Triangle(list, c0, c1, c2, body);
  Triangle(list, c0, c2, c3, body);
  Triangle(list, at(0.28f, 0.57f), at(0.37f, 0.86f), at(0.49f, 0.86f), glass);
  Triangle(list, at(0.28f, 0.57f), at(0.49f, 0.86f), at(0.49f, 0.57f), glass);
  Triangle(list, at(0.52f, 0.57f), at(0.52f, 0.86f), at(0.64f, 0.86f), glass);
  Triangle(list, at(0.52f, 0.57f), at(0.64f, 0.86f), at(0.74f, 0.57f), glass);
  // Lamps.
  list.Rect(at(0.93f, 0.4f), at(0.98f, 0.5f), Color{1.0f, 0.95f, 0.7f, body.a});
  list.Rect(at(0.02f, 0.4f), at(0.05f, 0.5f), Color{0.85f, 0.1f, 0.1f, body.a});
  // Wheels: tyre, rim, hub.
  const float r = 0.2f * h + 0.06f * w;
  for (float fx : {0.23f, 0.77f}) {
    const Vec2 c = at(fx, 0.2f);
    // The smaller of two radii applies: a 200 x 100 box gives min(32, 30) = 30. The rim and hub
    // are drawn afterwards, on top, at 0.55 and 0.18 of it.
    list.Circle(c, std::min(r, 0.22f * h + 0.04f * w), Color{0.08f, 0.08f, 0.09f, body.a});
    list.Circle(c, 0.55f * std::min(r, 0.22f * h + 0.04f * w), Color{0.78f, 0.8f, 0.84f, body.a});
    list.Circle(c, 0.18f * std::min(r, 0.22f * h + 0.04f * w), Color{0.3f, 0.3f, 0.33f, body.a});
  }
}

void Line(UIDrawList& list, Vec2 a, Vec2 b, float width, const Color& color) {
  const Vec2 d = b - a;
  const float len = std::sqrt(d.x * d.x + d.y * d.y);
  // Coinciding ends have no direction, and the next line divides by the length.
  if (len <= 0.0f) return;
  // Perpendicular to the stroke and half its width long: from (0, 0) to (10, 0) with width 4 it is
  // (0, 2), so the band covers y from -2 to 2.
  const Vec2 n = Vec2(-d.y, d.x) * (0.5f * width / len);
  const UIVertex v[6] = {{a + n, Vec2(0), color}, {b + n, Vec2(0), color}, {b - n, Vec2(0), color},
                         {a + n, Vec2(0), color}, {b - n, Vec2(0), color}, {a - n, Vec2(0), color}};
  list.Triangles(0, v, 6);
}

void CenteredText(UIDrawList& list, Vec2 center, float size, const Color& color, std::string_view text) {
  const Vec2 s = list.MeasureText(text, size);
  // Text is placed by its top-left corner with y up, so half the height is added: a 40 x 20 text
  // centred on (100, 50) starts at (80, 60).
  list.Text(Vec2(center.x - s.x * 0.5f, center.y + s.y * 0.5f), size, color, text);
}

}  // namespace platform::UIArt
