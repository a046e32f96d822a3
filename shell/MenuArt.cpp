/*
 * Paints a menu widget from simple shapes, back to front, so later calls cover earlier ones and
 * their order is part of the look. Draw derives faded working colours from the graphic's colour
 * and accent, then sizes the chosen kind from the widget's screen rectangle. Kinds that carry a
 * glyph hand its centre and half-size to DrawGlyph, which is static and keeps no state. Screen y
 * grows upward here, so shadows have negative offsets. Raycast repeats the circle that Draw uses
 * for round buttons, so the two must change together.
 */
#include "shell/MenuArt.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/UIArt.h"
#include "platform/ui/UIDrawList.h"

using namespace platform;
namespace Art = platform::UIArt;

namespace {

// Scales the colour channels toward black and keeps alpha, so a shaded colour fades exactly as its
// source does.
Color Shade(const Color& c, float k) { return Color{c.r * k, c.g * k, c.b * k, c.a}; }
// Moves each channel the fraction k of its way to 1: 0.4 lifted by 0.25 becomes 0.4 + 0.6 * 0.25 =
// 0.55. Alpha is kept.
Color Lift(const Color& c, float k) {
  return Color{c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a};
}
// Multiplies the existing alpha rather than replacing it, so a fade already in the colour
// survives.
Color Alpha(Color c, float a) {
  c.a *= a;
  return c;
}
// Angles run counter-clockwise from the right: 0 is right, 90 is up, 270 is down.
Vec2 Polar(Vec2 c, float r, float degrees) {
  const float a = degrees * kDeg2Rad;
  return c + Vec2(std::cos(a), std::sin(a)) * r;
}

}  // namespace

// A round button is hit inside the circle inscribed in its rectangle, edge included, so the empty
// corners don't catch touches. Squared distances avoid a square root.
bool MenuArt::Raycast(Vec2 screen, const UILayout& layout) const {
  if (kind == Kind::Round) {
    const UIRect r = layout.ScreenBounds();
    const Vec2 d = screen - r.center();
    const float radius = 0.5f * std::min(r.width(), r.height());
    return d.x * d.x + d.y * d.y <= radius * radius;
  }
  return Graphic::Raycast(screen, layout);
}

// Glyph coordinates are fractions of r around c, so a glyph scales as a whole. Details inside a
// glyph use a darker shade of col, and turn affects the spinner alone.
void MenuArt::DrawGlyph(UIDrawList& list, Glyph g, Vec2 c, float r, const Color& col, float turn) {
  // The stroke stops thinning at 1.5, which applies once r is below about 8.3, so small glyphs
  // keep visible lines.
  const float w = std::max(1.5f, 0.18f * r);
  switch (g) {
    case Glyph::None:
      return;
    case Glyph::Play:
      Art::Triangle(list, c + Vec2(-0.45f * r, -0.6f * r), c + Vec2(-0.45f * r, 0.6f * r), c + Vec2(0.6f * r, 0), col);
      return;
    case Glyph::ArrowLeft:
    case Glyph::ArrowRight: {
      // The sign mirrors the x offsets, so both arrows share one set of coordinates.
      const float s = g == Glyph::ArrowRight ? 1.0f : -1.0f;
      Art::Line(list, c + Vec2(-0.25f * r * s, 0.6f * r), c + Vec2(0.35f * r * s, 0), 1.4f * w, col);
      Art::Line(list, c + Vec2(0.35f * r * s, 0), c + Vec2(-0.25f * r * s, -0.6f * r), 1.4f * w, col);
      // The dot's radius is half the stroke width (0.7 against 1.4 times w), which rounds off the
      // joint where the two strokes meet.
      list.Circle(c + Vec2(0.35f * r * s, 0), 0.7f * w, col);
      return;
    }
    case Glyph::Cog:
      // Eight teeth, 45 degrees apart, start at 0.45 r, inside the ring's 0.28 to 0.62 r band, so
      // no gap shows at their roots.
      for (int i = 0; i < 8; ++i)
        Art::Line(list, Polar(c, 0.45f * r, 45.0f * i), Polar(c, 0.82f * r, 45.0f * i), 2.0f * w, col);
      Art::Ring(list, c, 0.28f * r, 0.62f * r, col);
      return;
    case Glyph::Star:
      Art::Star(list, c, 0.85f * r, col);
      return;
    case Glyph::Shield: {
      const Vec2 tl = c + Vec2(-0.6f * r, 0.65f * r), tr = c + Vec2(0.6f * r, 0.65f * r);
      const Vec2 ml = c + Vec2(-0.6f * r, 0.0f), mr = c + Vec2(0.6f * r, 0.0f), b = c + Vec2(0, -0.8f * r);
      // Two triangles form the rectangular upper half and a third forms the point; the darker tick
      // goes on top.
      Art::Triangle(list, tl, tr, mr, col);
      Art::Triangle(list, tl, mr, ml, col);
      Art::Triangle(list, ml, mr, b, col);
      Art::Line(list, c + Vec2(-0.25f * r, 0.05f * r), c + Vec2(-0.05f * r, -0.2f * r), w, Shade(col, 0.35f));
      Art::Line(list, c + Vec2(-0.05f * r, -0.2f * r), c + Vec2(0.3f * r, 0.3f * r), w, Shade(col, 0.35f));
      return;
    }
    case Glyph::Home:
      Art::Triangle(list, c + Vec2(-0.8f * r, 0.05f * r), c + Vec2(0, 0.8f * r), c + Vec2(0.8f * r, 0.05f * r), col);
      list.Rect(c + Vec2(-0.55f * r, -0.7f * r), c + Vec2(0.55f * r, 0.1f * r), col);
      list.Rect(c + Vec2(-0.15f * r, -0.7f * r), c + Vec2(0.15f * r, -0.2f * r), Shade(col, 0.3f));
      return;
    case Glyph::Pause:
      Art::RoundedRect(list, c + Vec2(-0.5f * r, -0.65f * r), c + Vec2(-0.15f * r, 0.65f * r), 0.08f * r, col);
      Art::RoundedRect(list, c + Vec2(0.15f * r, -0.65f * r), c + Vec2(0.5f * r, 0.65f * r), 0.08f * r, col);
      return;
    case Glyph::Close:
      Art::Line(list, c + Vec2(-0.5f * r, -0.5f * r), c + Vec2(0.5f * r, 0.5f * r), 1.3f * w, col);
      Art::Line(list, c + Vec2(-0.5f * r, 0.5f * r), c + Vec2(0.5f * r, -0.5f * r), 1.3f * w, col);
      return;
    case Glyph::Speaker:
      list.Rect(c + Vec2(-0.7f * r, -0.25f * r), c + Vec2(-0.35f * r, 0.25f * r), col);
      // The speaker's cone is a four-cornered shape split into two triangles along a shared
      // diagonal.
      Art::Triangle(list, c + Vec2(-0.4f * r, 0.25f * r), c + Vec2(0.05f * r, 0.65f * r),
                    c + Vec2(0.05f * r, -0.65f * r), col);
      Art::Triangle(list, c + Vec2(-0.4f * r, 0.25f * r), c + Vec2(0.05f * r, -0.65f * r),
                    c + Vec2(-0.4f * r, -0.25f * r), col);
      // Two sound waves, each an arc of four straight pieces of 22 degrees, running from -44 to 44
      // degrees around the cone's mouth.
      for (float k : {0.35f, 0.6f})
        for (int i = -2; i < 2; ++i)
          Art::Line(list, Polar(c + Vec2(0.05f * r, 0), k * r, 22.0f * i),
                    Polar(c + Vec2(0.05f * r, 0), k * r, 22.0f * (i + 1)), 0.8f * w, col);
      return;
    case Glyph::Note:
      list.Circle(c + Vec2(-0.3f * r, -0.45f * r), 0.25f * r, col);
      Art::Line(list, c + Vec2(-0.08f * r, -0.45f * r), c + Vec2(-0.08f * r, 0.7f * r), w, col);
      Art::Line(list, c + Vec2(-0.08f * r, 0.7f * r), c + Vec2(0.45f * r, 0.35f * r), 1.2f * w, col);
      return;
    case Glyph::Tilt: {
      // A phone turned a little, with the turn arrows around it.
      const Vec2 a = Polar(c, 0.7f * r, 110.0f), b = Polar(c, 0.7f * r, 50.0f), d = Polar(c, 0.7f * r, -70.0f),
                 e = Polar(c, 0.7f * r, -130.0f);
      // The corners at 110 and -70 degrees are opposite each other, as are those at 50 and -130,
      // so the four form a true rectangle. Its short top side centres on 80 degrees, which leans
      // the phone 10 degrees from upright.
      Art::Triangle(list, a, b, d, col);
      Art::Triangle(list, a, d, e, col);
      // Subtracting c twice turns d + e into an offset from the centre. A factor of 0.5 would land
      // on the middle of the bottom edge; 0.42 keeps the dot inside it.
      list.Circle(c + (d + e - c - c) * 0.42f, 0.07f * r, Shade(col, 0.3f));
      // The two arcs cover 140 to 185 and -40 to 5 degrees, half a turn apart, so they sit on
      // opposite sides of the phone.
      for (int i = 0; i < 3; ++i)
        Art::Line(list, Polar(c, 0.95f * r, 140.0f + 15 * i), Polar(c, 0.95f * r, 155.0f + 15 * i), 0.7f * w, col);
      for (int i = 0; i < 3; ++i)
        Art::Line(list, Polar(c, 0.95f * r, -40.0f + 15 * i), Polar(c, 0.95f * r, -25.0f + 15 * i), 0.7f * w, col);
      return;
    }
    case Glyph::Joystick:
      Art::RoundedRect(list, c + Vec2(-0.7f * r, -0.75f * r), c + Vec2(0.7f * r, -0.45f * r), 0.12f * r, col);
      Art::Line(list, c + Vec2(0, -0.5f * r), c + Vec2(0.15f * r, 0.3f * r), 1.2f * w, col);
      list.Circle(c + Vec2(0.15f * r, 0.45f * r), 0.3f * r, col);
      return;
    case Glyph::Pedals:
      Art::RoundedRect(list, c + Vec2(-0.7f * r, -0.7f * r), c + Vec2(-0.1f * r, 0.2f * r), 0.1f * r, col);
      Art::RoundedRect(list, c + Vec2(0.15f * r, -0.7f * r), c + Vec2(0.55f * r, 0.7f * r), 0.1f * r, col);
      return;
    case Glyph::Wheel:
      Art::Ring(list, c, 0.6f * r, 0.82f * r, col);
      list.Circle(c, 0.2f * r, col);
      // The spokes go right, left and down, and end at 0.65 r, just inside the rim that starts at
      // 0.6 r.
      for (float a : {0.0f, 180.0f, 270.0f}) Art::Line(list, c, Polar(c, 0.65f * r, a), 1.2f * w, col);
      return;
    case Glyph::Tune:
      for (int i = 0; i < 3; ++i) {
        // The rows lie at 0.5 r, 0 and -0.5 r; the middle knob is on the other side from its
        // neighbours.
        const float y = (0.5f - 0.5f * static_cast<float>(i)) * r;
        Art::Line(list, c + Vec2(-0.7f * r, y), c + Vec2(0.7f * r, y), 0.8f * w, col);
        list.Circle(c + Vec2((i == 1 ? 0.3f : -0.3f) * r, y), 0.17f * r, col);
      }
      return;
    case Glyph::Check:
      Art::Line(list, c + Vec2(-0.55f * r, 0.0f), c + Vec2(-0.15f * r, -0.45f * r), 1.4f * w, col);
      Art::Line(list, c + Vec2(-0.15f * r, -0.45f * r), c + Vec2(0.6f * r, 0.5f * r), 1.4f * w, col);
      return;
    case Glyph::Paint:
      Art::RoundedRect(list, c + Vec2(-0.6f * r, 0.15f * r), c + Vec2(0.6f * r, 0.65f * r), 0.1f * r, col);
      Art::Line(list, c + Vec2(0.6f * r, 0.4f * r), c + Vec2(0.8f * r, 0.4f * r), w, col);
      Art::Line(list, c + Vec2(0.8f * r, 0.4f * r), c + Vec2(0.8f * r, -0.05f * r), w, col);
      Art::Line(list, c + Vec2(0.8f * r, -0.05f * r), c + Vec2(0.0f, -0.05f * r), w, col);
      Art::Line(list, c + Vec2(0.0f, -0.05f * r), c + Vec2(0.0f, -0.75f * r), 1.6f * w, col);
      return;
    case Glyph::Spinner:
      for (int i = 0; i < 10; ++i) {
        // Dot 0 starts at the top and the rest follow clockwise, 36 degrees apart. A turn of 0.25
        // puts dot 0 at 0 degrees, on the right, and a turn of 1 looks the same as 0, so a
        // wrapping value animates without a jump.
        const float a = 90.0f - 36.0f * static_cast<float>(i) - 360.0f * turn;
        // Dots shrink and fade with i, from 0.2 r at full alpha to 0.092 r at alpha 0.28.
        list.Circle(Polar(c, 0.7f * r, a), (0.08f + 0.012f * static_cast<float>(10 - i)) * r,
                    Alpha(col, 1.0f - 0.08f * static_cast<float>(i)));
      }
      return;
  }
}

// The base colour comes from the graphic with the context's alpha applied. Fixed colours such as
// black shadows must be multiplied by base.a, or they would stay visible while the widget fades
// out.
void MenuArt::Draw(UIDrawList& list, const UIDrawContext& context) const {
  const UIRect r = context.layout.ScreenBounds();
  const Color base = DrawColor(context.alpha);
  Color acc = accent;
  acc.a *= context.alpha * tint().a;  // a disabled widget's glyph fades with it
  const Vec2 size = r.size();
  // The shorter side sets radii and insets, so a wide widget doesn't get oversized corners.
  const float u = std::min(size.x, size.y);
  switch (kind) {
    case Kind::Backdrop: {
      list.Rect(r.min, r.max, Shade(base, 0.25f));
      Art::RoundedGradient(list, r.min, r.max, 0.0f, Lift(base, 0.25f), Shade(base, 0.35f));
      // Skyline: blocks of varying height, a shade darker than the sky, lit windows here and there.
      const float ground = r.min.y + 0.22f * size.y;
      for (int i = 0; i < 16; ++i) {
        const float x0 = r.min.x + size.x * (static_cast<float>(i) / 16.0f);
        // The heights come from i, not from random numbers, so the skyline is the same on every
        // draw. The remainder runs 3, 0, 2, 4, 1 and repeats, giving blocks between 0.12 and 0.32
        // of the height.
        const float hgt = size.y * (0.12f + 0.05f * static_cast<float>((i * 7 + 3) % 5));
        list.Rect(Vec2(x0 + 2, ground), Vec2(x0 + size.x / 16.0f - 2, ground + hgt), Alpha(Shade(base, 0.2f), 0.85f));
        // Among three consecutive k values exactly one makes i + k divisible by 3, so each block
        // gets one lit window, at a quarter, half or three quarters of its height.
        for (int k = 1; k < 4; ++k)
          if ((i + k) % 3 == 0)
            list.Rect(Vec2(x0 + 8, ground + hgt * 0.25f * k), Vec2(x0 + 14, ground + hgt * 0.25f * k + 5),
                      Alpha(Color{1.0f, 0.85f, 0.5f, 1}, 0.6f * base.a));
      }
      list.Rect(r.min, Vec2(r.max.x, ground), Alpha(Color{0.12f, 0.12f, 0.14f, 1}, base.a));
      // Eight lane dashes, each 0.06 of the width in a slot of 0.125, leave gaps between them.
      for (int i = 0; i < 8; ++i) {
        const float x0 = r.min.x + size.x * (static_cast<float>(i) / 8.0f + 0.02f);
        list.Rect(Vec2(x0, ground - 0.1f * size.y), Vec2(x0 + 0.06f * size.x, ground - 0.09f * size.y),
                  Alpha(Color{0.95f, 0.85f, 0.4f, 1}, base.a));
      }
      return;
    }
    case Kind::Scrim:
      list.Rect(r.min, r.max, Color{0.02f, 0.02f, 0.05f, 0.6f * base.a});
      return;
    case Kind::Panel: {
      const float rad = 0.08f * u + 6.0f;
      // The shadow goes first, 5 units lower, so just its bottom edge shows below the card.
      Art::RoundedRect(list, r.min + Vec2(0, -5), r.max + Vec2(0, -5), rad, Alpha(Color{0, 0, 0, 1}, 0.35f * base.a));
      Art::RoundedGradient(list, r.min, r.max, rad, Shade(base, 0.75f), Lift(base, 0.08f));
      Art::RoundedFrame(list, r.min, r.max, rad, 2.0f, Alpha(Lift(base, 0.45f), 0.8f));
      return;
    }
    case Kind::Button:
    case Kind::Round: {
      const bool round = kind == Kind::Round;
      // A round button uses a centred square of the shorter side: in a 120 by 80 rectangle it is
      // 80 by 80 with radius 40, the same circle Raycast tests.
      const Vec2 mn = round ? r.center() - Vec2(0.5f * u) : r.min;
      const Vec2 mx = round ? r.center() + Vec2(0.5f * u) : r.max;
      const float rad = round ? 0.5f * u : 0.28f * u;
      const float lift = 0.08f * u;
      // This darker slab reaches further below the face than its top is lowered, which gives the
      // button its raised edge.
      Art::RoundedRect(list, mn + Vec2(0, -lift), mx + Vec2(0, -lift * 0.3f), rad, Alpha(Shade(base, 0.45f), 1.0f));
      Art::RoundedGradient(list, mn, mx, rad, Shade(base, 0.85f), Lift(base, 0.2f));
      // The gloss covers the upper part of the face and starts from white at zero alpha, so it
      // fades in without a visible lower border.
      Art::RoundedGradient(list, mn + Vec2(0.08f * u, 0.55f * (mx.y - mn.y)), mx - Vec2(0.08f * u, 0.06f * u),
                           rad * 0.7f, Alpha(Color{1, 1, 1, 1}, 0.0f), Alpha(Color{1, 1, 1, 1}, 0.28f * base.a));
      Art::RoundedFrame(list, mn, mx, rad, 1.5f, Alpha(Shade(base, 0.5f), 0.9f));
      const float g = 0.3f * (mx.y - mn.y);
      if (label.empty()) {
        DrawGlyph(list, glyph, (mn + mx) * 0.5f, g, acc);
      } else {
        const float ts = 0.42f * (mx.y - mn.y);
        const Vec2 tsz = list.MeasureText(label, ts);
        // Glyph and caption are centred as one group, where 2.4 g is the glyph's width of 2 g plus
        // a gap of 0.4 g. At height 100, g is 30; with a caption 120 wide the total is 192, so the
        // group starts 96 left of centre and the caption 24 left of it.
        const float total = tsz.x + (glyph == Glyph::None ? 0.0f : 2.4f * g);
        float x = 0.5f * (mn.x + mx.x) - 0.5f * total;
        if (glyph != Glyph::None) {
          DrawGlyph(list, glyph, Vec2(x + g, 0.5f * (mn.y + mx.y)), g, acc);
          x += 2.4f * g;
        }
        // The caption's shadow must come before the caption, which would otherwise be darkened by
        // it.
        list.Text(Vec2(x + 1.5f, 0.5f * (mn.y + mx.y) + 0.5f * tsz.y - 2.0f), ts, Alpha(Shade(base, 0.3f), 0.8f),
                  label);
        list.Text(Vec2(x, 0.5f * (mn.y + mx.y) + 0.5f * tsz.y), ts, acc, label);
      }
      return;
    }
    case Kind::Logo: {
      // A slanted ribbon with the name in two tones.
      const float h = size.y;
      const Vec2 a = r.min + Vec2(0.06f * h, 0), b = Vec2(r.max.x, r.min.y), c = r.max, d = Vec2(r.min.x, r.max.y);
      // The shadow repeats the ribbon's two triangles 4 units lower. Pulling in the lower right
      // and upper left corners by 0.15 h is what slants the ends.
      Art::Triangle(list, a + Vec2(0, -4), b + Vec2(-0.15f * h, -4), c + Vec2(0, -4),
                    Alpha(Color{0, 0, 0, 1}, 0.35f * base.a));
      Art::Triangle(list, a + Vec2(0, -4), c + Vec2(0, -4), d + Vec2(0.15f * h, -4),
                    Alpha(Color{0, 0, 0, 1}, 0.35f * base.a));
      Art::Triangle(list, a, b + Vec2(-0.15f * h, 0), c, base);
      Art::Triangle(list, a, c, d + Vec2(0.15f * h, 0), base);
      Art::Line(list, a + Vec2(0.05f * h, 0.12f * h), b + Vec2(-0.2f * h, 0.12f * h), 2.0f, Alpha(acc, 0.6f));
      const float ts = 0.62f * h;
      const Vec2 tsz = list.MeasureText(label, ts);
      const Vec2 at(r.center().x - 0.5f * tsz.x, r.center().y + 0.5f * tsz.y);
      list.Text(at + Vec2(2, -2), ts, Alpha(Color{0, 0, 0, 1}, 0.5f * base.a), label);
      list.Text(at, ts, acc, label);
      return;
    }
    case Kind::Icon:
      // A lone icon takes the base colour, not the accent, and its value is passed as the
      // spinner's turn.
      DrawGlyph(list, glyph, r.center(), 0.5f * u, base, value);
      return;
    case Kind::Dots: {
      // At least one dot is assumed, so a count of zero or less can't cause a division by zero.
      const int n = std::max(1, static_cast<int>(count));
      const float step = size.x / static_cast<float>(n);
      for (int i = 0; i < n; ++i) {
        const Vec2 c(r.min.x + step * (static_cast<float>(i) + 0.5f), r.center().y);
        // The value is rounded to the nearest dot: 1.4 lights dot 1 and 1.6 lights dot 2. A value
        // outside the range lights none.
        const bool lit = i == static_cast<int>(std::lround(value));
        // Even the lit dot's diameter is at most 0.9 of a step, so neighbours never touch.
        list.Circle(c, (lit ? 0.45f : 0.3f) * std::min(step, size.y), lit ? acc : Alpha(base, 0.6f));
      }
      return;
    }
    case Kind::Bar: {
      const float rad = 0.5f * size.y;
      Art::RoundedRect(list, r.min, r.max, rad, Alpha(Color{0, 0, 0, 1}, 0.45f * base.a));
      const float f = std::clamp(value, 0.0f, 1.0f);
      // At zero the track is drawn alone, which the menu builder relies on for plain tracks.
      if (f > 0.0f) {
        // The fill is never narrower than the bar is high, so its rounded ends keep their shape: a
        // 200 by 20 bar at 0.05 would give 10 and is widened to 20.
        const Vec2 mx(r.min.x + std::max(size.y, f * size.x), r.max.y);
        Art::RoundedGradient(list, r.min + Vec2(2), mx - Vec2(2), rad - 2, Shade(acc, 0.75f), Lift(acc, 0.25f));
      }
      return;
    }
  }
}
