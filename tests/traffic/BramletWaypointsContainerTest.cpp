/*
 * Lays out small road networks, links them through the fixture's Build and checks which lane ends
 * join, which roads count as dead ends and where lane nodes lie. Side 1 runs in waypoint order and
 * side 0 against it, so most expectations come in mirrored pairs. Links are worked out from
 * positions and settings at the time of the build, so a test changes those beforehand and reads
 * the results after. The last tests use a road without Build, for its waypoint orientation, its
 * entry slots and its own refresh.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "tests/traffic/TrafficTestWorld.h"

using namespace platform;
using namespace Bramlet;

namespace {

// Compares object identity, not names. `side` is the lane being left, and an empty reference in
// the list matches nothing.
bool Links(const BramletWaypointsContainer& from, int side, const BramletWaypointsContainer& to) {
  for (const auto& w : from.NextWaysOf(side))
    if (w.get() == &to) return true;
  return false;
}

// The tolerance applies to each axis by itself, 0.1 mm at this scale.
void ExpectNear(const Vec3& a, const Vec3& b, const char* why) {
  EXPECT_NEAR(a.x, b.x, 1e-4f) << why;
  EXPECT_NEAR(a.y, b.y, 1e-4f) << why;
  EXPECT_NEAR(a.z, b.z, 1e-4f) << why;
}

}  // namespace

// Two two-way roads in line along +z; the second starts `gap` metres after the first ends, so every
// lane end of one is `gap` from a lane start of the other.
struct GapCase {
  // Metres between the facing ends, measured along z.
  float gap;
  // Whether each road stores the other as the plain continuation of its lane.
  bool direct;
  // Whether the roads are linked only as a junction choice. Both flags false means no link at all.
  bool junction;
  const char* why;
};

class GapLinks : public TrafficWorld, public ::testing::WithParamInterface<GapCase> {};

TEST_P(GapLinks, LaneEndsLinkByDistance) {
  const GapCase c = GetParam();
  auto& a = Road("A", {Vec3(0, 0, 0), Vec3(0, 0, 40)});
  // With a gap of 2.99, A's side 1 ends at (2, 0, 40) and B's begins at (2, 0, 42.99). Side 0 runs
  // the other way, from (-2, 0, 42.99) on B to (-2, 0, 40) on A.
  auto& b = Road("B", {Vec3(0, 0, 40 + c.gap), Vec3(0, 0, 80 + c.gap)});
  Build();
  // The index is the side by which traffic leaves: northbound leaves A on side 1, southbound
  // leaves B on side 0.
  EXPECT_EQ(a.directConnectSide[1].get() == &b, c.direct) << c.why;
  EXPECT_EQ(b.directConnectSide[0].get() == &a, c.direct) << c.why;
  // A direct continuation is also listed among the next ways, so either flag means a link is
  // expected.
  EXPECT_EQ(Links(a, 1, b), c.direct || c.junction) << c.why;
  EXPECT_EQ(Links(b, 0, a), c.direct || c.junction) << c.why;
  EXPECT_TRUE(a.bloked) << "two-way: its southbound lane runs off the map, so the road is a dead end";
}

// The cases stand on both sides of each limit: under 3 m is direct, from 3 m up to but not
// including 30 m is a junction link, and 30 m is nothing.
INSTANTIATE_TEST_SUITE_P(Distances, GapLinks,
                         ::testing::Values(GapCase{0.0f, true, false, "touching pieces are one lane"},
                                           GapCase{2.99f, true, false, "just under 3 m is a plain continuation"},
                                           GapCase{3.0f, false, true, "3 m is a junction link, not a continuation"},
                                           GapCase{29.9f, false, true, "inside the junction reach"},
                                           GapCase{30.0f, false, false, "limitNodeDistance itself is out of reach"}));

TEST_F(TrafficWorld, FourWayJunctionOffersStraightLeftAndRight) {
  // From S's end at (2, 0, -8) the candidates start at (2, 0, 8) on N, (8, 0, -2) on E and (-8, 0,
  // 2) on W: 16 m, about 8.5 m and about 14.1 m away, all within the junction reach.
  auto& s = Road("S", {Vec3(0, 0, -100), Vec3(0, 0, -8)});
  auto& n = Road("N", {Vec3(0, 0, 8), Vec3(0, 0, 100)});
  auto& e = Road("E", {Vec3(8, 0, 0), Vec3(100, 0, 0)});
  auto& w = Road("W", {Vec3(-100, 0, 0), Vec3(-8, 0, 0)});
  Build();
  // Northbound on S (side 1) ends at (2, 0, -8).
  ASSERT_EQ(s.nextWay1.size(), 3u);
  EXPECT_TRUE(Links(s, 1, n) && Links(s, 1, e) && Links(s, 1, w));
  for (size_t i = 0; i < s.nextWay1.size(); ++i) {
    const BramletWaypointsContainer* to = s.nextWay1[i].get();
    // Straight on and right leave along side 1, the left turn onto W's westbound side 0.
    EXPECT_EQ(s.nextWaySide1[i], to == &w ? 0 : 1) << to->gameObject().name;
  }
  EXPECT_TRUE(s.nextWay0.empty()) << "S's southbound lane ends at the map edge";
  EXPECT_TRUE(s.bloked);
  // Distance alone would allow this: S's own southbound lane starts at (-2, 0, -8), only 4 m from
  // where the northbound one ends.
  EXPECT_FALSE(Links(s, 1, s)) << "never to itself";
}

TEST_F(TrafficWorld, OneWaySingleLineRunsOnTheCentreLine) {
  auto& a = Road("A", {Vec3(0, 0, 0), Vec3(0, 0, 40)}, /*oneway*/ true);
  auto& b = Road("B", {Vec3(0, 0, 41), Vec3(0, 0, 80)}, /*oneway*/ true);
  Build();
  const WpData& t = *system->wpData;
  // Two roads give four entries, two to a road. A side that is not used keeps its entry and is
  // marked inactive, so indices stay regular.
  ASSERT_EQ(t.size(), 4u);
  EXPECT_FALSE(t.tsActive[0]) << "no side 0 on a single-line one-way road";
  EXPECT_TRUE(t.tsActive[1]);
  EXPECT_EQ(a.widthToUse, 0.0f);
  ExpectNear(a.Node(1, 1, 0.0f), Vec3(0, 0, 40), "on the centre line");
  EXPECT_TRUE(Links(a, 1, b));
  EXPECT_FALSE(a.bloked);
  EXPECT_TRUE(b.bloked) << "one-way: bloked when neither side has a continuation";
}

TEST_F(TrafficWorld, OneWayTwoLaneWithOneDeadLaneIsNotBloked) {
  auto& a = Road("A", {Vec3(0, 0, 0), Vec3(0, 0, 40)}, true, true);
  auto& b = Road("B", {Vec3(0, 0, 41), Vec3(0, 0, 80)}, true, true);
  Build();
  // The contrast is the two-way road in GapLinks, where a single side without a continuation
  // already marks the road.
  EXPECT_FALSE(a.nextWay1.empty());
  EXPECT_FALSE(a.bloked) << "one-way: one lane with a continuation is enough";
  (void)b;
}

struct NoConnectCase {
  bool aListsB, bListsA;
  const char* why;
};
class DoNotConnect : public TrafficWorld, public ::testing::WithParamInterface<NoConnectCase> {};

TEST_P(DoNotConnect, NeverLinkedEitherWay) {
  const auto c = GetParam();
  auto& a = Road("A", {Vec3(0, 0, 0), Vec3(0, 0, 40)});
  // Only 1 m from A's end, so without the lists this would be a direct continuation.
  auto& b = Road("B", {Vec3(0, 0, 41), Vec3(0, 0, 80)});
  auto& j = Road("J", {Vec3(0, 0, 50), Vec3(30, 0, 50)});  // keeps something to link to
  // The lists are filled before Build because the links are made there. An entry on one road alone
  // must block both directions.
  if (c.aListsB) a.doNotConnectTo.emplace_back(&b);
  if (c.bListsA) b.doNotConnectTo.emplace_back(&a);
  Build();
  EXPECT_FALSE(Links(a, 1, b)) << c.why;
  EXPECT_FALSE(Links(b, 0, a)) << c.why;
  EXPECT_FALSE(a.directConnectSide[1]) << c.why;
  (void)j;
}

INSTANTIATE_TEST_SUITE_P(Lists, DoNotConnect,
                         ::testing::Values(NoConnectCase{true, false, "listed by the feeding road only"},
                                           NoConnectCase{false, true, "listed by the fed road only"},
                                           NoConnectCase{true, true, "listed by both"}));

TEST_F(TrafficWorld, LaneQueriesFollowSideAndHand) {
  auto& r = Road("R", {Vec3(0, 0, 0), Vec3(0, 0, 20), Vec3(0, 0, 40)});
  Build();
  // Node indices count along travel, not along the waypoint list, so index 0 of side 0 is the last
  // waypoint.
  ExpectNear(r.Node(1, 0, 0.0f), Vec3(2, 0, 0), "side 1 starts at the first waypoint, 2 m right");
  ExpectNear(r.Node(0, 0, 0.0f), Vec3(-2, 0, 40), "side 0 starts at the last waypoint, 2 m left");
  ExpectNear(r.Node(1, 0, 3.0f), Vec3(2, 0, -3), "a careful entry is pulled back against travel");
  ExpectNear(r.Node(0, 0, 3.0f), Vec3(-2, 0, 43), "side 0 pulled back along +z");
  // The distance is added in the direction of travel from the middle waypoint: 20 + 7 = 27 on side
  // 1, 20 - 7 = 13 on side 0.
  ExpectNear(r.AvanceNode(1, 1, 7.0f), Vec3(2, 0, 27), "moved on along travel");
  ExpectNear(r.AvanceNode(0, 1, 7.0f), Vec3(-2, 0, 13), "side 0 travels -z");
  ExpectNear(r.NodeRotation(0, 0) * kForward, Vec3(0, 0, -1), "side 0 looks back along the road");
  // Three waypoints give 2: this is the index of the last node, not the number of nodes.
  EXPECT_EQ(r.GetTotalNodes(), 2);

  // Changes the hand on roads already built. The lanes swap sides of the road, but each side keeps
  // its direction of travel.
  system->DeffineDirection(1);
  ExpectNear(r.Node(1, 0, 0.0f), Vec3(-2, 0, 0), "left-hand traffic: side 1 keeps left");
  ExpectNear(r.Node(0, 0, 0.0f), Vec3(2, 0, 40), "and side 0 too");
  EXPECT_EQ(r.rightHand, 1);
}

TEST_F(TrafficWorld, GetWaypointsWithOneChildOrientsNothing) {
  auto& r = Road("R", {Vec3(0, 0, 0)});
  const Quat q = Euler(0, 30, 0);
  r.transform().GetChild(0)->SetRotation(q);
  r.GetWaypoints();
  // The lone waypoint is still collected. It has no neighbour to give a direction, so its rotation
  // must survive.
  ASSERT_EQ(r.waypoints.size(), 1u);
  EXPECT_LT(Angle(r.transform().GetChild(0)->rotation(), q), 1e-3f);
}

TEST_F(TrafficWorld, GetWaypointsOrientsAlongTheRoad) {
  auto& r = Road("R", {Vec3(0, 0, 0), Vec3(10, 0, 10), Vec3(20, 0, 10)});
  r.GetWaypoints();
  // The expected direction, about (0.89, 0, 0.45), is that of neither adjoining segment but of the
  // line from the first waypoint to the third.
  ExpectNear(r.waypoints[1]->forward(), Normalized(Vec3(20, 0, 10)), "middle faces from previous to next");
  ExpectNear(r.waypoints[2]->forward(), Vec3(1, 0, 0), "last faces along the last segment");
}

TEST_F(TrafficWorld, NodeZeroSlotsForceAndRefuse) {
  auto& r = Road("R", {Vec3(0, 0, 0), Vec3(0, 0, 40)});
  Transform& a = world.CreateObject("carA")->transform();
  Transform& b = world.CreateObject("carB")->transform();
  Transform& way = world.CreateObject("way")->transform();
  // Each side has one entry slot holding a way and a car. Without force it is first come, first
  // served, and only the holder can release it.
  EXPECT_TRUE(r.SetNodeZero(1, &way, &a, false)) << "an empty slot is taken";
  EXPECT_FALSE(r.SetNodeZero(1, &way, &b, false)) << "a held slot is refused";
  EXPECT_EQ(r.GetNodeZeroCar(1), &a);
  EXPECT_EQ(r.GetNodeZeroCar(7), &a) << "any non-zero side is side 1";
  EXPECT_EQ(r.GetNodeZeroCar(0), nullptr) << "sides have separate slots";
  EXPECT_TRUE(r.SetNodeZero(1, nullptr, &b, true)) << "force replaces the holder";
  // Forcing replaces the whole entry: the null way passed with carB overwrites the earlier one.
  EXPECT_EQ(r.GetNodeZeroWay(1), nullptr);
  EXPECT_FALSE(r.UnSetNodeZero(1, &a, false)) << "a non-holder cannot release";
  EXPECT_EQ(r.GetNodeZeroCar(1), &b);
  EXPECT_TRUE(r.UnSetNodeZero(1, &a, true)) << "force clears whoever holds it";
  EXPECT_TRUE(r.SetNodeZero(0, &way, &a, false));
  // The object goes at once, not at the end of a frame, so the next line already sees the slot
  // without its holder.
  world.DestroyImmediate(&a.gameObject());
  EXPECT_EQ(r.GetNodeZeroCar(0), nullptr) << "a destroyed holder leaves the slot looking empty";
  EXPECT_TRUE(r.SetNodeZero(0, &way, &b, false));
}

TEST_F(TrafficWorld, RefreshAllWayPointsIsThrottledAndNeedsATrafficSystem) {
  auto& a = Road("A", {Vec3(0, 0, 0), Vec3(0, 0, 40)});
  {
    LogCapture log;
    // Lets more than the 0.2 s throttle pass, so the call below does try to refresh and reports
    // the error.
    Run(0.3f);
    a.RefreshAllWayPoints();
    ASSERT_FALSE(log.entries().empty());
    EXPECT_EQ(log.entries().back().level, LogLevel::Error) << "no traffic system in the scene";
  }
  System(nullptr);
  // Set before the object is activated, since start-up reads it then.
  system->maxVehiclesWithPlayer = 0;  // its own start-up stops at once and builds nothing
  system->gameObject().SetActive(true);
  auto& b = Road("B", {Vec3(0, 0, 41), Vec3(0, 0, 80)});
  a.RefreshAllWayPoints();
  // The attempt that ended in the error still counts for the throttle, though a traffic system now
  // exists.
  EXPECT_TRUE(a.nextWay1.empty()) << "within 0.2 s of the last refresh nothing happens";
  Run(0.25f);
  a.RefreshAllWayPoints();
  EXPECT_TRUE(Links(a, 1, b)) << "the refresh found the traffic system and rebuilt";
  EXPECT_EQ(a.trafficSystem.get(), system);
}
