/*
 * Makes a Bullet box from the collider's centre and size. BuildShape records the values it used,
 * and the offset, volume and change check work from that record, so they describe the last build
 * and not later edits.
 */
#include "platform/physics/BoxCollider.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/Result.h"
#include "platform/physics/BulletConvert.h"
#include "platform/scene/GameObject.h"

namespace platform {

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(const Vec3& scale, bool) {
  builtCenter_ = center;
  builtSize_ = size;
  // A mirrored object still gets positive extents: size 2 at scale -3 gives a half extent of 3.
  const Vec3 half = glm::abs(size * scale) * 0.5f;
  // Written as negated comparisons so that NaN, which fails every comparison, is rejected too.
  if (!(size.x > 0.0f && size.y > 0.0f && size.z > 0.0f) || !(half.x > 0.0f && half.y > 0.0f && half.z > 0.0f) ||
      !std::isfinite(half.x + half.y + half.z)) {
    Log::Error(On("BoxCollider", gameObject().path()) + "size must be positive and finite on every axis, got (" +
               std::to_string(size.x) + ", " + std::to_string(size.y) + ", " + std::to_string(size.z) + ").");
    return nullptr;
  }
  // Bullet keeps the box surface at the half extents and rounds the edges by the margin inside it.
  return std::make_unique<btBoxShape>(ToBt(half));
}

Vec3 BoxCollider::ShapeOffset(const Vec3& scale) const { return builtCenter_ * scale; }

bool BoxCollider::ShapeChanged() const { return center != builtCenter_ || size != builtSize_; }

float BoxCollider::Volume(const Vec3& scale) const {
  const Vec3 s = glm::abs(builtSize_ * scale);
  return s.x * s.y * s.z;
}

}  // namespace platform
