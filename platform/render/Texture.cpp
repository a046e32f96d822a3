/*
 * Keeps RGBA8 images in CPU memory, filled with a colour, from a decoded image or pixel by pixel.
 * Load and Decode both have stb_image produce four channels, then go through FromStb, which flips
 * the rows and passes them to SetPixels. SetPixels and assignment raise version_ themselves;
 * SetPixel does not, so a run of edits needs one Apply at its end.
 */
#include "platform/render/Texture.h"

#include <stb_image.h>

#include <cmath>

#include "platform/core/Log.h"
#include "platform/render/GpuTexture.h"

namespace platform {
namespace {

// Clamped before scaling so the cast cannot wrap, then rounded to nearest: 0.5 gives 127.5, stored
// as 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

// Takes over `data`, which must come from stb with four bytes per pixel, and frees it once the
// rows are copied.
std::shared_ptr<Texture> FromStb(unsigned char* data, int w, int h, const std::string& name) {
  auto tex = std::make_shared<Texture>();
  // stb gives rows top first; GL samples row 0 at v = 0, the bottom.
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  const size_t row = static_cast<size_t>(w) * 4;
  // With h = 3, row 0 is copied from source row 2 and row 2 from source row 0.
  for (int y = 0; y < h; ++y)
    std::copy(data + (h - 1 - y) * row, data + (h - y) * row, rgba.begin() + static_cast<ptrdiff_t>(y * row));
  stbi_image_free(data);
  tex->SetPixels(w, h, std::move(rgba));
  tex->name = name;
  return tex;
}

}  // namespace

Texture::Texture() : Texture(1, 1) {}

Texture::Texture(int width, int height, Color fill) {
  // Sides below 1 become 1, so a new texture has at least one pixel.
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  pixels_.resize(static_cast<size_t>(width_) * height_ * 4);
  const uint8_t c[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
  for (size_t i = 0; i < pixels_.size(); ++i) pixels_[i] = c[i % 4];
}

Texture::~Texture() = default;

// gpu_ is left empty and version_ starts again at 1, so the copy creates its own GPU object when
// gpu() is first called.
Texture::Texture(const Texture& other)
    : name(other.name),
      wrap(other.wrap),
      filter(other.filter),
      width_(other.width_),
      height_(other.height_),
      pixels_(other.pixels_) {}

Texture& Texture::operator=(const Texture& other) {
  if (this != &other) {
    name = other.name;
    wrap = other.wrap;
    filter = other.filter;
    width_ = other.width_;
    height_ = other.height_;
    pixels_ = other.pixels_;
    // Counts on from this texture's own version, since it keeps its gpu_. Taking over the other's
    // number could leave the value unchanged and hide the new pixels.
    ++version_;
  }
  return *this;
}

std::shared_ptr<Texture> Texture::Load(const std::string& path) {
  int w = 0, h = 0, n = 0;
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!data) {
    Log::Error("Could not load texture '" + path +
               "': " + (stbi_failure_reason() ? stbi_failure_reason() : "unknown error") + ".");
    return nullptr;
  }
  return FromStb(data, w, h, path);
}

std::shared_ptr<Texture> Texture::Decode(const uint8_t* data, size_t size, const std::string& name) {
  int w = 0, h = 0, n = 0;
  unsigned char* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, 4);
  if (!pixels) {
    Log::Error("Could not decode texture '" + name +
               "': " + (stbi_failure_reason() ? stbi_failure_reason() : "unknown error") + ".");
    return nullptr;
  }
  return FromStb(pixels, w, h, name);
}

const std::shared_ptr<Texture>& Texture::WhiteTexture() {
  static const std::shared_ptr<Texture> white = [] {
    auto t = std::make_shared<Texture>(1, 1, Color::White());
    t->name = "White";
    return t;
  }();
  return white;
}

const std::shared_ptr<Texture>& Texture::SoftSpotTexture() {
  static const std::shared_ptr<Texture> spot = [] {
    constexpr int kSize = 64;
    auto t = std::make_shared<Texture>(kSize, kSize, Color::Clear());
    t->name = "SoftSpot";
    t->wrap = TextureWrap::Clamp;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        // Maps pixel centres to -1..1: x = 0 gives about -0.984 and x = 63 about 0.984, so the
        // spot is symmetric.
        const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2.0f - 1.0f;
        const float dy = (static_cast<float>(y) + 0.5f) / kSize * 2.0f - 1.0f;
        // Halfway to the rim falloff is 0.5 and alpha 0.25; the corners lie beyond distance 1 and
        // clamp to 0.
        const float falloff = Clamp01(1.0f - std::sqrt(dx * dx + dy * dy));
        t->SetPixel(x, y, Color(1, 1, 1, falloff * falloff));
      }
    t->Apply();
    return t;
  }();
  return spot;
}

bool Texture::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
  // The sides are checked before the product, as a negative one would turn into a huge size_t.
  if (width < 1 || height < 1 || rgba.size() != static_cast<size_t>(width) * height * 4) {
    Log::Error("Texture '" + name + "': " + std::to_string(rgba.size()) + " bytes do not make a " +
               std::to_string(width) + "x" + std::to_string(height) + " RGBA image; image kept.");
    return false;
  }
  width_ = width;
  height_ = height;
  pixels_ = std::move(rgba);
  ++version_;
  return true;
}

void Texture::SetPixel(int x, int y, const Color& c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  p[0] = ToByte(c.r);
  p[1] = ToByte(c.g);
  p[2] = ToByte(c.b);
  p[3] = ToByte(c.a);
}

Color Texture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
  const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  // Gives back the stored byte, not the value once set: 0.5 was stored as 128 and reads as about
  // 0.502.
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

GpuTexture& Texture::gpu() const {
  if (!gpu_) gpu_ = std::make_unique<GpuTexture>();
  return *gpu_;
}

}  // namespace platform
