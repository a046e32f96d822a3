#pragma once

#include "platform/physics/Collider.h"

namespace platform {

/// Box collider.
class BoxCollider final : public Collider {
 public:
  Vec3 center{0.0f};  // box centre in the object's local space
  Vec3 size{1.0f};    // edge lengths in local units (scaled by the object); each > 0

 protected:
  std::unique_ptr<btCollisionShape> BuildShape(const Vec3& scale, bool inBody) override;
  Vec3 ShapeOffset(const Vec3& scale) const override;
  bool ShapeChanged() const override;
  float Volume(const Vec3& scale) const override;

 private:
  Vec3 builtCenter_{0.0f};
  Vec3 builtSize_{0.0f};
};

}  // namespace platform
