/*
 * These tests check where the traffic system puts its spawn points, when it fills them with cars
 * and how it applies the driving hand. The system object stays inactive, so loading happens when a
 * test calls it and not on the first frame. A first load builds the network, gathers the spawn
 * points and makes the first fill; later passes then follow stricter rules on distance and sight.
 * Settings such as the player and the maximum must be in place before that first load, because
 * they decide which path it takes.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "tests/traffic/TrafficTestWorld.h"
#include "traffic/TFShiftHand2.h"

using namespace platform;
using namespace Bramlet;

namespace {

// Counts cars in the scene, not the loaded template: tests with a sedan in the template list still
// expect 0 before anything is placed.
int CarCount(World& w) { return static_cast<int>(w.FindObjectsOfType<TrafficCar>().size()); }

}  // namespace

// The limit is tested from both sides: the segment of exactly 20 m must give no point and the one
// of 20.5 m must give one in each lane.
TEST_F(TrafficWorld, SpawnPointsHalfwayAlongSegmentsLongerThan20m) {
  // Segments of exactly 20 m and of 20.5 m, on both lanes.
  Ring(40.5f, {0.0f, 20.0f, 40.5f});
  TrafficSystem& ts = System(nullptr);
  ts.LoadCars(0);
  for (const auto& r : ts.roads()) EXPECT_FALSE(r->bloked) << r->gameObject().name << ": a ring has no dead end";
  int onWest = 0;
  for (const auto& p : ts.wpDataSpawn) {
    if (p.wayScript->gameObject().name != "West") continue;
    ++onWest;
    EXPECT_NEAR(p.locateZ, 10.25f, 1e-3f) << "half of the 20.5 m segment";
    // Side 1 counts nodes along the waypoints and the other side counts them from the far end.
    // With three waypoints, node 0 of the opposite lane is waypoint 2, so both lanes are converted
    // to the waypoint they leave from before comparing.
    const int wpFrom = p.side == 1 ? p.node : 2 - p.node;
    EXPECT_EQ(wpFrom, p.side == 1 ? 1 : 2) << "only on the long segment";
  }
  EXPECT_EQ(onWest, 2) << "one point per lane on the long segment, none on the 20 m one";
}

// The ring gives four roads of ten 40 m segments, and the west one is kept because its lanes run
// along a known x.
class Spawning : public TrafficWorld {
 protected:
  // A straight two-way road from z = 0 to 400 with waypoints every 40 m: spawn points at 20, 60, ...
  void SetUp() override {
    TrafficWorld::SetUp();
    Ring(400.0f, {0, 40, 80, 120, 160, 200, 240, 280, 320, 360, 400});
    road = world.Find("West")->GetComponent<BramletWaypointsContainer>();
    System();
  }
  // The player goes in before loading, since a null player selects the single pass that fills all
  // points.
  void Load(Transform* player) {
    system->player = player;
    system->LoadCars(0);
  }
  BramletWaypointsContainer* road = nullptr;
};

TEST_F(Spawning, FirstFillUsesPointsInSightLaterPassesDoNot) {
  GameObject& player = Player(Vec3(-6, 0.7f, 200));
  // With a maximum of one, the first fill must stop after a single car, which makes the count
  // exact.
  system->maxVehiclesWithPlayer = 1;
  system->around = 150.0f;
  Load(&player.transform());
  // The first fill ignores sight and the 80 m minimum: it placed one car within 150 m.
  ASSERT_EQ(CarCount(world), 1);
  EXPECT_FALSE(system->firstTime);
  TrafficCar* first = world.FindObjectOfType<TrafficCar>();
  EXPECT_LE(Distance(first->transform().position(), player.transform().position()), 150.0f);
  // The car is removed at once so that the later passes are counted from zero.
  world.DestroyImmediate(&first->gameObject());
  // Everything within 150 m is in plain sight on an open avenue: later passes place nothing.
  system->maxVehiclesWithPlayer = 10;
  system->LoadCars2();
  EXPECT_EQ(CarCount(world), 0) << "after the first fill, in-sight points are skipped";
  // Hide the avenue behind walls on both sides of the player: far points become usable.
  Block(Vec3(-6, 3, 200 - 81), Vec3(12, 6, 1), "Wall south");
  // The walls stand at z = 119 and 281, just past the 80 m minimum from the player at z = 200. The
  // spawn points between 80 m and 150 m away are at z = 60, 100, 300 and 340, all beyond a wall.
  Block(Vec3(-6, 3, 200 + 81), Vec3(12, 6, 1), "Wall north");
  // A frame passes with the walls in place before the next pass tests sight. The inactive traffic
  // system does not start during it.
  world.Frame(0.02f);
  system->LoadCars2();
  const auto cars = world.FindObjectsOfType<TrafficCar>();
  EXPECT_FALSE(cars.empty());
  for (TrafficCar* c : cars) {
    const float d = Distance(c->transform().position(), player.transform().position());
    EXPECT_GE(d, 80.0f) << "never closer than 80 m after the first fill";
    EXPECT_LE(d, 150.0f) << "never beyond around";
  }
}

// The container exists under its expected name before loading, so the system adopts it. Its
// children are plain objects without a TrafficCar: they raise nVehicles to 100 while CarCount
// stays 0 unless something is spawned.
TEST_F(Spawning, FullContainerPlacesNothing) {
  GameObject& player = Player(Vec3(-6, 0.7f, 200));
  GameObject* container = world.CreateObject("CarContainer");
  for (int i = 0; i < 100; ++i) world.CreateObject("parked", &container->transform());
  Load(&player.transform());
  EXPECT_EQ(CarCount(world), 0);
  EXPECT_EQ(system->nVehicles, 100);
  EXPECT_FALSE(system->firstTime) << "cars already in the scene are the first fill";
}

// 4 roads x 10 segments x 2 lanes gives 80 points and so 80 cars. A car placed at node 0 heads for
// node 1, hence the lower limit on currentNode.
TEST_F(Spawning, WithoutAPlayerOnePassFillsEveryPoint) {
  LogCapture log;
  Load(nullptr);
  EXPECT_TRUE(log.Contains("You have not set the player in the Traffic System", LogLevel::Warning));
  EXPECT_EQ(CarCount(world), static_cast<int>(system->wpDataSpawn.size()));
  EXPECT_EQ(system->wpDataSpawn.size(), 80u) << "four roads of 10 segments of 40 m, two lanes each";
  for (TrafficCar* c : world.FindObjectsOfType<TrafficCar>()) {
    EXPECT_EQ(c->transform().parent(), system->carContainer());
    EXPECT_GE(c->currentNode, 1);
  }
  system->LoadCars2();
  EXPECT_EQ(CarCount(world), 80) << "no later passes without a player";
}

TEST_F(Spawning, CarsTakeTheTemplatesAndLaneOfTheirPoint) {
  Load(nullptr);
  for (TrafficCar* c : world.FindObjectsOfType<TrafficCar>()) {
    EXPECT_EQ(c->gameObject().name, "TrafficCar_Sedan") << "a list of one template always gives that one";
    // Only the west road runs along x = 0, so the lane offset can be read straight from x there.
    if (c->atualWayScript.get() != road) continue;
    const Vec3 p = c->transform().position();
    EXPECT_NEAR(p.x, c->sideAtual == 1 ? 2.0f : -2.0f, 0.05f) << "placed on its lane";
  }
}

// Loading gives up before it gathers spawn points or creates the container, so neither may exist
// afterwards.
TEST_F(TrafficWorld, ZeroMaximumMeansNoTraffic) {
  Road("R", {Vec3(0, 0, 0), Vec3(0, 0, 100)});
  TrafficSystem& ts = System();
  ts.maxVehiclesWithPlayer = 0;
  LogCapture log;
  ts.LoadCars(0);
  EXPECT_TRUE(log.Contains("You need to set the maximum number of vehicles in the Traffic System", LogLevel::Error));
  EXPECT_TRUE(ts.wpDataSpawn.empty());
  EXPECT_EQ(world.Find("CarContainer"), nullptr);
}

// The hand is switched to 1 and back to 0. The right-hand lights start inactive, so finding them
// active at the end proves that the second call switched them on.
TEST_F(TrafficWorld, HandSwitchesMarksAndLightAssemblies) {
  Road("R", {Vec3(0, 0, 0), Vec3(0, 0, 100)});
  GameObject* mark = world.CreateObject("Road-Mark");
  GameObject* arrow = world.CreateObject("RoadMark", &mark->transform());
  GameObject* markRev = world.CreateObject("Road-Mark-Rev");
  GameObject* arrowRev = world.CreateObject("RoadMarkRev", &markRev->transform());
  auto* shift = world.CreateObject("Shift")->AddComponent<TFShiftHand2>();
  GameObject* r = world.CreateObject("R-lights");
  r->SetActive(false);
  GameObject* l = world.CreateObject("L-lights");
  l->SetActive(false);
  shift->rightHandObjects = r->AddComponent<TrafficLights2>();
  shift->leftHandObjects = l->AddComponent<TrafficLights2>();
  TrafficSystem& ts = System(nullptr);
  ts.DeffineDirection(1);
  EXPECT_FALSE(arrow->activeSelf());
  EXPECT_TRUE(arrowRev->activeSelf());
  EXPECT_FALSE(r->activeSelf());
  EXPECT_TRUE(l->activeSelf());
  // The sign of the width picks the side of the centre line, so a negative value mirrors both
  // lanes.
  EXPECT_LT(ts.roads()[0]->widthToUse, 0.0f) << "lanes swap sides";
  ts.DeffineDirection(0);
  EXPECT_TRUE(arrow->activeSelf());
  EXPECT_FALSE(arrowRev->activeSelf());
  EXPECT_TRUE(r->activeSelf());
}

// An object named Traffic-Light-T marks the city as the older kind. The call then logs an error
// and leaves the road's hand at 0, although 1 was asked for.
TEST_F(TrafficWorld, OldStyleCityKeepsItsHand) {
  auto& road = Road("R", {Vec3(0, 0, 0), Vec3(0, 0, 100)});
  world.CreateObject("Traffic-Light-T");
  TrafficSystem& ts = System(nullptr);
  LogCapture log;
  ts.DeffineDirection(1);
  EXPECT_TRUE(
      log.Contains("It is not compatible with the previous traffic system.\nTo use the new system you need to "
                   "generate the city again",
                   LogLevel::Error));
  EXPECT_EQ(road.rightHand, 0) << "hand not applied";
}
