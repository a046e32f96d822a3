#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Object.h"

namespace Bramlet {

class BramletWaypointsContainer;

/// The lane-start table shared by every road: entry 2i is side 0 of road i, 2i+1 its side 1.
/// Parallel arrays, rebuilt by TrafficSystem::GetWpData on each network build.
struct WpData {
  std::vector<bool> tsActive;                                      // the lane exists
  std::vector<platform::Vec3> tf01;                                // the lane's first node, world
  std::vector<platform::Ref<BramletWaypointsContainer>> tsParent;  // the road
  std::vector<bool> tsOneway;                                      // the road's oneway
  std::vector<bool> tsOnewayDoubleLine;                            // oneway and doubleLine both set
  std::vector<int> tsSide;                                         // 0 or 1

  void Resize(size_t n) {
    tsActive.assign(n, false);
    tf01.assign(n, platform::Vec3(0.0f));
    tsParent.assign(n, platform::Ref<BramletWaypointsContainer>());
    tsOneway.assign(n, false);
    tsOnewayDoubleLine.assign(n, false);
    tsSide.assign(n, 0);
  }
  size_t size() const { return tsActive.size(); }
};

}  // namespace Bramlet
