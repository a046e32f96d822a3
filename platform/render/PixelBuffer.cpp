/*
 * Reads bounds-checked colours from top-down RGBA8 rows, with the screen-space readers flipping y
 * and going through At.
 */
#include "platform/render/PixelBuffer.h"

#include <cmath>

namespace platform {

Color PixelBuffer::At(int x, int y) const {
  // A buffer shorter than its stated size also reads as clear.
  if (x < 0 || y < 0 || x >= width || y >= height || rgba.size() < static_cast<size_t>(width * height * 4))
    return Color::Clear();
  const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

Color PixelBuffer::AtScreen(float x, float y) const {
  // Floor sends -0.5 to -1, outside the image, where a cast would give 0. With height 100, y = 0.5
  // reads row 99.
  return At(static_cast<int>(std::floor(x)), height - 1 - static_cast<int>(std::floor(y)));
}

Color PixelBuffer::AverageAtScreen(float x, float y, int radius) const {
  Color sum(0, 0, 0, 0);
  int n = 0;
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx) {
      const Color c = AtScreen(x + static_cast<float>(dx), y + static_cast<float>(dy));
      sum.r += c.r;
      sum.g += c.g;
      sum.b += c.b;
      sum.a += c.a;
      // Samples outside the image count too, pulling the mean towards transparent black near
      // edges.
      ++n;
    }
  return {sum.r / n, sum.g / n, sum.b / n, sum.a / n};
}

}  // namespace platform
