#pragma once

#include "platform/physics/Collider.h"

namespace platform {

/// Sphere collider; a non-uniform scale uses its largest axis.
class SphereCollider final : public Collider {
 public:
  Vec3 center{0.0f};    // sphere centre in the object's local space
  float radius = 0.5f;  // local units, > 0

 protected:
  std::unique_ptr<btCollisionShape> BuildShape(const Vec3& scale, bool inBody) override;
  Vec3 ShapeOffset(const Vec3& scale) const override;
  bool ShapeChanged() const override;
  float Volume(const Vec3& scale) const override;

 private:
  Vec3 builtCenter_{0.0f};
  float builtRadius_ = -1.0f;
};

}  // namespace platform
