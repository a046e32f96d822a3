#pragma once

#include "platform/core/Math.h"

namespace platform {
class Transform;
}

// Bounding-box measures of a scene object and everything below it, from the world-space boxes of its
// drawable parts (trail and particle drawers left out). Used by the camera's auto focus, the wheel
// builder and customization. Walks the object's own subtree; allocates nothing.
class MainCar_GetBounds {
 public:
  MainCar_GetBounds() = delete;

  // Centre of the merged world box; zero when nothing below draws.
  static platform::Vec3 GetBoundsCenter(const platform::Transform& object);
  // Largest half-size of the merged world box, metres; zero when nothing below draws.
  static float MaxBoundsExtent(const platform::Transform& object);
};
