/*
 * Builds the city's shared materials and paints their facade textures pixel by pixel, with no
 * image files. FacadeTexture calls a small drawing function for each pixel of one window bay on
 * one floor, and Facade wraps the result in a material. Signal makes the glowing traffic light
 * colours. Make assembles the set anew on each call, so two calls share no material or texture.
 */
#include "city/CityMaterials.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/Texture.h"

using namespace platform;

namespace {

// The pixel ranges in the drawing functions below are written for 64, so a change here means
// redrawing them too.
constexpr int kTex = 64;  // pixels per bay (across) and per floor (up)

struct Rgb {
  uint8_t r, g, b;
};

/// One bay of one floor: row 0 is the floor line. `draw` returns the colour of a pixel; white
/// pixels take the building's colour, the glass stays dark whatever the tint.
template <class F>
std::shared_ptr<Texture> FacadeTexture(const char* name, F draw) {
  // Four bytes per pixel in row order, 64 * 64 * 4 = 16384 in all; alpha is always 255.
  std::vector<uint8_t> px(static_cast<size_t>(kTex * kTex * 4));
  for (int y = 0; y < kTex; ++y)
    for (int x = 0; x < kTex; ++x) {
      const Rgb c = draw(x, y);
      uint8_t* p = &px[static_cast<size_t>((y * kTex + x) * 4)];
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      p[3] = 255;
    }
  auto t = std::make_shared<Texture>(kTex, kTex);
  t->name = name;
  t->SetPixels(kTex, kTex, std::move(px));
  // One image covers a single bay and floor, so a wall of several bays needs the texture to repeat
  // across and up it.
  t->wrap = TextureWrap::Repeat;
  t->filter = TextureFilter::Trilinear;
  return t;
}

// Half-open range: `lo` is inside and `hi` is not, so neighbouring bands can share a bound without
// overlapping.
bool In(int v, int lo, int hi) { return v >= lo && v < hi; }

std::shared_ptr<Material> Facade(const char* name, std::shared_ptr<Texture> tex, float smooth, float spec) {
  auto m = std::make_shared<Material>(name);
  m->mainTexture = std::move(tex);
  m->smoothness = smooth;
  m->specular = spec;
  return m;
}

std::shared_ptr<Material> Signal(const char* name, Color c) {
  auto m = std::make_shared<Material>(name);
  // The unlit colour is a dim 30 % of the glow, so red's 1.0 becomes 0.3 here while the emission
  // keeps the full colour.
  m->color = Color(c.r * 0.3f, c.g * 0.3f, c.b * 0.3f);
  m->emissionColor = c;
  m->emissionIntensity = 2.2f;
  m->EnableKeyword("_EMISSION");
  return m;
}

CityMaterials Make() {
  CityMaterials m;
  m.plain = std::make_shared<Material>("City Plain");
  m.plain->smoothness = 0.15f;
  m.plain->specular = 0.04f;

  // Office: curtain wall, glass from sill to ceiling with thin mullions and a spandrel band.
  m.facade[0] = Facade(
      "City Facade Office",
      FacadeTexture("City Office Bay",
                    [](int x, int y) -> Rgb {
                      // The 4 pixel strips at both sides meet those of the next bay, giving a
                      // mullion 8 pixels wide between bays.
                      if (In(y, 0, 12) || In(x, 0, 4) || In(x, 60, 64)) return {235, 235, 235};
                      if (In(x, 30, 33)) return {200, 205, 210};
                      // Glass gets lighter towards the ceiling: s runs from 64 at row 12 to 81 at
                      // row 63, so the sums below stay well inside a byte.
                      const uint8_t s = static_cast<uint8_t>(60 + y / 3);
                      return {static_cast<uint8_t>(s - 10), static_cast<uint8_t>(s + 8), static_cast<uint8_t>(s + 30)};
                    }),
      0.75f, 0.5f);
  // Residential: plain wall, one window per bay with a frame and a light sill.
  m.facade[1] = Facade("City Facade Residential",
                       FacadeTexture("City Residential Bay",
                                     [](int x, int y) -> Rgb {
                                       // The window is 32 by 36 pixels and the frame adds 3 on
                                       // each side. The sill lies directly under the frame and
                                       // sticks out one pixel further at both ends.
                                       const bool window = In(x, 16, 48) && In(y, 18, 54);
                                       const bool frame = In(x, 13, 51) && In(y, 15, 57) && !window;
                                       if (In(x, 12, 52) && In(y, 12, 15)) return {250, 250, 250};  // sill
                                       if (frame) return {190, 190, 190};
                                       if (window) {
                                         if (In(x, 31, 33) || In(y, 38, 40)) return {170, 170, 170};  // glazing bars
                                         return {52, 62, 78};
                                       }
                                       return {235, 235, 235};
                                     }),
                       0.2f, 0.05f);
  // Shops and low-rise: wide windows with a dark band between floors.
  m.facade[2] = Facade("City Facade Shops",
                       FacadeTexture("City Shop Bay",
                                     [](int x, int y) -> Rgb {
                                       if (In(y, 0, 6)) return {120, 120, 120};
                                       // Rows 6 to 11 and 56 to 63 fall through to the wall
                                       // colour, which separates the glass from the dark band.
                                       if (In(x, 4, 60) && In(y, 12, 56)) {
                                         if (In(y, 44, 46)) return {160, 160, 160};
                                         return {70, 84, 96};
                                       }
                                       return {240, 240, 240};
                                     }),
                       0.45f, 0.2f);

  m.lampGlow = std::make_shared<Material>("City Lamp Glow");
  m.lampGlow->color = Color(1.0f, 0.96f, 0.85f);
  m.lampGlow->emissionColor = Color(1.0f, 0.9f, 0.7f);
  m.lampGlow->emissionIntensity = 0.9f;
  m.lampGlow->EnableKeyword("_EMISSION");

  m.signalRed = Signal("City Signal Red", Color(1.0f, 0.04f, 0.02f));
  m.signalYellow = Signal("City Signal Yellow", Color(1.0f, 0.5f, 0.0f));
  m.signalGreen = Signal("City Signal Green", Color(0.02f, 1.0f, 0.25f));
  m.signalWalk = Signal("City Signal Walk", Color(0.85f, 0.95f, 1.0f));
  return m;
}

}  // namespace

CityMaterials CityMaterials::Create() { return Make(); }
