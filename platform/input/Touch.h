#pragma once

#include "platform/core/Math.h"

namespace platform {

/// Where a finger is in its life, as seen in one frame.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen this frame. Positions in screen pixels, origin bottom-left, y up.
struct Touch {
  /// Stable while the finger stays down; SDL's finger id when it fits a small non-negative int.
  int fingerId = 0;
  Vec2 position{0};
  /// Movement since the previous frame, pixels.
  Vec2 deltaPosition{0};
  TouchPhase phase = TouchPhase::Began;
  /// 0..1 as the device reports it (1 where it cannot tell).
  float pressure = 1.0f;
};

}  // namespace platform
