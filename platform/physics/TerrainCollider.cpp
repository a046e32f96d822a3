/*
 * Converts normalised terrain heights to metres and gives them to a Bullet height field that reads
 * the array in place. BuildShape records the data pointer, version and size it used; ShapeChanged
 * compares the first two with the current source, and ShapeOffset relies on the size.
 */
#include "platform/physics/TerrainCollider.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include "platform/core/Log.h"
#include "platform/core/Result.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainData.h"
#include "platform/scene/GameObject.h"

namespace platform {

TerrainCollider::TerrainCollider() = default;

// Only the source data is shared; the height arrays and build records start empty in the copy.
TerrainCollider::TerrainCollider(const TerrainCollider& other) : Collider(other), terrainData(other.terrainData) {}

TerrainCollider::~TerrainCollider() = default;

const TerrainData* TerrainCollider::Data() const {
  if (terrainData) return terrainData.get();
  const Terrain* t = terrain_.get();
  return t ? t->terrainData.get() : nullptr;
}

std::unique_ptr<btCollisionShape> TerrainCollider::BuildShape(const Vec3&, bool inBody) {
  terrain_ = GetComponent<Terrain>();
  const TerrainData* data = Data();
  // Recorded before the null check, so a collider without data counts as changed only once data
  // appears.
  builtData_ = data;
  builtVersion_ = data ? data->version() : 0;
  if (!data) {
    Log::Error(On("TerrainCollider", gameObject().path()) +
               "it has no terrain data (its own or a Terrain's); it does not collide.");
    return nullptr;
  }
  if (inBody) Log::Warning(On("TerrainCollider", gameObject().path()) + "it is below a rigid body; it stays static.");
  builtSize_ = data->size();
  const int n = data->heightmapResolution();
  // A shape from the previous build may still read its array. Swapping keeps that buffer alive and
  // unchanged while the other one is refilled.
  previousHeights_.swap(heights_);
  heights_.resize(static_cast<size_t>(n) * static_cast<size_t>(n));
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x)
      heights_[static_cast<size_t>(z) * static_cast<size_t>(n) + static_cast<size_t>(x)] =
          data->GetHeight(x, z) * builtSize_.y;
  // Grid x is Bullet's width axis and grid z its length axis, so heights_ is row-major [z][x] as stored.
  auto shape = std::make_unique<btHeightfieldTerrainShape>(n, n, heights_.data(), 0.0f, builtSize_.y, 1, false);
  const float cells = static_cast<float>(n - 1);
  // Samples are one unit apart, so n of them span n - 1 cells: 100 m with 5 samples gives a scale
  // of 25. The y scale stays 1 because the heights are already in metres.
  shape->setLocalScaling(btVector3(builtSize_.x / cells, 1.0f, builtSize_.z / cells));
  shape->buildAccelerator();
  return shape;
}

// Bullet centres a height field on its bounding box; the object sits at the terrain's corner.
Vec3 TerrainCollider::ShapeOffset(const Vec3&) const { return builtSize_ * 0.5f; }

bool TerrainCollider::ShapeChanged() const {
  const TerrainData* data = Data();
  return data != builtData_ || (data && data->version() != builtVersion_);
}

float TerrainCollider::Volume(const Vec3&) const { return 0.0f; }

}  // namespace platform
