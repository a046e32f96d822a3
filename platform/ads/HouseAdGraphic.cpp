/*
 * Draws house adverts from shapes and text, as a banner strip or a full-screen card, after looking
 * up the creative's colour and wording in LocalAdNetwork. Sizes are fractions of the graphic's
 * screen rectangle, with y growing upwards, so the art scales with its slot. A banner with a fill
 * shares it with the network's worker thread, and both drawing and hit testing wait for that fill.
 */
#include "platform/ads/HouseAdGraphic.h"

#include <algorithm>

#include "platform/ads/LocalAdNetwork.h"
#include "platform/ui/UIArt.h"
#include "platform/ui/UIDrawList.h"

namespace platform {

namespace {

Color WithAlpha(Color c, float a) {
  c.a *= a;
  return c;
}

}  // namespace

// An unfilled slot refuses hits, so an empty banner does not take input meant for what lies
// beneath it.
bool HouseAdGraphic::Raycast(Vec2 screen, const UILayout& layout) const {
  if (fill && !fill->filled.load()) return false;
  return Graphic::Raycast(screen, layout);
}

void HouseAdGraphic::Draw(UIDrawList& list, const UIDrawContext& context) const {
  // Tested before the creative is read: the worker stores the creative first and the flag second,
  // so a set flag means the index is final.
  if (fill && !fill->filled.load()) return;
  const LocalAdNetwork::Creative& ad = LocalAdNetwork::CreativeAt(fill ? fill->creative.load() : creative);
  const float a = context.alpha * color.a;
  const UIRect r = context.layout.ScreenBounds();
  const Color body{ad.body[0], ad.body[1], ad.body[2], a};
  const Color glass{0.55f, 0.75f, 0.9f, a};
  const Color white{1, 1, 1, a};
  const Color gold{1.0f, 0.78f, 0.2f, a};
  const Vec2 size = r.size();
  if (format == Format::Banner) {
    const float h = size.y;
    UIArt::RoundedGradient(list, r.min, r.max, 0.18f * h, Color{0.1f, 0.12f, 0.3f, a}, Color{0.35f, 0.2f, 0.55f, a});
    UIArt::CarSide(list, r.min + Vec2(0.04f * size.x, 0.12f * h), r.min + Vec2(0.04f * size.x + 1.9f * h, 0.88f * h),
                   body, glass);
    // Car and button widths follow the height, not the width. In a 320 x 50 strip the car spans x
    // 12.8 to 107.8, text starts at 117.8 and the button spans 245 to 312.5.
    const float textX = r.min.x + 0.04f * size.x + 2.1f * h;
    list.Text(Vec2(textX, r.max.y - 0.1f * h), 0.38f * h, white, ad.title);
    list.Text(Vec2(textX, r.max.y - 0.52f * h), 0.26f * h, WithAlpha(white, 0.8f), ad.line);
    const Vec2 p0(r.max.x - 1.5f * h, r.min.y + 0.22f * h), p1(r.max.x - 0.15f * h, r.max.y - 0.22f * h);
    UIArt::RoundedRect(list, p0, p1, 0.28f * h, gold);
    UIArt::CenteredText(list, (p0 + p1) * 0.5f, 0.3f * h, Color{0.15f, 0.1f, 0.05f, a}, "PLAY");
    list.Text(Vec2(r.min.x + 4, r.max.y - 2), 0.2f * h, WithAlpha(white, 0.6f), "Ad");
    return;
  }
  // Full-screen card: sunset sky, skyline, road, the car, its name and a call to action.
  list.Rect(r.min, r.max, Color{0.06f, 0.05f, 0.12f, a});
  // The shorter side sets the border, which keeps it equally wide on all four edges in portrait
  // and landscape.
  const float u = std::min(size.x, size.y);
  UIArt::RoundedGradient(list, r.min + Vec2(0.03f * u), r.max - Vec2(0.03f * u), 0.05f * u,
                         Color{0.98f, 0.55f, 0.25f, a}, Color{0.3f, 0.15f, 0.45f, a});
  const float road = r.min.y + 0.25f * size.y;
  for (int i = 0; i < 9; ++i) {
    const float x0 = r.min.x + 0.05f * size.x + static_cast<float>(i) * 0.1f * size.x;
    // The remainder runs 0, 3, 2, 1 and repeats, giving towers 0.12, 0.39, 0.30 and 0.21 of the
    // height: an uneven skyline that is the same every frame.
    const float hgt = (0.12f + 0.09f * static_cast<float>((i * 7) % 4)) * size.y;
    list.Rect(Vec2(x0, road), Vec2(x0 + 0.08f * size.x, road + hgt), Color{0.2f, 0.12f, 0.3f, 0.8f * a});
  }
  list.Rect(Vec2(r.min.x + 0.03f * u, r.min.y + 0.03f * u), Vec2(r.max.x - 0.03f * u, road),
            Color{0.16f, 0.16f, 0.2f, a});
  for (int i = 0; i < 6; ++i) {
    const float x0 = r.min.x + 0.08f * size.x + static_cast<float>(i) * 0.16f * size.x;
    list.Rect(Vec2(x0, road - 0.1f * size.y), Vec2(x0 + 0.08f * size.x, road - 0.085f * size.y),
              WithAlpha(white, 0.7f));
  }
  const Vec2 carMin(r.min.x + 0.08f * size.x, road - 0.06f * size.y);
  // The car ends at 0.53 of the width, clear of the text column at 0.58. Its height derives from
  // the width, so its proportions hold on any screen.
  UIArt::CarSide(list, carMin, carMin + Vec2(0.45f * size.x, 0.45f * size.x * 0.42f), body, glass);
  const float tx = r.min.x + 0.58f * size.x;
  list.Text(Vec2(tx, r.max.y - 0.2f * size.y), 0.11f * size.y, white, ad.title);
  list.Text(Vec2(tx, r.max.y - 0.34f * size.y), 0.06f * size.y, WithAlpha(white, 0.85f), ad.line);
  const Vec2 b0(tx, r.min.y + 0.36f * size.y), b1(tx + 0.3f * size.x, r.min.y + 0.5f * size.y);
  UIArt::RoundedRect(list, b0 - Vec2(0, 0.01f * size.y), b1 - Vec2(0, 0.01f * size.y), 0.07f * size.y,
                     Color{0.6f, 0.4f, 0.05f, a});
  UIArt::RoundedRect(list, b0, b1, 0.07f * size.y, gold);
  UIArt::CenteredText(list, (b0 + b1) * 0.5f, 0.065f * size.y, Color{0.15f, 0.1f, 0.05f, a}, "DRIVE NOW");
  list.Text(Vec2(r.min.x + 0.05f * u, r.max.y - 0.05f * u), 0.045f * size.y, WithAlpha(white, 0.7f), "Ad - CityDrive");
}

}  // namespace platform
