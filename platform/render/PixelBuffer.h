#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

/// RGBA8 pixels read back from a frame or render texture. Rows run top to bottom: row 0 is the top
/// of the image, as in a PNG file; screen coordinates (origin bottom-left) go through AtScreen.
struct PixelBuffer {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes

  bool empty() const { return width <= 0 || height <= 0 || rgba.empty(); }
  /// Pixel at column x, row y counted from the top; transparent black outside the image.
  Color At(int x, int y) const;
  /// Pixel at screen position (x right, y up from the bottom-left corner), as WorldToScreenPoint gives.
  Color AtScreen(float x, float y) const;
  /// Mean colour over a square of `radius` pixels around a screen position (noise-tolerant reads).
  Color AverageAtScreen(float x, float y, int radius) const;
};

}  // namespace platform
