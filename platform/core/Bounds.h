#pragma once

#include "platform/core/Math.h"

namespace platform {

/// Axis-aligned box given by its centre and half-size, in whatever space its owner states (colliders
/// and renderers report world space).
struct Bounds {
  Vec3 center{0.0f};
  Vec3 extents{0.0f};

  Bounds() = default;
  /// Box of full size `size` around `center`.
  Bounds(const Vec3& center_, const Vec3& size) : center(center_), extents(size * 0.5f) {}

  Vec3 size() const { return extents * 2.0f; }
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  void SetMinMax(const Vec3& lo, const Vec3& hi);
  /// Grows the box to hold the point.
  void Encapsulate(const Vec3& point);
  /// Grows the box to hold the other box.
  void Encapsulate(const Bounds& other);
  bool Contains(const Vec3& point) const;
  bool Intersects(const Bounds& other) const;
  /// The axis-aligned box around this box after `m` (a rotation grows it).
  Bounds Transformed(const Mat4& m) const;
  bool operator==(const Bounds&) const = default;
};

}  // namespace platform
