#pragma once

namespace platform {

/// Size of the screen the game draws to, in pixels. Written by the render module when its window
/// opens or resizes; 1280x720 at 96 dpi when no window is open (layout and tests stay meaningful).
class Screen {
 public:
  static int width();
  static int height();
  /// Dots per inch of the display, 96 when SDL cannot tell.
  static float dpi();
  /// Drawable pixels per logical point (2 on a typical high-DPI display).
  static float pixelScale();
  /// Used by the render module; others read.
  static void Set(int width, int height, float dpi, float pixelScale);
  static void Reset();
};

}  // namespace platform
