#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Scene.h"
#include "traffic/TrafficSystem.h"

// A hand-made street grid for the soak test and traffic_bench: junctions every 100 m, two-way roads
// with four waypoints a side between them, lights with "Stop" volumes at every junction of three or
// more arms, a block of building in every block, on a flat triangle-mesh ground.
struct TrafficGridOptions {
  int junctionsX = 7;
  int junctionsZ = 7;
  float spacing = 100.0f;  // m between junction centres
};

struct TrafficGrid {
  std::vector<Bramlet::BramletWaypointsContainer*> roads;
  int lights = 0;
  platform::Vec3 centre{0.0f};  // middle of the grid, on the ground
  // The corner of the block at the grid's middle junction: off the lanes, clear of buildings.
  platform::Vec3 parkingSpot{0.0f};
};

// Builds the grid (no traffic system).
TrafficGrid BuildTrafficGrid(platform::World& world, const TrafficGridOptions& options = {});

// The shipped traffic car templates.
std::vector<platform::GameObject*> TrafficTemplates(platform::World& world);

// Distance from `p` to the nearest lane of the built network, including the lane-to-lane connections
// across junctions (straight lines from a lane end to the start of each continuation). Set-up speed.
float DistanceToNetwork(const TrafficGrid& grid, const platform::Vec3& p);
