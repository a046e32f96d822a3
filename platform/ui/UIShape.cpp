/*
 * Draws gauge, panel, pedal and icon shapes by cutting them into coloured triangles in the rect's
 * local frame. UIShape::Draw picks the shape by kind and feeds a Batch, which maps each corner to
 * the screen and passes full buffers on to the draw list. Text goes straight to the list, so
 * queued triangles must be flushed before text that belongs above them. What is still queued when
 * Draw returns is sent by the Batch destructor. Raycast undoes the same mapping to test round
 * kinds against a circle.
 */
#include "platform/ui/UIShape.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/ui/UIDrawList.h"

namespace platform {
namespace {

constexpr Color kRedZone{0.92f, 0.16f, 0.12f, 1.0f};

/// Triangles in the rect's local units, mapped to the screen and sent in fixed-size batches (no heap).
class Batch {
 public:
  // Keeps references to the list and the transform, so both must outlive the batch.
  Batch(UIDrawList& list, const UIAffine& toScreen) : list_(list), map_(toScreen) {}
  ~Batch() { Flush(); }
  // A copy would send the same queued vertices a second time from its own destructor.
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;

  void Flush() {
    if (n_ > 0) list_.Triangles(0, v_, n_);
    n_ = 0;
  }
  void Tri(Vec2 a, Vec2 b, Vec2 c, const Color& col) {
    // Checks for a whole triangle at once. The capacity of 384 vertices is a multiple of three, so
    // a flush never splits a triangle.
    if (n_ + 3 > kCapacity) Flush();
    v_[n_++] = {map_.Apply(a), Vec2(0), col};
    v_[n_++] = {map_.Apply(b), Vec2(0), col};
    v_[n_++] = {map_.Apply(c), Vec2(0), col};
  }
  // Corners go around the outline in order; the shape is split along the diagonal from a to c.
  void Quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, const Color& col) {
    Tri(a, b, c, col);
    Tri(a, c, d, col);
  }
  void Box(Vec2 min, Vec2 max, const Color& col) { Quad(min, {min.x, max.y}, max, {max.x, min.y}, col); }
  void Line(Vec2 a, Vec2 b, float width, const Color& col) {
    Vec2 d = b - a;
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    if (len <= 0.0f) return;
    // n is the perpendicular, half the width long. A line from (0,0) to (10,0) of width 2 gives n
    // = (0,1), so the quad spans y -1 to 1. The ends are cut square. The length test above
    // prevents a division by zero.
    const Vec2 n = Vec2(-d.y, d.x) / len * (0.5f * width);
    Quad(a - n, a + n, b + n, b - n, col);
  }
  /// Ring segment between radii r0 < r1 from angle a0 to a1 (clockwise from up); r0 = 0 gives a sector.
  void Arc(Vec2 c, float r0, float r1, float a0, float a1, const Color& col) {
    // About one segment per 6 degrees, between 2 and 90: a full circle gets 60, a 14 degree arc
    // gets 2.
    const int segments = std::clamp(static_cast<int>(std::fabs(a1 - a0) / 6.0f), 2, 90);
    for (int i = 0; i < segments; ++i) {
      // Both angles come from the index, not a running sum, so one segment's end equals the next
      // one's start and no crack opens between them.
      const float s = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(segments);
      const float e = a0 + (a1 - a0) * static_cast<float>(i + 1) / static_cast<float>(segments);
      const Vec2 o0 = c + Dir(s) * r1, o1 = c + Dir(e) * r1;
      if (r0 <= 0.0f) {
        Tri(c, o0, o1, col);
      } else {
        Quad(c + Dir(s) * r0, o0, o1, c + Dir(e) * r0, col);
      }
    }
  }
  void Disc(Vec2 c, float r, const Color& col) { Arc(c, 0.0f, r, 0.0f, 360.0f, col); }
  void RoundRect(Vec2 min, Vec2 max, float r, const Color& col) {
    // The radius stops at half the shorter side and a negative one becomes 0. On a 100 by 40
    // plate, 30 becomes 20.
    r = std::clamp(r, 0.0f, 0.5f * std::min(max.x - min.x, max.y - min.y));
    if (r <= 0.0f) {
      Box(min, max, col);
      return;
    }
    // A full-height middle, two side strips and four quarter sectors meet without overlapping, so
    // a translucent colour stays even.
    Box({min.x + r, min.y}, {max.x - r, max.y}, col);
    Box({min.x, min.y + r}, {min.x + r, max.y - r}, col);
    Box({max.x - r, min.y + r}, {max.x, max.y - r}, col);
    Arc({min.x + r, max.y - r}, 0, r, 270, 360, col);
    Arc({max.x - r, max.y - r}, 0, r, 0, 90, col);
    Arc({max.x - r, min.y + r}, 0, r, 90, 180, col);
    Arc({min.x + r, min.y + r}, 0, r, 180, 270, col);
  }

  // 0 degrees gives (0,1), up; 90 gives (1,0), right. Arc, ticks, labels and spokes all rely on
  // this.
  static Vec2 Dir(float degrees) { return {std::sin(degrees * kDeg2Rad), std::cos(degrees * kDeg2Rad)}; }
  const UIAffine& map() const { return map_; }

 private:
  static constexpr int kCapacity = 3 * 128;
  UIDrawList& list_;
  const UIAffine& map_;
  UIVertex v_[kCapacity];
  int n_ = 0;
};

// Tints channel by channel; the extra alpha scales opacity alone.
Color Tinted(const Color& c, const Color& tint, float alpha) {
  return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a * alpha};
}

// Centres text on a local point. The size is scaled to pixels and text under one pixel is dropped.
// The point follows the transform, but the offsets run along the screen axes: a 40 by 16 text
// centred at (200,100) is placed at (180,108).
void DrawText(UIDrawList& list, const UIAffine& map, Vec2 centre, float size, const Color& c, const char* text) {
  const float px = size * map.scale();
  if (px < 1.0f || c.a <= 0.0f) return;
  const Vec2 extent = list.MeasureText(text, px);
  const Vec2 at = map.Apply(centre);
  list.Text({at.x - 0.5f * extent.x, at.y + 0.5f * extent.y}, px, c, text);
}

// Glyphs are designed on a grid of roughly -1 to 1 around c, where one unit is u long; t is the
// stroke width. Parts added later cover earlier ones, which is how accent details show on top of a
// body.
void DrawGlyph(Batch& b, UIDrawList& list, UIShape::Glyph g, Vec2 c, float u, float t, const Color& col,
               const Color& accent) {
  using G = UIShape::Glyph;
  const auto p = [&](float x, float y) { return c + Vec2(x, y) * u; };
  switch (g) {
    case G::None:
      break;
    case G::ArrowLeft:
      // The head reaches 0.05 past the start of the shaft so that no gap shows between them; the
      // other arrows do the same.
      b.Tri(p(-0.75f, 0), p(0.05f, 0.6f), p(0.05f, -0.6f), col);
      b.Box(p(0.0f, -0.22f), p(0.7f, 0.22f), col);
      break;
    case G::ArrowRight:
      b.Tri(p(0.75f, 0), p(-0.05f, -0.6f), p(-0.05f, 0.6f), col);
      b.Box(p(-0.7f, -0.22f), p(0.0f, 0.22f), col);
      break;
    case G::ArrowUp:
      b.Tri(p(0, 0.75f), p(0.6f, -0.05f), p(-0.6f, -0.05f), col);
      b.Box(p(-0.22f, -0.7f), p(0.22f, 0.0f), col);
      break;
    case G::ArrowDown:
      b.Tri(p(0, -0.75f), p(-0.6f, 0.05f), p(0.6f, 0.05f), col);
      b.Box(p(-0.22f, 0.0f), p(0.22f, 0.7f), col);
      break;
    case G::Power:
      // Running clockwise from 35 to 325 degrees leaves a 70 degree gap at the top, which the
      // upright stroke passes through.
      b.Arc(c, 0.55f * u, 0.55f * u + t, 35.0f, 325.0f, col);
      b.Line(p(0, 0.05f), p(0, 0.8f), t, col);
      break;
    case G::Headlight:
      b.Arc(p(-0.1f, 0), 0.0f, 0.5f * u, 180.0f, 360.0f, col);
      b.Box(p(-0.1f, -0.5f), p(0.05f, 0.5f), col);
      for (float y : {0.38f, 0.0f, -0.38f}) b.Line(p(0.2f, y), p(0.8f, y), t, col);
      break;
    case G::Camera:
      b.RoundRect(p(-0.75f, -0.42f), p(0.35f, 0.42f), 0.12f * u, col);
      b.Quad(p(0.35f, -0.12f), p(0.35f, 0.12f), p(0.8f, 0.42f), p(0.8f, -0.42f), col);
      b.Disc(p(-0.2f, 0), 0.2f * u, accent);
      break;
    case G::Record:
      b.Disc(c, 0.5f * u, col);
      break;
    case G::Play:
      b.Tri(p(-0.4f, 0.55f), p(0.6f, 0), p(-0.4f, -0.55f), col);
      break;
    case G::Stop:
      b.Box(p(-0.45f, -0.45f), p(0.45f, 0.45f), col);
      break;
    case G::Clock:
      b.Arc(c, 0.62f * u, 0.62f * u + t, 0.0f, 360.0f, col);
      b.Line(c, p(0, 0.45f), t, col);
      b.Line(c, p(0.32f, -0.1f), t, col);
      break;
    case G::Hazard: {
      const Vec2 a = p(0, 0.72f), d = p(0.8f, -0.56f), e = p(-0.8f, -0.56f);
      b.Line(a, d, t, col);
      b.Line(d, e, t, col);
      b.Line(e, a, t, col);
      b.Tri(p(0, 0.3f), p(0.3f, -0.25f), p(-0.3f, -0.25f), col);
      break;
    }
    case G::Flame:
      b.Disc(p(0, -0.25f), 0.45f * u, col);
      b.Tri(p(-0.43f, -0.12f), p(0, 0.8f), p(0.43f, -0.12f), col);
      b.Disc(p(0, -0.32f), 0.2f * u, accent);
      break;
    case G::Handbrake:
      b.Arc(c, 0.62f * u, 0.62f * u + t, 0.0f, 360.0f, col);
      b.Flush();  // the letter goes on top of the ring
      DrawText(list, b.map(), c, 0.85f * u, col, "P");
      break;
    case G::Gear:
      // Three upright slots joined by a crossbar, with a knob at the upper end of the right one.
      for (float x : {-0.45f, 0.0f, 0.45f}) b.Line(p(x, -0.6f), p(x, 0.6f), t, col);
      b.Line(p(-0.45f, 0), p(0.45f, 0), t, col);
      b.Disc(p(0.45f, 0.6f), 0.2f * u, col);
      break;
  }
}

}  // namespace

// The point is taken back into the local frame, so rotation and scale need no special care, and a
// transform that can't be inverted counts as a miss. The circle is half the shorter side: in a 200
// by 100 rect, a point 60 units right of the centre misses. A ring's hollow middle counts as a
// hit.
bool UIShape::Raycast(Vec2 screen, const UILayout& layout) const {
  if (kind != Kind::Ring && kind != Kind::Dial && kind != Kind::SteeringWheel)
    return layout.ContainsScreenPoint(screen);
  Vec2 local;
  if (!layout.toScreen.Invert(screen, local)) return false;
  const Vec2 d = local - layout.rect.center();
  const float r = 0.5f * std::min(layout.rect.width(), layout.rect.height());
  return d.x * d.x + d.y * d.y <= r * r;
}

void UIShape::Draw(UIDrawList& list, const UIDrawContext& ctx) const {
  const Color main = DrawColor(ctx.alpha);
  const Color accent = Tinted(accentColor, tint(), ctx.alpha);
  const Color fill = Tinted(fillColor, tint(), ctx.alpha);
  const UIRect& r = ctx.layout.rect;
  const Vec2 c = r.center();
  const float radius = 0.5f * std::min(r.width(), r.height());
  if (radius <= 0.0f) return;
  Batch b(list, ctx.layout.toScreen);

  switch (kind) {
    case Kind::RoundedRect: {
      // Twice the radius is the shorter side. A 100 by 50 rect with cornerRadius 0.2 gets corners
      // of 10 units.
      const float cr = cornerRadius * 2.0f * radius;
      if (borderWidth > 0.0f) {
        b.RoundRect(r.min, r.max, cr, accent);
        // The panel is painted over the accent plate, inset by the border. Taking the border off
        // the radius keeps both curves concentric: 10 with a border of 3 leaves 7.
        b.RoundRect(r.min + Vec2(borderWidth), r.max - Vec2(borderWidth), cr - borderWidth, main);
      } else {
        b.RoundRect(r.min, r.max, cr, main);
      }
      break;
    }
    case Kind::Ring:
      if (fill.a > 0.0f) b.Disc(c, radius * (1.0f - thickness), fill);
      b.Arc(c, radius * (1.0f - thickness), radius, 0.0f, 360.0f, main);
      break;
    case Kind::Dial: {
      if (fill.a > 0.0f) b.Disc(c, radius, fill);
      const float inner = radius * (1.0f - thickness);
      const float span = maxValue - minValue;
      // Maps a value to its angle. On the default scale, 80 lands at -135 + 270 * 0.8 = 81
      // degrees. An empty value range gives the start angle instead of dividing by zero.
      const auto angleOf = [&](float value) {
        return startAngle + sweep * (span != 0.0f ? (value - minValue) / span : 0.0f);
      };
      b.Arc(c, inner, radius, startAngle, startAngle + sweep, main);
      // Painted over the ring. A redFrom below the scale begins at minValue, so the red can't run
      // back past the start.
      if (redFrom < maxValue)
        b.Arc(c, inner, radius, angleOf(std::max(redFrom, minValue)), startAngle + sweep, kRedZone);
      if (majorTicks > 0) {
        // Steps from one numbered tick to the next. With 8 major ticks and 1 minor, per is 2 and
        // total 16, giving 17 ticks with the even ones long. A negative minorTicks counts as 0.
        const int per = std::max(minorTicks, 0) + 1;
        const int total = majorTicks * per;
        for (int k = 0; k <= total; ++k) {
          const float f = static_cast<float>(k) / static_cast<float>(total);
          const float a = startAngle + sweep * f;
          const bool major = k % per == 0;
          const float len = radius * (major ? 0.16f : 0.08f);
          const Color& tc = minValue + span * f >= redFrom ? kRedZone : accent;
          b.Line(c + Batch::Dir(a) * inner, c + Batch::Dir(a) * (inner - len), radius * (major ? 0.035f : 0.018f), tc);
        }
        if (labelSize > 0.0f) {
          // Without this, the ticks and face still queued would be sent after the numbers and
          // cover them.
          b.Flush();
          for (int m = 0; m <= majorTicks; ++m) {
            const float f = static_cast<float>(m) / static_cast<float>(majorTicks);
            // A zero divisor counts as 1. With a divisor of 1000, 6000 prints as 6; the red test
            // below uses the undivided value.
            const float value = (minValue + span * f) / (labelDivisor != 0.0f ? labelDivisor : 1.0f);
            char text[16];
            std::snprintf(text, sizeof text, "%.0f", static_cast<double>(value));
            // Moves inward past the long tick (0.16 of the radius), then by three quarters of the
            // label height to clear it.
            const Vec2 at = c + Batch::Dir(startAngle + sweep * f) * (inner - radius * 0.16f - labelSize * 0.75f);
            DrawText(list, ctx.layout.toScreen, at, labelSize, minValue + span * f >= redFrom ? kRedZone : accent,
                     text);
          }
        }
      }
      break;
    }
    case Kind::Needle: {
      // The pivot is the local origin; the needle points at the rect's top edge.
      const float w = std::max(r.width(), 1.0f);
      b.Tri({-0.5f * w, 0.0f}, {0.0f, r.max.y}, {0.5f * w, 0.0f}, main);
      // A rect that reaches below the pivot adds a tail, narrowing to 0.7 of the width at its end.
      if (r.min.y < 0.0f) b.Quad({-0.35f * w, r.min.y}, {-0.5f * w, 0}, {0.5f * w, 0}, {0.35f * w, r.min.y}, main);
      b.Disc({0, 0}, 0.9f * w, accent);
      break;
    }
    case Kind::SteeringWheel: {
      const float rim = radius * std::max(thickness, 0.12f);
      b.Arc(c, radius - rim, radius, 0.0f, 360.0f, main);
      // Spokes point right, down and left, and end halfway into the rim so that they join it.
      for (float a : {90.0f, 180.0f, 270.0f}) b.Line(c, c + Batch::Dir(a) * (radius - 0.5f * rim), rim * 0.9f, main);
      b.Disc(c, radius * 0.3f, main);
      b.Disc(c, radius * 0.18f, accent);
      b.Arc(c, radius - rim, radius, -7.0f, 7.0f, accent);
      break;
    }
    case Kind::Pedal: {
      const float cr = cornerRadius * 2.0f * radius;
      b.RoundRect(r.min, r.max, cr, main);
      const float inset = 0.18f * r.width();
      const int ribs = 5;
      const float h = r.height() * 0.7f, y0 = r.min.y + r.height() * 0.15f;
      for (int i = 0; i < ribs; ++i) {
        // Ribs sit at the middle of five equal slots within the central 70 percent. At a height of
        // 100 from y 0, they are at 22, 36, 50, 64 and 78.
        const float y = y0 + h * (static_cast<float>(i) + 0.5f) / ribs;
        b.Box({r.min.x + inset, y - 0.03f * r.height()}, {r.max.x - inset, y + 0.03f * r.height()}, accent);
      }
      break;
    }
    case Kind::Icon:
      if (fill.a > 0.0f) b.RoundRect(r.min, r.max, cornerRadius * 2.0f * radius, fill);
      // In a 100 unit square with thickness 0.08, the glyph unit is 40 and the stroke 8.
      DrawGlyph(b, list, glyph, c, radius * 0.8f, thickness * 2.0f * radius, main, accent);
      if (glyph == Glyph::None && !label.empty()) {
        b.Flush();
        DrawText(list, ctx.layout.toScreen, c, labelSize > 0.0f ? labelSize : radius, main, label.c_str());
      }
      break;
  }
}

}  // namespace platform
