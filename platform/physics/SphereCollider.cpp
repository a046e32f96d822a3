/*
 * Builds a Bullet sphere from a centre and radius, keeping a copy of the values used so that later
 * edits show up and the offset and volume describe the shape as built.
 */
#include "platform/physics/SphereCollider.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/Result.h"
#include "platform/physics/BulletConvert.h"
#include "platform/scene/GameObject.h"

namespace platform {
namespace {

float MaxAxis(const Vec3& s) { return std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}); }

}  // namespace

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(const Vec3& scale, bool) {
  builtCenter_ = center;
  builtRadius_ = radius;
  const float r = radius * MaxAxis(scale);
  // The negated comparisons also refuse NaN, and the test on r catches a zero scale.
  if (!(radius > 0.0f) || !(r > 0.0f) || !std::isfinite(r)) {
    Log::Error(On("SphereCollider", gameObject().path()) + "radius must be positive and finite, got " +
               std::to_string(radius) + ".");
    return nullptr;
  }
  return std::make_unique<btSphereShape>(r);
}

Vec3 SphereCollider::ShapeOffset(const Vec3& scale) const { return builtCenter_ * scale; }

bool SphereCollider::ShapeChanged() const { return center != builtCenter_ || radius != builtRadius_; }

float SphereCollider::Volume(const Vec3& scale) const {
  const float r = builtRadius_ * MaxAxis(scale);
  // With radius 0.5 and scale (1, 2, 1), r is 1 and the volume about 4.19.
  return 4.0f / 3.0f * kPi * r * r * r;
}

}  // namespace platform
