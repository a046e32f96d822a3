#pragma once

#include <memory>
#include <vector>

#include "platform/physics/Collider.h"

namespace platform {

class Terrain;
class TerrainData;

/// Static height-field collider. Uses its own terrainData, or the Terrain's on the same object when
/// that is empty. Always static, even below a rigid body.
class TerrainCollider final : public Collider {
 public:
  TerrainCollider();
  TerrainCollider(const TerrainCollider& other);
  ~TerrainCollider() override;

  std::shared_ptr<TerrainData> terrainData;

 protected:
  std::unique_ptr<btCollisionShape> BuildShape(const Vec3& scale, bool inBody) override;
  Vec3 ShapeOffset(const Vec3& scale) const override;
  bool ShapeChanged() const override;
  float Volume(const Vec3& scale) const override;
  bool StaticOnly() const override { return true; }

 private:
  const TerrainData* Data() const;

  Ref<Terrain> terrain_;  // the Terrain beside it, found when the shape is built
  const TerrainData* builtData_ = nullptr;
  uint64_t builtVersion_ = 0;
  Vec3 builtSize_{0.0f};
  // Heights in metres that the Bullet shape reads in place; the previous set outlives one rebuild.
  std::vector<float> heights_;
  std::vector<float> previousHeights_;
};

}  // namespace platform
