#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace platform {
class Renderer;
}

/// Distance levels for the city's merged tiles: near tiles draw their detailed buildings, far ones a
/// plain box version, and past `cullDistance` street furniture is not drawn at all. Checked each
/// late step against the main camera; a tile's lists are fixed when the city is built.
class CityLod : public platform::Component {
 public:
  struct Tile {
    platform::Vec3 center{0.0f};
    float radius = 0.0f;                                       // half the tile's diagonal in the ground plane
    platform::Ref<platform::Renderer> detail;                  // textured buildings
    platform::Ref<platform::Renderer> simple;                  // the box version
    std::vector<platform::Ref<platform::Renderer>> furniture;  // lamps, markings: near only
    int level = -1;                                            // 0 detail, 1 simple, 2 simple without furniture
  };

  float detailDistance = 260.0f;  // m from the camera to the tile's edge
  float furnitureDistance = 420.0f;
  std::vector<Tile> tiles;

  void LateUpdate() override;
  /// Applies the levels for a camera at `eye` (the late step's work, callable from tests).
  void Apply(const platform::Vec3& eye);
};
