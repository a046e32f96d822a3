/*
 * Stores a square grid of heights and a block of texture weights, and answers height queries in
 * metres. Each setter validates its whole input before storing it and then bumps the version, so a
 * refused call changes neither. A height query goes from metres to a 0..1 fraction, then to a grid
 * cell and one of its two triangles; the result is scaled by size.y at the end.
 */
#include "platform/physics/TerrainData.h"

#include <string>

#include "platform/core/Log.h"

namespace platform {

// Four zeros fill the initial 2 x 2 grid, so queries have one complete, flat cell before
// SetHeights is called.
TerrainData::TerrainData() : heights_(4, 0.0f) {}

bool TerrainData::SetHeights(int resolution, std::vector<float> heights) {
  if (resolution < 2) {
    Log::Error("TerrainData: the height map needs at least 2 samples per side, got " + std::to_string(resolution) +
               "; heights are unchanged.");
    return false;
  }
  // Widened before multiplying, so a large resolution does not overflow int.
  const size_t expected = static_cast<size_t>(resolution) * static_cast<size_t>(resolution);
  if (heights.size() != expected) {
    Log::Error("TerrainData: a " + std::to_string(resolution) + "x" + std::to_string(resolution) +
               " height map needs " + std::to_string(expected) + " heights, got " + std::to_string(heights.size()) +
               "; heights are unchanged.");
    return false;
  }
  // The negated range test also refuses NaN, which fails both comparisons.
  for (size_t i = 0; i < heights.size(); ++i)
    if (!(heights[i] >= 0.0f && heights[i] <= 1.0f)) {
      Log::Error("TerrainData: height " + std::to_string(i) + " is " + std::to_string(heights[i]) +
                 ", outside 0..1; heights are unchanged.");
      return false;
    }
  resolution_ = resolution;
  heights_ = std::move(heights);
  ++version_;
  return true;
}

float TerrainData::GetHeight(int x, int z) const {
  // Indices past the border repeat the edge sample.
  x = Clamp(x, 0, resolution_ - 1);
  z = Clamp(z, 0, resolution_ - 1);
  return heights_[static_cast<size_t>(z) * static_cast<size_t>(resolution_) + static_cast<size_t>(x)];
}

float TerrainData::GetInterpolatedHeight(float u, float v) const {
  const float cells = static_cast<float>(resolution_ - 1);
  const float gx = Clamp01(u) * cells, gz = Clamp01(v) * cells;
  // The far edge belongs to the last cell, so x + 1 stays on the grid. With 5 samples, u = 1 gives
  // gx = 4, x = 3 and fx = 1, which lands exactly on the last sample.
  const int x = std::min(static_cast<int>(gx), resolution_ - 2);
  const int z = std::min(static_cast<int>(gz), resolution_ - 2);
  const float fx = gx - static_cast<float>(x), fz = gz - static_cast<float>(z);
  const float h00 = GetHeight(x, z), h10 = GetHeight(x + 1, z), h01 = GetHeight(x, z + 1),
              h11 = GetHeight(x + 1, z + 1);
  // Each triangle is a plane through its three corners, so this differs from bilinear blending.
  // With h10 = 1, the other corners 0, fx = 0.75 and fz = 0.5, the sum exceeds 1 and the second
  // plane gives 0.5 * 1 = 0.5, where bilinear blending would give 0.375.
  const float h = fx + fz <= 1.0f ? h00 + fx * (h10 - h00) + fz * (h01 - h00)
                                  : h11 + (1.0f - fx) * (h01 - h11) + (1.0f - fz) * (h10 - h11);
  return h * size_.y;
}

float TerrainData::SampleHeight(const Vec2& xzFromCorner) const {
  // The y of the Vec2 carries the z distance. Neither divisor can be zero, since SetSize accepts
  // only positive sizes; 25 m along a 100 m side gives u = 0.25.
  return GetInterpolatedHeight(xzFromCorner.x / size_.x, xzFromCorner.y / size_.z);
}

bool TerrainData::SetSize(const Vec3& size) {
  // The sum is finite only if each term is; positive terms cannot cancel an infinity.
  if (!(size.x > 0.0f && size.y > 0.0f && size.z > 0.0f) || !std::isfinite(size.x + size.y + size.z)) {
    Log::Error("TerrainData: size must be positive and finite on every axis, got (" + std::to_string(size.x) + ", " +
               std::to_string(size.y) + ", " + std::to_string(size.z) + "); it is unchanged.");
    return false;
  }
  size_ = size;
  ++version_;
  return true;
}

bool TerrainData::SetAlphamaps(int width, int height, int layers, std::vector<float> weights) {
  if (width < 1 || height < 1 || layers < 1) {
    Log::Error("TerrainData: alpha maps need a width, height and layer count of at least 1, got " +
               std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(layers) +
               "; they are unchanged.");
    return false;
  }
  const size_t expected = static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(layers);
  if (weights.size() != expected) {
    Log::Error("TerrainData: " + std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(layers) +
               " alpha maps need " + std::to_string(expected) + " weights, got " + std::to_string(weights.size()) +
               "; they are unchanged.");
    return false;
  }
  for (size_t i = 0; i < weights.size(); ++i)
    if (!(weights[i] >= 0.0f && weights[i] <= 1.0f)) {
      Log::Error("TerrainData: alpha weight " + std::to_string(i) + " is " + std::to_string(weights[i]) +
                 ", outside 0..1; the maps are unchanged.");
      return false;
    }
  alphaWidth_ = width;
  alphaHeight_ = height;
  alphaLayers_ = layers;
  alphamaps_ = std::move(weights);
  ++version_;
  return true;
}

float TerrainData::GetAlphamap(int column, int row, int layer) const {
  // Before any maps are set all three dimensions are 0, so every lookup ends here.
  if (column < 0 || row < 0 || layer < 0 || column >= alphaWidth_ || row >= alphaHeight_ || layer >= alphaLayers_)
    return 0.0f;
  // Layers vary fastest, then columns, then rows. In a map 4 wide with 3 layers, row 1, column 2,
  // layer 1 is at (1 * 4 + 2) * 3 + 1 = 19.
  const size_t i = (static_cast<size_t>(row) * static_cast<size_t>(alphaWidth_) + static_cast<size_t>(column)) *
                       static_cast<size_t>(alphaLayers_) +
                   static_cast<size_t>(layer);
  return alphamaps_[i];
}

std::vector<float> TerrainData::GetAlphamaps(int x, int y, int width, int height) const {
  if (x < 0 || y < 0 || width < 0 || height < 0 || x + width > alphaWidth_ || y + height > alphaHeight_) {
    Log::Error("TerrainData: alpha block at (" + std::to_string(x) + ", " + std::to_string(y) + ") of " +
               std::to_string(width) + "x" + std::to_string(height) + " leaves the " + std::to_string(alphaWidth_) +
               "x" + std::to_string(alphaHeight_) + " map.");
    return {};
  }
  // Filled in the order SetAlphamaps expects, so a block covering the full map can be passed back
  // unchanged.
  std::vector<float> out;
  out.reserve(static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(alphaLayers_));
  for (int r = y; r < y + height; ++r)
    for (int c = x; c < x + width; ++c)
      for (int l = 0; l < alphaLayers_; ++l) out.push_back(GetAlphamap(c, r, l));
  return out;
}

}  // namespace platform
