/*
 * Makes a Bullet capsule along one local axis. BuildShape first copies the public fields into the
 * built ones, and the scaling helpers, offset and volume read those copies, so they match the last
 * build even after a field is edited.
 */
#include "platform/physics/CapsuleCollider.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/Result.h"
#include "platform/physics/BulletConvert.h"
#include "platform/scene/GameObject.h"

namespace platform {

// Uses the larger scale of the two axes across the capsule, since its section must stay round.
// Along y with scale (2, 5, 3), a radius of 0.5 becomes 1.5.
float CapsuleCollider::ScaledRadius(const Vec3& scale) const {
  // Keeps the subscript valid while the built direction is still -1 or was set out of range.
  const int d = Clamp(builtDirection_, 0, 2);
  const float a = std::fabs(scale[(d + 1) % 3]), b = std::fabs(scale[(d + 2) % 3]);
  return builtRadius_ * std::max(a, b);
}

float CapsuleCollider::ScaledHeight(const Vec3& scale) const {
  return builtHeight_ * std::fabs(scale[Clamp(builtDirection_, 0, 2)]);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(const Vec3& scale, bool) {
  builtCenter_ = center;
  builtRadius_ = radius;
  builtHeight_ = height;
  builtDirection_ = direction;
  const std::string who = On("CapsuleCollider", gameObject().path()) + "";
  if (direction < 0 || direction > 2) {
    Log::Error(who + "direction must be 0 (x), 1 (y) or 2 (z), got " + std::to_string(direction) + ".");
    return nullptr;
  }
  const float r = ScaledRadius(scale);
  if (!(radius > 0.0f) || !(r > 0.0f) || !std::isfinite(r) || !std::isfinite(height)) {
    Log::Error(who + "radius must be positive and finite, got " + std::to_string(radius) + ".");
    return nullptr;
  }
  // Bullet's capsule height is the straight part between the cap centres.
  const float straight = std::max(0.0f, ScaledHeight(scale) - 2.0f * r);
  switch (direction) {
    case 0:
      return std::make_unique<btCapsuleShapeX>(r, straight);
    case 2:
      return std::make_unique<btCapsuleShapeZ>(r, straight);
    default:
      return std::make_unique<btCapsuleShape>(r, straight);
  }
}

Vec3 CapsuleCollider::ShapeOffset(const Vec3& scale) const { return builtCenter_ * scale; }

bool CapsuleCollider::ShapeChanged() const {
  return center != builtCenter_ || radius != builtRadius_ || height != builtHeight_ || direction != builtDirection_;
}

float CapsuleCollider::Volume(const Vec3& scale) const {
  const float r = ScaledRadius(scale);
  const float straight = std::max(0.0f, ScaledHeight(scale) - 2.0f * r);
  // A cylinder plus one full sphere from the two caps. Radius 0.5 with a straight part of 1 gives
  // about 1.31.
  return kPi * r * r * (straight + 4.0f / 3.0f * r);
}

}  // namespace platform
