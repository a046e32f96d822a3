/*
 * Holds the screen's size, density and scale in process-wide variables that Set replaces.
 */
#include "platform/render/Screen.h"

namespace platform {
namespace {
int g_width = 1280;
int g_height = 720;
float g_dpi = 96.0f;
float g_scale = 1.0f;
}  // namespace

int Screen::width() { return g_width; }
int Screen::height() { return g_height; }
float Screen::dpi() { return g_dpi; }
float Screen::pixelScale() { return g_scale; }

// Values of zero or less keep the previous width or height, but return dpi to 96 and scale to 1.
void Screen::Set(int width, int height, float dpi, float pixelScale) {
  g_width = width > 0 ? width : g_width;
  g_height = height > 0 ? height : g_height;
  g_dpi = dpi > 0.0f ? dpi : 96.0f;
  g_scale = pixelScale > 0.0f ? pixelScale : 1.0f;
}

void Screen::Reset() { Set(1280, 720, 96.0f, 1.0f); }

}  // namespace platform
