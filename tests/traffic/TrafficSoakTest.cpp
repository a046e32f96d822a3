// Ten simulated minutes of city traffic around a parked player car on the hand-made grid, headless:
// traffic stays on its lanes and on the ground, stays finite, keeps its count and rarely touches.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "app/GameTypes.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoader.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/RenderTypes.h"
#include "tests/traffic/TrafficGrid.h"
#include "traffic/BramletWaypointsContainer.h"
#include "traffic/RegisterTrafficTypes.h"
#include "traffic/TrafficCar.h"

using namespace platform;
using namespace Bramlet;

namespace {

// Counts collisions that start between two traffic cars (each is reported to both).
class CrashProbe : public Component {
 public:
  static inline int enters = 0;
  void OnCollisionEnter(const Collision& c) override {
    if (c.gameObject && c.gameObject->GetComponentInParent<TrafficCar>()) ++enters;
  }
};

struct SoakFigures {
  float worstOffLane = 0.0f, lowest = 1e9f;
  long carSeconds = 0, samples = 0, belowMax = 0, atLights = 0, windows = 0, windowsBelow = 0;
  int minCount = 1 << 30;
  bool finite = true;
  double crashesPerCarPer10Min = 0.0;
};

// Runs `minutes` of traffic, sampling once a simulated second after the first minute.
SoakFigures Soak(World& w, TrafficSystem& ts, const TrafficGrid& network, int cap, float minutes) {
  SoakFigures f;
  CrashProbe::enters = 0;
  const int steps = static_cast<int>(minutes * 60.0f / 0.02f);
  int windowMax = 0;
  for (int i = 0; i < steps; ++i) {
    w.Frame(0.02f);
    // The top-up runs every 5 s; removals come between passes. Each 5 s window must reach the cap.
    if (i >= 60 * 50) {
      windowMax = std::max(windowMax, ts.carContainer()->childCount());
      if ((i + 1) % 250 == 0) {
        ++f.windows;
        f.windowsBelow += windowMax < cap;
        windowMax = 0;
      }
    }
    if (i % 50 != 0) continue;  // once a simulated second
    const auto cars = w.FindObjectsOfType<TrafficCar>();
    for (TrafficCar* c : cars) {
      const Vec3 p = c->transform().position();
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) || !std::isfinite(c->speed))
        f.finite = false;
      f.lowest = std::min(f.lowest, p.y);
      f.worstOffLane = std::max(f.worstOffLane, DistanceToNetwork(network, p));
      f.atLights += c->status == StatusCar::stoppedAtTrafficLights;
    }
    f.carSeconds += static_cast<long>(cars.size());
    if (i >= 60 * 50) {
      ++f.samples;
      const int n = ts.carContainer()->childCount();
      f.minCount = std::min(f.minCount, n);
      f.belowMax += n < cap - 5;
    }
  }
  const double carMinutes = static_cast<double>(f.carSeconds) / 60.0;
  f.crashesPerCarPer10Min = (CrashProbe::enters / 2.0) / (carMinutes / 10.0);
  std::printf(
      "soak: cars=%d..%d worst_off_lane_m=%.2f lowest_y=%.2f crashes=%d per_car_per_10min=%.3f "
      "samples_5_below_max=%ld/%ld windows_below_max=%ld/%ld stopped_at_lights_samples=%ld\n",
      f.minCount, cap, f.worstOffLane, f.lowest, CrashProbe::enters / 2, f.crashesPerCarPer10Min, f.belowMax, f.samples,
      f.windowsBelow, f.windows, f.atLights);
  return f;
}

void ExpectHealthy(const SoakFigures& f) {
  EXPECT_TRUE(f.finite) << "no NaN";
  EXPECT_GT(f.lowest, -0.5f) << "none fell through the ground";
  EXPECT_LT(f.worstOffLane, 4.0f) << "no car left the network by more than a lane width";
  EXPECT_LT(f.crashesPerCarPer10Min, 1.0f);
  EXPECT_LE(f.windowsBelow, f.windows / 10) << "every 5 s the count is topped up to its maximum";
  EXPECT_LE(f.belowMax, f.samples / 20) << "and between passes it stays near it";
  EXPECT_GT(f.atLights, 0) << "the lights hold traffic";
}

void AddProbes(TrafficSystem& ts) {
  for (auto& t : ts.iaCarTemplates)
    if (t && !t->GetComponent<CrashProbe>()) PrepareComponent(*t->AddComponent<CrashProbe>());
}

}  // namespace

TEST(TrafficSoak, TenMinutesAroundAParkedPlayer) {
  Time::Reset();
  Random::InitState(2026);
  RegisterPhysicsTypes();
  RegisterRenderTypes();
  RegisterTrafficTypes();
  Resources::SetRoot(CITYDRIVE_ASSETS_DIR);
  auto world = std::make_unique<World>();
  World& w = *world;
  w.Module<PhysicsWorld>();
  const TrafficGrid grid = BuildTrafficGrid(w);

  GameObject* player = w.CreateObject("Player");
  player->tag = "Player";
  player->transform().SetPosition(grid.parkingSpot + Vec3(0, 0.7f, 0));
  player->AddComponent<BoxCollider>()->size = Vec3(1.8f, 1.4f, 4.0f);
  player->AddComponent<RigidBody>()->SetKinematic(true);

  constexpr int kMax = 50;
  auto* ts = w.CreateObject("Traffic System")->AddComponent<TrafficSystem>();
  ts->maxVehiclesWithPlayer = kMax;
  ts->around = 200.0f;
  for (GameObject* t : TrafficTemplates(w)) ts->iaCarTemplates.emplace_back(t);
  ASSERT_EQ(ts->iaCarTemplates.size(), 4u);
  AddProbes(*ts);
  ExpectHealthy(Soak(w, *ts, grid, kMax, 10.0f));
  world.reset();
  Time::Reset();
}

TEST(TrafficSoak, TenMinutesInGameScene) {
  Time::Reset();
  Random::InitState(2027);
  RegisterGameTypes();
  Resources::SetRoot(CITYDRIVE_ASSETS_DIR);
  auto world = std::make_unique<World>();
  World& w = *world;
  w.Module<PhysicsWorld>();
  ASSERT_TRUE(SceneLoader::LoadScene(w, "GameScene"));
  w.Frame(0.02f);  // the scene swaps in at the end of this frame
  auto* ts = w.FindObjectOfType<TrafficSystem>();
  ASSERT_NE(ts, nullptr);
  ts->LoadTemplates();
  AddProbes(*ts);
  w.Frame(0.02f);  // the traffic system starts: network, spawn points, first fill
  ASSERT_TRUE(ts->player) << "the player car from City_Spawn";
  // Parked where it spawned: left alone the player car creeps off at idle and out of the city.
  if (auto* body = ts->player->gameObject().GetComponentInParent<RigidBody>()) body->SetKinematic(true);
  TrafficGrid network;
  for (const auto& r : ts->roads()) network.roads.push_back(r.get());
  ExpectHealthy(Soak(w, *ts, network, ts->maxVehiclesWithPlayer, 10.0f));
  world.reset();
  Time::Reset();
}
