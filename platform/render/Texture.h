#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

class GpuTexture;

enum class TextureWrap { Repeat, Clamp };
enum class TextureFilter { Point, Bilinear, Trilinear };

/// An RGBA8 image kept on the CPU and uploaded to the GPU when first drawn after a change.
/// Row 0 is sampled at v = 0: Load and Decode flip image files so that is their bottom row, as GL
/// texture coordinates expect (glTF textures keep file order, since glTF puts v = 0 at the top).
class Texture {
 public:
  Texture();
  /// A width x height image filled with one colour.
  Texture(int width, int height, Color fill = Color::White());
  ~Texture();
  /// Copies the pixels, not the GPU copy.
  Texture(const Texture& other);
  Texture& operator=(const Texture& other);

  /// Decodes a PNG/JPEG/TGA/BMP file; nullptr, with the file and reason logged, when it cannot.
  static std::shared_ptr<Texture> Load(const std::string& path);
  /// Decodes an encoded image held in memory; `name` goes into any error.
  static std::shared_ptr<Texture> Decode(const uint8_t* data, size_t size, const std::string& name);
  /// A shared 1x1 white image (the default when a material has no texture).
  static const std::shared_ptr<Texture>& WhiteTexture();
  /// A shared soft round spot, white in the middle fading to clear at the rim (particles, flares).
  static const std::shared_ptr<Texture>& SoftSpotTexture();

  std::string name;
  TextureWrap wrap = TextureWrap::Repeat;
  TextureFilter filter = TextureFilter::Bilinear;

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  /// Replaces the image; refused (logged, image kept) when the byte count is not width*height*4.
  bool SetPixels(int width, int height, std::vector<uint8_t> rgba);
  void SetPixel(int x, int y, const Color& c);
  Color GetPixel(int x, int y) const;
  /// Marks the image changed after SetPixel calls, so the next draw uploads it.
  void Apply() { ++version_; }
  /// Bumps on every change.
  uint64_t version() const { return version_; }

  /// The GPU copy; used by the renderer only.
  GpuTexture& gpu() const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
  uint64_t version_ = 1;
  mutable std::unique_ptr<GpuTexture> gpu_;
};

}  // namespace platform
