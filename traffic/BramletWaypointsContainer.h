#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/Transform.h"
#include "traffic/WpData.h"

namespace Bramlet {

class TrafficSystem;
class TrafficCar;

/// One road piece with up to two directed lanes ("sides") laid along its child waypoints: side 1 runs in
/// waypoint order, side 0 against it. The traffic system links lane ends to the lanes they continue
/// into; traffic cars ask for lane points and book the lane entries ("node zero") at junctions.
class BramletWaypointsContainer : public platform::Component {
 public:
  platform::Ref<TrafficSystem> trafficSystem;  // owner of the network; found by RefreshAllWayPoints when unset
  bool oneway = false;                         // one-way road
  bool doubleLine = false;                     // one-way road with two lanes side by side
  float width = 2.0f;                          // m, lateral lane offset from the centre line (absolute value used)
  std::vector<platform::Ref<BramletWaypointsContainer>> doNotConnectTo;  // never linked to or from these
  float limitNodeDistance = 30.0f;  // m, junction links reach up to (not including) this distance
  float widthToUse = 2.0f;          // m, signed lateral offset in use
  std::vector<platform::Ref<platform::Transform>> waypoints;                 // in hierarchy order
  std::vector<platform::Ref<BramletWaypointsContainer>> nextWay0, nextWay1;  // continuations of side 0 / side 1
  std::vector<int> nextWaySide0, nextWaySide1;  // side taken on each continuation (parallel arrays)
  int rightHand = 0;                            // hand value: 0 keep right, 1 keep left, 2 left + alternative lights
  bool bloked = false;                          // dead end: no spawning; spread by cars that meet it
  platform::Ref<platform::Transform> nodeZeroCar0, nodeZeroCar1;  // holder of the entry reservation per side
  platform::Ref<platform::Transform> nodeZeroWay0, nodeZeroWay1;  // road each holder came from
  std::array<platform::Ref<BramletWaypointsContainer>, 2> directConnectSide;  // plain continuation per side
  platform::Vec3 nodeBegin{0.0f}, nodeEnd{0.0f};                              // authoring only
  std::shared_ptr<WpData> wpData;                                             // shared lane-start table
  platform::Vec3 oldPosition{0.0f};                                           // authoring only
  float _timer = 0.0f;  // s, game time of the last RefreshAllWayPoints

  // ---- lane queries (per step: read at most two waypoints) ----
  /// Lane point of node idx; nodeSteerCarefully > 0 pulls node 0 back against travel by that many metres.
  platform::Vec3 Node(int side, int idx, float nodeSteerCarefully) const;
  /// Lane point of node idx moved mts metres on in the direction of travel.
  platform::Vec3 AvanceNode(int side, int idx, float mts) const;
  /// Looks from node idx towards the next node in the direction of travel (raw waypoints).
  platform::Quat NodeRotation(int side, int idx) const;
  int GetTotalNodes() const { return static_cast<int>(waypoints.size()) - 1; }
  int waypointCount() const { return static_cast<int>(wpPos_.size()); }

  // ---- network build ----
  /// Collects every transform below this object (depth first) as waypoints and orients them.
  void GetWaypoints();
  void WaypointsSetAngle();
  void ResetWay();
  void InvertNodesDirection(int hand_Right);
  bool TestDoNotConnectTo(const BramletWaypointsContainer* t) const;
  static float GetAngulo180(const platform::Transform& origem, const platform::Vec3& target);
  void NextWaysCloseOnly();
  void NextWays();
  /// Rebuilds the whole network through the traffic system, at most every 0.2 s.
  void RefreshAllWayPoints();

  // ---- entry reservation (node zero), one slot per side ----
  platform::Transform* GetNodeZeroCar(int side) const;
  platform::Transform* GetNodeZeroWay(int side) const;
  /// The holder's myOldWay; only meaningful while the slot is held.
  platform::Transform* GetNodeZeroOldWay(int side) const;
  bool SetNodeZero(int side, platform::Transform* nodeWay, platform::Transform* nodeCar, bool force);
  bool UnSetNodeZero(int side, platform::Transform* carTransform, bool force);
  bool BookNodeZero(TrafficCar& trafficCar);

  /// A one-way road with a single lane on the centre line.
  bool OnewaySingleLine() const { return oneway && !doubleLine; }
  /// Continuations of a lane end: side 1's lists for side 1 and for every lane of a single-line
  /// one-way road (its only lane), side 0's otherwise.
  const std::vector<platform::Ref<BramletWaypointsContainer>>& NextWaysOf(int side) const {
    return side != 0 || OnewaySingleLine() ? nextWay1 : nextWay0;
  }
  const std::vector<int>& NextSidesOf(int side) const {
    return side != 0 || OnewaySingleLine() ? nextWaySide1 : nextWaySide0;
  }

 private:
  /// Waypoint k's world position and unit axes, cached by GetWaypoints (roads do not move).
  std::vector<platform::Vec3> wpPos_, wpFwd_, wpRight_;
  void CacheWaypointPoses();
  void LinkCandidates(int side, std::vector<platform::Ref<BramletWaypointsContainer>>& ways, std::vector<int>& sides);
};

}  // namespace Bramlet
