#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

/// Height map and texture-weight maps of a terrain, shared (std::shared_ptr) by the Terrain and its
/// TerrainCollider. Heights are normalised 0..1 and scaled by size.y; grid x runs along world x and
/// grid z along world z from the terrain's corner. Setters refuse bad input with a logged error and
/// leave the data as it was.
class TerrainData {
 public:
  TerrainData();

  /// Samples per side of the height grid (>= 2); the grid spans size.x by size.z.
  int heightmapResolution() const { return resolution_; }
  /// Replaces the grid: resolution² heights in 0..1, row-major [z][x].
  bool SetHeights(int resolution, std::vector<float> heights);
  /// Normalised height of one grid sample (indices clamped to the grid).
  float GetHeight(int x, int z) const;
  /// Metres above the terrain's base at normalised (u along x, v along z), on the same two triangles
  /// per grid cell that the collider uses (split from (x+1, z) to (x, z+1)).
  float GetInterpolatedHeight(float u, float v) const;
  /// Metres above the terrain's base at a point given in metres from the terrain's corner.
  float SampleHeight(const Vec2& xzFromCorner) const;

  /// Width (x), height range (y) and length (z) in metres.
  const Vec3& size() const { return size_; }
  /// Refused unless every component is positive and finite.
  bool SetSize(const Vec3& size);

  int alphamapWidth() const { return alphaWidth_; }    // columns, along x
  int alphamapHeight() const { return alphaHeight_; }  // rows, along z
  int alphamapLayers() const { return alphaLayers_; }
  /// Replaces the weight maps: width × height × layers weights, [row][column][layer], each in 0..1.
  bool SetAlphamaps(int width, int height, int layers, std::vector<float> weights);
  /// One weight (0 outside the map).
  float GetAlphamap(int column, int row, int layer) const;
  /// The block of `width` columns and `height` rows starting at (x, y), [row][column][layer]; empty
  /// (logged) when the block leaves the map.
  std::vector<float> GetAlphamaps(int x, int y, int width, int height) const;

  /// Bumps on every accepted change; colliders rebuild when it moves.
  uint64_t version() const { return version_; }

 private:
  int resolution_ = 2;
  std::vector<float> heights_;
  Vec3 size_{100.0f, 50.0f, 100.0f};
  int alphaWidth_ = 0;
  int alphaHeight_ = 0;
  int alphaLayers_ = 0;
  std::vector<float> alphamaps_;
  uint64_t version_ = 1;
};

}  // namespace platform
