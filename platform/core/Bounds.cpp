/*
 * Boxes are kept as centre and half-size; growing one goes through its corners and back by
 * SetMinMax, while the overlap tests compare centre distances directly.
 */
#include "platform/core/Bounds.h"

namespace platform {

// No component of lo may exceed that of hi, or extents turn negative and Contains rejects every
// point. Along one axis, lo 2 and hi 6 give centre 4 and extent 2.
void Bounds::SetMinMax(const Vec3& lo, const Vec3& hi) {
  center = (lo + hi) * 0.5f;
  extents = (hi - lo) * 0.5f;
}

// A default box is the single point at the origin, so growing one keeps the origin inside.
void Bounds::Encapsulate(const Vec3& point) { SetMinMax(glm::min(min(), point), glm::max(max(), point)); }

void Bounds::Encapsulate(const Bounds& other) { SetMinMax(glm::min(min(), other.min()), glm::max(max(), other.max())); }

bool Bounds::Contains(const Vec3& point) const {
  const Vec3 d = glm::abs(point - center);
  return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

bool Bounds::Intersects(const Bounds& other) const {
  const Vec3 d = glm::abs(other.center - center);
  const Vec3 r = extents + other.extents;
  // Touching counts as overlap: centres 3 apart with half-sizes 1 and 2 intersect.
  return d.x <= r.x && d.y <= r.y && d.z <= r.z;
}

Bounds Bounds::Transformed(const Mat4& m) const {
  // Centre moves with the full matrix; the half-size grows by the absolute linear part (Arvo's method).
  Bounds out;
  out.center = Vec3(m * Vec4(center, 1.0f));
  for (int row = 0; row < 3; ++row) {
    out.extents[row] =
        std::abs(m[0][row]) * extents.x + std::abs(m[1][row]) * extents.y + std::abs(m[2][row]) * extents.z;
  }
  return out;
}

}  // namespace platform
