#pragma once

#include <memory>

#include "platform/physics/TerrainData.h"
#include "platform/scene/Component.h"

namespace platform {

struct PhysicMaterial;

/// A height-map terrain placed with its corner at the object's position (rotation and scale are not
/// applied). Collisions come from a TerrainCollider beside it.
class Terrain final : public Component {
 public:
  std::shared_ptr<TerrainData> terrainData;

  /// The first enabled terrain, or nullptr.
  static Terrain* activeTerrain;

  /// Terrain height at a world x/z, in metres above the terrain's own y (clamped to its edge).
  float SampleHeight(const Vec3& worldPosition) const;
  /// Corner of the terrain in world space.
  Vec3 GetPosition() const;
  /// Surface material of the TerrainCollider on this object, or nullptr.
  PhysicMaterial* physicMaterial() const;

  /// Joins the list that activeTerrain is taken from.
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace platform
