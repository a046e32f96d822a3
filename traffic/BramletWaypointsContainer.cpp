/*
 * Holds a road as a row of waypoints, answers where its lanes run, links their ends to nearby
 * lanes, and lends each side's entry slot to one car at a time. GetWaypoints fills the pose cache
 * that the lane queries and the linking read. For a rebuild, ResetWay clears the old joins,
 * NextWaysCloseOnly makes the direct ones, and NextWays then looks for turns on the sides left
 * over. NextWays also reads the direct joins of other roads, so those have to be in place before
 * it runs.
 */
#include "traffic/BramletWaypointsContainer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "traffic/TrafficCar.h"
#include "traffic/TrafficSystem.h"

using namespace platform;

namespace Bramlet {

namespace {

// Depth first, each child before its own children, so the hierarchy order becomes the order of
// nodes along the road.
void CollectBelow(const Transform& t, std::vector<Ref<Transform>>& out) {
  for (Transform* c : t.children()) {
    out.emplace_back(c);
    CollectBelow(*c, out);
  }
}

}  // namespace

// ------------------------------------------------------------------ lane queries

Vec3 BramletWaypointsContainer::Node(int side, int idx, float nodeSteerCarefully) const {
  // Index 0 is where a lane starts, whichever way it runs: on a two-way road of five waypoints,
  // side 1 starts at waypoint 0 and side 0 at waypoint 4. On a one-way road rightHand picks the
  // direction for both sides.
  const int n = waypointCount();
  if (n == 0) return transform().position();
  // Out-of-range nodes read the nearest end rather than past the array.
  auto at = [n](int k) { return std::clamp(k, 0, n - 1); };
  if (oneway) {
    const int k = at(rightHand == 0 ? idx : n - 1 - idx);
    Vec3 p = wpPos_[k];
    if (doubleLine) p += wpRight_[k] * (side != 0 ? widthToUse : -widthToUse);
    return p;
  }
  const int k = at(side != 0 ? idx : n - 1 - idx);
  Vec3 p = wpPos_[k];
  // Pulls the entry back against the direction of travel. Side 0 drives against the waypoint's
  // forward axis, so its sign is opposite.
  if (nodeSteerCarefully > 0.0f && idx == 0) p += wpFwd_[k] * (side != 0 ? -nodeSteerCarefully : nodeSteerCarefully);
  return p + wpRight_[k] * (side != 0 ? widthToUse : -widthToUse);
}

Vec3 BramletWaypointsContainer::AvanceNode(int side, int idx, float mts) const {
  const int n = waypointCount();
  if (n == 0) return transform().position();
  const float s = (side == 0 && doubleLine) ? -widthToUse : widthToUse;
  const bool reverse = oneway ? rightHand != 0 : side == 0;
  if (reverse) {
    const int k = std::clamp(n - 1 - idx, 0, n - 1);
    return wpPos_[k] - wpFwd_[k] * mts - wpRight_[k] * s;
  }
  const int k = std::clamp(idx, 0, n - 1);
  return wpPos_[k] + wpFwd_[k] * mts + wpRight_[k] * s;
}

Quat BramletWaypointsContainer::NodeRotation(int side, int idx) const {
  const int n = waypointCount();
  if (n < 2) return n == 1 ? LookRotation(wpFwd_[0]) : IdentityQuat();
  const bool inOrder = oneway ? rightHand == 0 : side != 0;
  if (inOrder) {
    // Faces along the segment leaving the node. The last node has none, so the clamp reuses the
    // one arriving there: with five waypoints, index 4 takes the segment from 3 to 4.
    const int k = std::clamp(idx, 0, n - 2);
    return LookRotation(wpPos_[k + 1] - wpPos_[k]);
  }
  const int k = std::clamp(n - 1 - idx, 1, n - 1);
  return LookRotation(wpPos_[k - 1] - wpPos_[k]);
}

// ------------------------------------------------------------------ network build

void BramletWaypointsContainer::GetWaypoints() {
  waypoints.clear();
  CollectBelow(transform(), waypoints);
  // Rotations come first because the cache copies each waypoint's forward and right axes. The lane
  // queries read that cache, so moving a waypoint later has no effect on them until the poses are
  // cached again.
  WaypointsSetAngle();
  CacheWaypointPoses();
}

// Inner waypoints face along the line between their neighbours, end ones along their single
// segment. For points (0,0,0), (10,0,0), (10,0,10) the middle one looks along (10,0,10), halfway
// through the bend. Coinciding points give no direction, so that rotation is left alone.
void BramletWaypointsContainer::WaypointsSetAngle() {
  const size_t n = waypoints.size();
  if (n < 2) return;
  auto pos = [this](size_t i) { return waypoints[i] ? waypoints[i]->position() : Vec3(0.0f); };
  for (size_t i = 0; i < n; ++i) {
    Transform* w = waypoints[i].get();
    if (!w) continue;
    Vec3 dir = i == 0 ? pos(1) - pos(0) : i + 1 == n ? pos(n - 1) - pos(n - 2) : pos(i + 1) - pos(i - 1);
    if (SqrMagnitude(dir) > 1e-12f) w->SetRotation(LookRotation(dir, kUp));
  }
}

void BramletWaypointsContainer::CacheWaypointPoses() {
  const size_t n = waypoints.size();
  wpPos_.resize(n);
  wpFwd_.resize(n);
  wpRight_.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const Transform* w = waypoints[i].get();
    wpPos_[i] = w ? w->position() : Vec3(0.0f);
    wpFwd_[i] = w ? w->forward() : kForward;
    wpRight_[i] = w ? w->right() : kRight;
  }
}

void BramletWaypointsContainer::ResetWay() {
  nextWay0.clear();
  nextWay1.clear();
  // Both linking steps skip a side that has a direct join, so a stale one would block relinking.
  directConnectSide[0] = nullptr;
  directConnectSide[1] = nullptr;
  width = std::fabs(width);
}

void BramletWaypointsContainer::InvertNodesDirection(int hand_Right) {
  rightHand = hand_Right;
  widthToUse = hand_Right == 0 ? std::fabs(width) : -std::fabs(width);
}

bool BramletWaypointsContainer::TestDoNotConnectTo(const BramletWaypointsContainer* t) const {
  if (!t) return false;
  for (const auto& r : doNotConnectTo)
    if (r.get() == t) return true;
  return false;
}

float BramletWaypointsContainer::GetAngulo180(const Transform& origem, const Vec3& target) {
  const Vec3 f = origem.forward();
  const Vec3 v = target - origem.position();
  if (Magnitude(f) * Magnitude(v) < 1e-15f) return 0.0f;
  return Angle(f, v);
}

void BramletWaypointsContainer::NextWaysCloseOnly() {
  if (!wpData) return;
  const WpData& t = *wpData;
  const int n = waypointCount();
  for (int side = 1; side >= 0; --side) {
    if (side == 0 && OnewaySingleLine()) break;
    if (directConnectSide[side]) continue;
    const Vec3 end = Node(side, n - 1, 0.0f);
    // The first fitting lane start nearer than 3 units wins. LinkCandidates takes over at exactly
    // 3, so a given lane start is in reach of just one of the two steps.
    for (size_t j = 0; j < t.size(); ++j) {
      BramletWaypointsContainer* other = t.tsParent[j].get();
      if (!t.tsActive[j] || !other || Distance(end, t.tf01[j]) >= 3.0f) continue;
      if (TestDoNotConnectTo(other) || other->TestDoNotConnectTo(this)) continue;
      // Only lanes of the same kind join into one continuous lane.
      if (t.tsOneway[j] != oneway || t.tsOnewayDoubleLine[j] != (oneway && doubleLine)) continue;
      if (other == this) continue;
      auto& ways = side == 0 ? nextWay0 : nextWay1;
      auto& sides = side == 0 ? nextWaySide0 : nextWaySide1;
      ways.assign(1, Ref<BramletWaypointsContainer>(other));
      sides.assign(1, t.tsSide[j]);
      directConnectSide[side] = other;
      // The road entered records the join as well, which lets LinkCandidates keep turning traffic
      // out of a single-line road that is already fed.
      if (oneway) other->directConnectSide[0] = this;
      break;
    }
  }
}

void BramletWaypointsContainer::LinkCandidates(int side, std::vector<Ref<BramletWaypointsContainer>>& ways,
                                               std::vector<int>& sides) {
  ways.clear();
  sides.clear();
  if (!wpData || wpData->size() < 2) return;
  const WpData& t = *wpData;
  const int n = waypointCount();
  const Vec3 end = Node(side, n - 1, 0.0f);
  // Where the opposite lane ends, which on a two-way road is the far end. A lane start 20 units
  // from end but 15 from end2 belongs to that far end and is refused below.
  const Vec3 end2 = Node(1 - side, n - 1, 0.0f);
  for (size_t j = 0; j < t.size(); ++j) {
    if (!t.tsActive[j]) continue;
    const float d = Distance(end, t.tf01[j]);
    if (d < 3.0f || d >= limitNodeDistance) continue;
    BramletWaypointsContainer* other = t.tsParent[j].get();
    if (!other) continue;
    const int os = t.tsSide[j];
    // A single-line one-way road is entered only where nothing already runs into it directly.
    if (other->OnewaySingleLine() && (os == 0 || other->directConnectSide[0])) continue;
    if (TestDoNotConnectTo(other) || other->TestDoNotConnectTo(this)) continue;
    // Lane os starts where lane 1 - os ends, so a direct join of that opposite lane means this end
    // of the road already continues into another.
    if (!other->oneway && other->directConnectSide[1 - os]) continue;
    if (other == this) continue;
    // The candidate lane must start at the near end of its road...
    if (!other->oneway && Distance(end, other->Node(1 - os, 0, 0.0f)) <= d) continue;
    // ...and lie at this end of ours.
    if (!oneway && Distance(end2, t.tf01[j]) <= d) continue;
    ways.emplace_back(other);
    sides.push_back(os);
  }
}

void BramletWaypointsContainer::NextWays() {
  for (int side = 1; side >= 0; --side) {
    if (side == 0 && OnewaySingleLine()) continue;
    if (directConnectSide[side]) continue;
    LinkCandidates(side, side == 0 ? nextWay0 : nextWay1, side == 0 ? nextWaySide0 : nextWaySide1);
  }
  widthToUse = OnewaySingleLine() ? 0.0f : (rightHand == 0 ? std::fabs(width) : -std::fabs(width));
  // Side 0 of a single-line one-way road gets no links here, so a one-way road counts as blocked
  // only with both lists empty. A two-way road is blocked as soon as either lane leads nowhere.
  bloked = oneway ? (nextWay0.empty() && nextWay1.empty()) : (nextWay0.empty() || nextWay1.empty());
}

void BramletWaypointsContainer::RefreshAllWayPoints() {
  const float now = Time::time();
  if (now - _timer < 0.2f) return;
  // Set before the lookup, so a failed attempt also waits out the 0.2 interval.
  _timer = now;
  if (!trafficSystem) trafficSystem = world().FindObjectOfType<TrafficSystem>();
  if (!trafficSystem) {
    Log::Error("There is no TrafficSystem in the scene to rebuild the roads");
    return;
  }
  trafficSystem->UpdateAllWayPoints();
}

// ------------------------------------------------------------------ node zero

Transform* BramletWaypointsContainer::GetNodeZeroCar(int side) const {
  return side == 0 ? nodeZeroCar0.get() : nodeZeroCar1.get();
}

Transform* BramletWaypointsContainer::GetNodeZeroWay(int side) const {
  return side == 0 ? nodeZeroWay0.get() : nodeZeroWay1.get();
}

Transform* BramletWaypointsContainer::GetNodeZeroOldWay(int side) const {
  Transform* holder = GetNodeZeroCar(side);
  if (!holder) return nullptr;
  // Asks the holder for its present myOldWay, which may differ from the way stored when the slot
  // was claimed.
  const TrafficCar* car = holder->gameObject().GetComponent<TrafficCar>();
  return car ? car->myOldWay.get() : nullptr;
}

bool BramletWaypointsContainer::SetNodeZero(int side, Transform* nodeWay, Transform* nodeCar, bool force) {
  auto& car = side == 0 ? nodeZeroCar0 : nodeZeroCar1;
  auto& way = side == 0 ? nodeZeroWay0 : nodeZeroWay1;
  // The result tells whether nodeCar holds the slot afterwards, so a car that already holds it
  // gets true; without force the stored way then stays as it was.
  if (!car || force) {
    car = nodeCar;
    way = nodeWay;
  }
  return car.get() == nodeCar;
}

bool BramletWaypointsContainer::UnSetNodeZero(int side, Transform* carTransform, bool force) {
  auto& car = side == 0 ? nodeZeroCar0 : nodeZeroCar1;
  auto& way = side == 0 ? nodeZeroWay0 : nodeZeroWay1;
  // Without force only the holder can clear the slot. True means the slot is now empty, including
  // when it already was.
  if ((car && car.get() == carTransform) || force) {
    car = nullptr;
    way = nullptr;
  }
  return !car;
}

bool BramletWaypointsContainer::BookNodeZero(TrafficCar& trafficCar) {
  const int side = trafficCar.sideAtual;
  Transform* car = &trafficCar.transform();
  if (SetNodeZero(side, trafficCar.myOldWay.get(), car, false)) return true;

  Transform* holder = GetNodeZeroCar(side);
  TrafficCar* holderCar = holder ? holder->gameObject().GetComponent<TrafficCar>() : nullptr;
  // A car that is not crossing oncoming traffic may take the slot from one still waiting inside the
  // junction for its careful turn, unless that car is right in front of it.
  const bool careful =
      side != 0 ? trafficCar.nodeSteerCarefully : (trafficCar.nodeSteerCarefully || trafficCar.nodeSteerCarefully2);
  if (!careful && holderCar && holderCar->Get_avanceNode() && holder != trafficCar.behind.get())
    SetNodeZero(side, trafficCar.myOldWay.get(), car, true);
  // Past this point a car can still be let in behind the holder without taking the slot, so a true
  // result does not prove ownership.
  if (GetNodeZeroCar(side) == car) return true;

  // A car from the same lane as the holder may follow it in.
  if (holderCar && GetNodeZeroWay(side) == trafficCar.myOldWay.get())
    return trafficCar.myOldSideAtual == holderCar->myOldSideAtual;
  return false;
}

}  // namespace Bramlet
