#pragma once

#include "platform/core/Math.h"

namespace platform {

/// A half-line from `origin` along the unit vector `direction`, in world space.
struct Ray {
  Vec3 origin{0.0f};
  Vec3 direction{0.0f, 0.0f, 1.0f};

  /// The point `distance` metres along the ray.
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace platform
