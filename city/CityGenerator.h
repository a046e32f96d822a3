#pragma once

#include <memory>
#include <string>

#include "city/CityMaterials.h"
#include "city/CityPlan.h"
#include "platform/scene/Component.h"

namespace platform {
class GameObject;
}

/// Builds the city under its own object when it wakes: road pieces with lane waypoints, junctions
/// with traffic lights, blocks with buildings, parks, lamps and trees, merged into a few meshes per
/// 64 m tile (one block and its streets), with static colliders. Also moves the scene's
/// "City_Spawn" onto a lane before that spawns the player's car.
class CityGenerator : public platform::Component {
 public:
  /// Resource path of the layout asset.
  std::string layout = "City/CityLayout";
  /// Overrides the layout's seed when not negative.
  int seed = -1;

  // ---- read-outs after Awake ----
  int roads = 0;
  int lanes = 0;
  int junctions = 0;
  int trafficLights = 0;  // lit junctions (one assembly per traffic hand each)
  int buildings = 0;
  float generationMs = 0.0f;  // plan and scene objects, milliseconds
  bool built = false;

  void Awake() override;
  void Start() override;

  const CityPlan& plan() const { return plan_; }

  /// Edge length of a merge tile, metres.
  static constexpr float kTileSize = 64.0f;

 private:
  CityPlan plan_;
  CityMaterials materials_;
};
