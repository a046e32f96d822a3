/*
 * Each public function passes Cached a static weak slot and a builder. The builder calls Make,
 * which runs a colour function over the image in u, v and packs the results into an RGBA8 texture.
 * The colour functions draw on Fbm, Noise and Hash with fixed seeds, so the pixels depend on
 * nothing outside the code. The slots are the only shared state, and because they are weak, a
 * texture is built again if it is asked for after its last user let go.
 */
#include "platform/render/ProceduralTextures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/render/Texture.h"

namespace platform {
namespace {

// Integer lattice hash, so every texture is the same on every machine and run.
float Hash(int x, int y, int seed) {
  // The arithmetic stays in uint32_t, where overflow wraps by definition; the same products in int
  // would be undefined.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(seed) * 2147483647u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  // Keeps 24 bits, which a float holds exactly, and divides by the largest 24-bit value, so the
  // range is 0 to 1 with both ends included.
  return static_cast<float>(h & 0xffffffu) / 16777215.0f;
}

// Value noise tiling with `period` lattice cells across the image.
float Noise(float x, float y, int period, int seed) {
  // A plain cast would truncate towards zero and put -0.3 in cell 0 with a negative fraction;
  // floor puts it in cell -1 with fraction 0.7.
  const int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
  float fx = x - static_cast<float>(xi), fy = y - static_cast<int>(yi);
  // The fade curve is flat at 0 and 1, so neighbouring cells meet without a crease; a fraction of
  // 0.25 becomes 0.15625.
  fx = fx * fx * (3.0f - 2.0f * fx);
  fy = fy * fy * (3.0f - 2.0f * fy);
  // The double modulo handles negative cells, since % keeps the sign: with period 8, cell -1 gives
  // -1 + 8 = 7. Cell 8 gives 0, which joins the right edge to the left.
  auto h = [&](int i, int j) { return Hash(((i % period) + period) % period, ((j % period) + period) % period, seed); };
  const float a = h(xi, yi), b = h(xi + 1, yi), c = h(xi, yi + 1), d = h(xi + 1, yi + 1);
  // Bilinear blend multiplied out; with fx and fy both 1 the terms cancel down to d.
  return a + (b - a) * fx + (c - a) * fy + (a - b - c + d) * fx * fy;
}

// Fractal noise in 0..1 over u, v in 0..1, tiling.
float Fbm(float u, float v, int basePeriod, int octaves, int seed) {
  float sum = 0.0f, amp = 0.5f, norm = 0.0f;
  int period = basePeriod;
  for (int o = 0; o < octaves; ++o) {
    // The period doubles along with the frequency, so each octave fits a whole number of cells in
    // the image and still wraps. The seed shifts per octave so that the layers are not scaled
    // copies of one another.
    sum += amp * Noise(u * static_cast<float>(period), v * static_cast<float>(period), period, seed + o * 31);
    norm += amp;
    amp *= 0.5f;
    period *= 2;
  }
  // Dividing by the summed weights restores the 0..1 range; four octaves sum to 0.9375. At least
  // one octave is needed, or this is 0 / 0.
  return sum / norm;
}

Color Mix(const Color& a, const Color& b, float t) {
  // Callers pass weights beyond 0..1, such as patch * 1.4 - 0.2, which runs from -0.2 to 1.2; the
  // clamp turns the excess into areas of pure a or pure b.
  t = std::clamp(t, 0.0f, 1.0f);
  return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.0f);
}

std::shared_ptr<Texture> Make(const char* name, int size, const std::function<Color(float, float)>& f) {
  std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Samples at texel centres, so u and v never reach 0 or 1. At size 256 this also lets a
      // colour function recover the column exactly as int(u * 256).
      const Color c = f((static_cast<float>(x) + 0.5f) / static_cast<float>(size),
                        (static_cast<float>(y) + 0.5f) / static_cast<float>(size));
      uint8_t* p = &px[(static_cast<size_t>(y) * size + x) * 4];
      // The clamp has to come before the narrowing, which would otherwise wrap values above 255;
      // lround gives the nearest step, so 0.5 becomes 128.
      p[0] = static_cast<uint8_t>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255.0f));
      p[1] = static_cast<uint8_t>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255.0f));
      p[2] = static_cast<uint8_t>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255.0f));
      p[3] = 255;
    }
  auto t = std::make_shared<Texture>();
  t->name = name;
  t->filter = TextureFilter::Trilinear;
  t->wrap = TextureWrap::Repeat;
  t->SetPixels(size, size, std::move(px));
  return t;
}

// One shared instance per kind, kept while anything uses it.
std::shared_ptr<Texture> Cached(std::weak_ptr<Texture>& slot, const std::function<std::shared_ptr<Texture>()>& make) {
  // lock() tests and takes ownership in one step, so the texture cannot expire between the check
  // and the return.
  std::shared_ptr<Texture> t = slot.lock();
  if (!t) {
    t = make();
    slot = t;
  }
  return t;
}

}  // namespace

std::shared_ptr<Texture> ProceduralTextures::Asphalt() {
  static std::weak_ptr<Texture> slot;
  return Cached(slot, [] {
    return Make("Asphalt", 256, [](float u, float v) {
      const float base = Fbm(u, v, 8, 4, 11);
      // One unblended hash per texel. The factor 256 must match the size given to Make, or grains
      // would merge or be skipped.
      const float grain = Hash(static_cast<int>(u * 256), static_cast<int>(v * 256), 5);
      // Roughly 4 texels in 100 become light stones and as many become dark specks. A grain of
      // 0.98 with base 0.5 ends at 0.2 + 0.0144 + 0.07 = 0.2844.
      const float stone = grain > 0.96f ? 0.07f : grain < 0.04f ? -0.04f : 0.0f;
      const float g = 0.2f + (base - 0.5f) * 0.07f + (grain - 0.5f) * 0.03f + stone;
      return Color(g, g, g * 1.03f, 1.0f);
    });
  });
}

std::shared_ptr<Texture> ProceduralTextures::Grass() {
  static std::weak_ptr<Texture> slot;
  return Cached(slot, [] {
    return Make("Grass", 256, [](float u, float v) {
      const float patch = Fbm(u, v, 4, 4, 21);
      const float blades = Fbm(u * 1.0f, v * 1.0f, 64, 2, 23);
      // Eight times as many cells along u as along v stretches the noise into streaks: cells of 2
      // by 16 texels in the first term and 1 by 8 in the second.
      const float streak = Noise(u * 128.0f, v * 16.0f, 128, 27) * 0.5f + Noise(u * 256.0f, v * 32.0f, 256, 28) * 0.5f;
      Color c = Mix(Color(0.22f, 0.36f, 0.12f), Color(0.36f, 0.52f, 0.18f), patch * 1.4f - 0.2f);
      // The weight is negative, and so clamped to none, until blades passes 0.55; at 0.75 it is
      // 0.4.
      c = Mix(c, Color(0.45f, 0.55f, 0.24f), (blades - 0.55f) * 2.0f);
      const float k = 0.82f + streak * 0.3f;
      return Color(c.r * k, c.g * k, c.b * k, 1.0f);
    });
  });
}

std::shared_ptr<Texture> ProceduralTextures::Kerb() {
  static std::weak_ptr<Texture> slot;
  return Cached(slot, [] {
    return Make("Kerb", 128, [](float u, float v) {
      const float n = Fbm(u, v, 8, 3, 31);
      // Each block is 64 texels long and only its first one, centred at 0.5 / 64 = 0.0078, is
      // below 0.02, so the joint is one texel wide.
      const float joint = std::fmod(u * 2.0f, 1.0f) < 0.02f ? 0.55f : 1.0f;
      const float g = (0.66f + (n - 0.5f) * 0.14f) * joint;
      return Color(g, g * 0.99f, g * 0.96f, 1.0f);
    });
  });
}

std::shared_ptr<Texture> ProceduralTextures::KerbStripes() {
  static std::weak_ptr<Texture> slot;
  return Cached(slot, [] {
    return Make("KerbStripes", 128, [](float u, float v) {
      const float n = Fbm(u, v, 8, 3, 37);
      const bool red = std::fmod(u * 2.0f, 1.0f) < 0.5f;
      const Color c = red ? Color(0.78f, 0.1f, 0.08f) : Color(0.92f, 0.92f, 0.9f);
      const float k = 0.9f + n * 0.15f;
      return Color(c.r * k, c.g * k, c.b * k, 1.0f);
    });
  });
}

std::shared_ptr<Texture> ProceduralTextures::Pavement() {
  static std::weak_ptr<Texture> slot;
  return Cached(slot, [] {
    return Make("Pavement", 256, [](float u, float v) {
      const float su = u * 2.0f, sv = v * 2.0f;
      // Numbers the slabs 0 to 3 (column 1, row 1 gives 3), so that each gets its own hashed tone
      // below.
      const int slab = static_cast<int>(su) + 2 * static_cast<int>(sv);
      const float fu = su - std::floor(su), fv = sv - std::floor(sv);
      // Darkens both sides of every slab edge, two texels each, so joints are four texels wide,
      // including those across the image border.
      const bool joint = fu < 0.015f || fv < 0.015f || fu > 0.985f || fv > 0.985f;
      const float n = Fbm(u, v, 16, 3, 41);
      const float tone = 0.6f + (Hash(slab, 3, 43) - 0.5f) * 0.08f + (n - 0.5f) * 0.1f;
      const float g = joint ? tone * 0.6f : tone;
      return Color(g * 1.01f, g, g * 0.96f, 1.0f);
    });
  });
}

std::shared_ptr<Texture> ProceduralTextures::Facade() {
  static std::weak_ptr<Texture> slot;
  return Cached(slot, [] {
    return Make("Facade", 256, [](float u, float v) {
      const float n = Fbm(u, v, 8, 3, 51);
      const Color wall(0.78f + (n - 0.5f) * 0.08f, 0.72f + (n - 0.5f) * 0.08f, 0.62f + (n - 0.5f) * 0.06f);
      const bool window = u > 0.2f && u < 0.8f && v > 0.3f && v < 0.85f;
      const bool frame = u > 0.18f && u < 0.82f && v > 0.28f && v < 0.87f;
      const bool sill = u > 0.16f && u < 0.84f && v > 0.25f && v < 0.3f;
      // The regions overlap, so the order decides: the window lies inside the frame, and at v =
      // 0.29 sill and frame both hold and the sill wins.
      if (window) {
        const bool mullion = std::fabs(u - 0.5f) < 0.012f || std::fabs(v - 0.6f) < 0.012f;
        if (mullion) return Color(0.85f, 0.85f, 0.82f, 1.0f);
        // Sky reflected in the upper panes, a dark room behind the lower ones.
        const float sky = std::clamp((v - 0.3f) / 0.55f, 0.0f, 1.0f);
        return Mix(Color(0.12f, 0.15f, 0.19f), Color(0.45f, 0.55f, 0.66f), sky * sky + (n - 0.5f) * 0.2f);
      }
      if (sill) return Color(0.86f, 0.85f, 0.82f, 1.0f);
      if (frame) return Color(0.9f, 0.9f, 0.88f, 1.0f);
      return wall;
    });
  });
}

std::shared_ptr<Texture> ProceduralTextures::Sand() {
  static std::weak_ptr<Texture> slot;
  return Cached(slot, [] {
    return Make("Sand", 256, [](float u, float v) {
      const float n = Fbm(u, v, 8, 5, 61);
      const float grain = Hash(static_cast<int>(u * 256), static_cast<int>(v * 256), 63);
      const float k = 0.85f + (n - 0.5f) * 0.3f + (grain - 0.5f) * 0.08f;
      return Color(0.84f * k, 0.74f * k, 0.52f * k, 1.0f);
    });
  });
}

std::shared_ptr<Texture> ProceduralTextures::Concrete() {
  static std::weak_ptr<Texture> slot;
  return Cached(slot, [] {
    return Make("Concrete", 256, [](float u, float v) {
      const float n = Fbm(u, v, 4, 5, 71);
      const float pits = Hash(static_cast<int>(u * 256), static_cast<int>(v * 256), 73) > 0.97f ? -0.06f : 0.0f;
      const float g = 0.68f + (n - 0.5f) * 0.16f + pits;
      return Color(g, g, g * 0.98f, 1.0f);
    });
  });
}

std::shared_ptr<Texture> ProceduralTextures::Tread() {
  static std::weak_ptr<Texture> slot;
  return Cached(slot, [] {
    return Make("Tread", 128, [](float u, float v) {
      // u runs across the tread, v around the tyre: two grooves and angled sipes.
      const bool groove = std::fabs(u - 0.33f) < 0.04f || std::fabs(u - 0.67f) < 0.04f;
      // The offset grows from 0 at the centre to 1.5 at both edges, which bends the sipes into a
      // V. A whole 48 sipes per repeat keeps the pattern continuous in v.
      const float sipe = std::fmod(v * 48.0f + std::fabs(u - 0.5f) * 3.0f, 1.0f);
      const float g = groove ? 0.45f : (sipe < 0.12f ? 0.7f : 1.0f);
      return Color(g, g, g, 1.0f);
    });
  });
}

}  // namespace platform
