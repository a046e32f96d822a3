#pragma once

namespace platform {

/// The numbers the developer overlay shows.
struct OverlayFigures {
  double frameMilliseconds = 0.0;    // wall time between rendered frames, smoothed
  double physicsMilliseconds = 0.0;  // wall time of this frame's physics steps
  int physicsSteps = 0;
  long long objects = 0;
  int drawCalls = 0;
  long long triangles = 0;
  int cameras = 0;
  int qualityLevel = 0;
  int width = 0;  // drawable pixels
  int height = 0;
};

/// Draws the developer overlay panel (an ImGui window in the top-left corner) inside an ImGui frame.
class DevOverlay {
 public:
  /// Draws the panel; call between ImGui NewFrame and Render.
  static void Draw(const OverlayFigures& figures);
};

}  // namespace platform
