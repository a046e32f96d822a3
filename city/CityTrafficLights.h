#pragma once

#include "city/CityMaterials.h"
#include "city/CityPlan.h"

namespace platform {
class GameObject;
class Transform;
class World;
}  // namespace platform

/// The parts of the city the traffic system reads: lane containers on the road pieces and, at lit
/// junctions, one traffic-light assembly per traffic hand with its heads, lamps and stop volumes.
class CityTrafficLights {
 public:
  /// Builds every lit junction's assemblies under `root`; returns how many junctions have lights.
  static int Build(platform::World& world, platform::Transform& root, const CityPlan& plan,
                   const CityMaterials& materials);
  /// Gives a road piece's object (its waypoints already children) what traffic needs.
  static void AttachRoad(platform::GameObject& road, const CityRoad& r, const CityLayout& layout);

  /// Heads by the arm they face: north (+z), south, east (+x), west.
  static const char* HeadName(const platform::Vec3& arm);
};
