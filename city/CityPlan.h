#pragma once

#include <string>
#include <vector>

#include "city/CityLayout.h"
#include "platform/core/Bounds.h"
#include "platform/core/Math.h"

/// What a junction node is, by the number of roads that meet there.
enum class CityNodeKind { DeadEnd, Curve, T, Cross };
/// How traffic takes turns at a junction.
enum class CityJunctionControl { None, Lights, GiveWay };

/// A meeting point of streets.
struct CityNode {
  platform::Vec3 position{0.0f};
  std::vector<platform::Vec3> arms;  // unit directions of the streets leaving it
  CityNodeKind kind = CityNodeKind::DeadEnd;
  CityJunctionControl control = CityJunctionControl::None;
  int minorArm = -1;  // give-way junctions: the arm whose traffic yields (index into arms)
  int district = 0;
};

/// One road piece: the centre line as waypoints in driving order of side 1.
struct CityRoad {
  std::vector<platform::Vec3> waypoints;
  /// Centre line sampled finely for the surface (curves have more points than waypoints).
  std::vector<platform::Vec3> surface;
  bool curve = false;
  bool oneway = false;
  bool doubleLine = false;
  bool deadEnd = false;  // a lane of it stops without continuation on purpose
  int startNode = -1;    // the junction at waypoint 0 (-1 when it joins another piece directly)
  int endNode = -1;      // the junction at the last waypoint
  int district = 0;
  float Length() const;
};

/// A city block: a raised pavement slab with buildings or a park on it.
struct CityBlock {
  std::vector<platform::Vec3> outline;  // convex, kerb line, at ground height
  platform::Vec3 min{0.0f}, max{0.0f};  // building area (inside the pavement)
  bool park = false;
  int district = 0;
  /// Curved corners: building corners must stay within `cornerLimit` of these centres.
  std::vector<platform::Vec3> cornerCentres;
  float cornerLimit = 0.0f;
};

/// Facade styles; each has its own window pattern.
enum class CityBuildingStyle { Office = 0, Residential = 1, Shops = 2 };
constexpr int kCityBuildingStyles = 3;

struct CityBuilding {
  platform::Vec3 base{0.0f};  // centre of the footprint at ground level
  platform::Vec3 size{0.0f};  // width (x), height, depth (z)
  CityBuildingStyle style = CityBuildingStyle::Residential;
  platform::Color color = platform::Color::White();
  bool rooftop = false;  // a plant room on the roof
  int block = -1;
};

struct CityLamp {
  platform::Vec3 position{0.0f};  // foot of the pole
  platform::Vec3 facing{0.0f};    // horizontal, towards the road
};

struct CityTree {
  platform::Vec3 position{0.0f};
  float height = 6.0f;
};

/// A pavement piece outside the blocks (district borders, corners of the joining road).
struct CityPavement {
  std::vector<platform::Vec3> outline;  // convex
};

/// The whole generated city as plain data: streets, junctions, blocks and what stands on them.
/// Built from a layout alone (no scene), so tests and tools read it directly.
struct CityPlan {
  CityLayout layout;
  std::vector<CityNode> nodes;
  std::vector<CityRoad> roads;
  std::vector<CityBlock> blocks;
  std::vector<CityBuilding> buildings;
  std::vector<CityLamp> lamps;
  std::vector<CityTree> trees;
  std::vector<CityPavement> pavements;
  platform::Vec3 spawnPosition{0.0f};
  platform::Vec3 spawnForward{0, 0, 1};
  int spawnRoad = -1;
  platform::Vec3 downtown{0.0f};  // centre of the main district
  platform::Bounds bounds;        // everything built, ground level to the tallest roof

  /// Lays out the city for `layout` (already validated).
  static CityPlan Build(const CityLayout& layout);

  int JunctionCount() const;  // nodes where three or more streets meet
  int LitJunctionCount() const;
  int LaneCount() const;
  /// True when the point (ground plane) lies on a carriageway: a road piece or a junction box.
  bool OnRoad(const platform::Vec3& p) const;
  /// True when the point lies on a block slab or a building footprint (kerb or wall ahead).
  bool InBlock(const platform::Vec3& p) const;
  bool InBuilding(const platform::Vec3& p) const;
};
