#pragma once

#include "platform/physics/Collider.h"

namespace platform {

/// Capsule collider: a cylinder with hemispherical caps along one local axis.
class CapsuleCollider final : public Collider {
 public:
  Vec3 center{0.0f};    // capsule centre in the object's local space
  float radius = 0.5f;  // local units, > 0
  float height = 2.0f;  // full length including both caps, local units; below 2·radius it is a sphere
  int direction = 1;    // axis the capsule lies along: 0 x, 1 y, 2 z

 protected:
  std::unique_ptr<btCollisionShape> BuildShape(const Vec3& scale, bool inBody) override;
  Vec3 ShapeOffset(const Vec3& scale) const override;
  bool ShapeChanged() const override;
  float Volume(const Vec3& scale) const override;

 private:
  float ScaledRadius(const Vec3& scale) const;
  float ScaledHeight(const Vec3& scale) const;

  Vec3 builtCenter_{0.0f};
  float builtRadius_ = -1.0f;
  float builtHeight_ = -1.0f;
  int builtDirection_ = -1;
};

}  // namespace platform
