// Ten simulated minutes of city traffic around a parked player car on the hand-made grid, headless:
// traffic stays on its lanes and on the ground, stays finite, keeps its count and rarely touches.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/assets/Resources.h"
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
  GameObject* sysObj = w.CreateObject("Traffic System");
  auto* ts = sysObj->AddComponent<TrafficSystem>();
  ts->maxVehiclesWithPlayer = kMax;
  ts->around = 200.0f;
  for (GameObject* t : TrafficTemplates(w)) {
    PrepareComponent(*t->AddComponent<CrashProbe>());
    ts->iaCarTemplates.emplace_back(t);
  }
  ASSERT_EQ(ts->iaCarTemplates.size(), 4u);
  CrashProbe::enters = 0;

  constexpr float kMinutes = 10.0f;
  const int steps = static_cast<int>(kMinutes * 60.0f / 0.02f);
  float worstOffLane = 0.0f, lowest = 1e9f;
  long carSeconds = 0, samples = 0, belowMax = 0, atLights = 0;
  int minCount = 1 << 30;
  bool finite = true;
  int windowMax = 0;
  long windows = 0, windowsBelow = 0;
  for (int i = 0; i < steps; ++i) {
    w.Frame(0.02f);
    // The top-up runs every 5 s; removals come between passes. Each 5 s window must reach the cap.
    if (i >= 60 * 50) {
      windowMax = std::max(windowMax, ts->carContainer()->childCount());
      if ((i + 1) % 250 == 0) {
        ++windows;
        windowsBelow += windowMax < kMax;
        windowMax = 0;
      }
    }
    if (i % 50 != 0) continue;  // once a simulated second
    const auto cars = w.FindObjectsOfType<TrafficCar>();
    for (TrafficCar* c : cars) {
      const Vec3 p = c->transform().position();
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) || !std::isfinite(c->speed)) finite = false;
      lowest = std::min(lowest, p.y);
      worstOffLane = std::max(worstOffLane, DistanceToNetwork(grid, p));
      atLights += c->status == StatusCar::stoppedAtTrafficLights;
    }
    carSeconds += static_cast<long>(cars.size());
    if (i >= 60 * 50) {  // after the first simulated minute
      ++samples;
      const int n = ts->carContainer()->childCount();
      minCount = std::min(minCount, n);
      belowMax += n < kMax - 5;
    }
  }
  const double carMinutes = static_cast<double>(carSeconds) / 60.0;
  const double crashesPerCarPer10Min = (CrashProbe::enters / 2.0) / (carMinutes / 10.0);
  std::printf(
      "soak: cars=%d..%d worst_off_lane_m=%.2f lowest_y=%.2f crashes=%d per_car_per_10min=%.3f "
      "samples_5_below_max=%ld/%ld windows_below_max=%ld/%ld stopped_at_lights_samples=%ld\n",
      minCount, kMax, worstOffLane, lowest, CrashProbe::enters / 2, crashesPerCarPer10Min, belowMax, samples,
      windowsBelow, windows, atLights);
  EXPECT_TRUE(finite) << "no NaN";
  EXPECT_GT(lowest, -0.5f) << "none fell through the ground";
  EXPECT_LT(worstOffLane, 4.0f) << "no car left the network by more than a lane width";
  EXPECT_LT(crashesPerCarPer10Min, 1.0f);
  EXPECT_LE(windowsBelow, windows / 10) << "every 5 s the count is topped up to its maximum";
  EXPECT_LE(belowMax, samples / 20) << "and between passes it stays near it";
  EXPECT_GT(atLights, 0) << "the lights hold traffic";
  world.reset();
  Time::Reset();
}
