// The shipped GameScene: its generated city, the player's car at the spawn point and the traffic the
// city's lanes carry.

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "app/GameTypes.h"
#include "city/CityGenerator.h"
#include "platform/assets/SceneLoader.h"
#include "platform/audio/AudioModule.h"
#include "platform/input/InputModule.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Scene.h"
#include "traffic/TrafficCar.h"
#include "traffic/TrafficSystem.h"
#include "vehicle/MainCar.h"
#include "vehicle/MainCarControllerVV3.h"

using namespace platform;

namespace {

// Simulated time per frame is fixed, so 1200 frames are 20 s however fast the machine runs.
constexpr float kFrame = 1.0f / 60.0f;

TEST(GameScene, ThePlayerStartsOnALaneAndTrafficKeepsToTheRoads) {
  // The last argument 0 keeps a driver already chosen in the environment.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  RegisterGameTypes();
  World world;
  world.Module<InputModule>();
  world.Module<PhysicsWorld>();
  world.Module<AudioModule>();
  ASSERT_TRUE(SceneLoader::LoadScene(world, "GameScene"));
  // A loaded scene is swapped in at the end of a frame, so its objects can be looked up only after
  // frames have run. Half a second also gives the city and the player's car time to appear.
  world.RunFrames(30, kFrame);
  const auto* city = world.FindObjectOfType<CityGenerator>();
  ASSERT_NE(city, nullptr);
  ASSERT_TRUE(city->built);
  const CityPlan& plan = city->plan();

  const MainCarControllerVV3* car = MainCar::activePlayerVehicle().get();
  ASSERT_NE(car, nullptr) << "City_Spawn clones the player's car";
  const Vec3 p = car->transform().position();
  // Height is zeroed on both sides, so the car settling on its wheels does not count as distance
  // from the spawn point.
  EXPECT_LT(Distance(Vec3(p.x, 0, p.z), Vec3(plan.spawnPosition.x, 0, plan.spawnPosition.z)), 1.0f)
      << "the car starts where the city put City_Spawn: on a lane, not at the scene origin";
  // A dot product of 0.95 allows about 18 degrees off the lane's direction.
  EXPECT_GT(Dot(car->transform().forward(), plan.spawnForward), 0.95f) << "facing along its lane";

  // Traffic fills the streets, drives them, and after 20 s every traffic car is still on a carriageway.
  const auto* system = world.FindObjectOfType<Bramlet::TrafficSystem>();
  ASSERT_NE(system, nullptr);
  // The player's checks are already done at this point, so a skip gives up only the traffic half.
  if (system->iaCarTemplates.empty())
    GTEST_SKIP() << "no traffic car template loads (see the log): the traffic half of this test cannot run";
  world.RunFrames(60, kFrame);
  const auto traffic = world.FindObjectsOfType<Bramlet::TrafficCar>();
  ASSERT_GE(traffic.size(), 5u) << "the traffic system finds spawn points on the city's lanes";
  std::vector<Vec3> start;
  std::vector<Ref<Bramlet::TrafficCar>> cars;  // cars far from the player remove themselves
  for (Bramlet::TrafficCar* t : traffic) {
    // Both vectors grow in the same pass, so index i means the same car in each.
    start.push_back(t->transform().position());
    cars.emplace_back(t);
  }
  world.RunFrames(1200, kFrame);
  int onRoad = 0, moved = 0, still = 0;
  for (size_t i = 0; i < cars.size(); ++i) {
    const Bramlet::TrafficCar* t = cars[i].get();
    // The Ref reads as null once its car has removed itself; the raw pointers in traffic could not
    // tell.
    if (!t) continue;
    ++still;
    onRoad += plan.OnRoad(t->transform().position());
    moved += Distance(start[i], t->transform().position()) > 20.0f;
  }
  // One stray car is tolerated. With 9 cars left, 8 must be on the road and, by integer division,
  // 4 must have moved.
  EXPECT_GE(onRoad, still - 1) << onRoad << " of " << still << " traffic cars on the road after 20 s";
  EXPECT_GE(moved, still / 2) << moved << " of " << still << " traffic cars drove more than 20 m";
}

}  // namespace
