#include <gtest/gtest.h>

#include "platform/physics/RigidBody.h"
#include "tests/traffic/TrafficTestWorld.h"

using namespace platform;
using namespace Bramlet;

TEST_F(TrafficWorld, CarDrivesAlongAStraightInItsLane) {
  auto& road = Road("Straight", {Vec3(0, 0, 0), Vec3(0, 0, 100), Vec3(0, 0, 200), Vec3(0, 0, 300)});
  Build();
  TrafficCar& car = Car(road, 1, 0, 5.0f);
  float maxOff = 0.0f, maxSpeed = 0.0f;
  for (int i = 0; i < 1500; ++i) {
    world.Frame(0.02f);
    const Vec3 p = car.transform().position();
    if (p.z > 20.0f && p.z < 280.0f) maxOff = std::max(maxOff, std::fabs(p.x - 2.0f));
    maxSpeed = std::max(maxSpeed, car.speed);
  }
  EXPECT_LT(maxOff, 0.5f);
  EXPECT_GT(car.transform().position().z, 200.0f) << "30 s near 30 km/h";
  EXPECT_LT(maxSpeed, 33.0f) << "the limit brake holds 30 km/h";
}
