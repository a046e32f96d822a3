// Per-frame and per-physics-step vehicle code must not allocate: this program counts every heap
// allocation made while the controller's and the wheels' steps run in steady driving.

#include <gtest/gtest.h>

#include "VehicleTestRig.h"
#include "platform/input/InputModule.h"
#include "tests/support/AllocationCounter.h"

namespace {

using namespace platform;

using VehicleSteadyState = VehicleWorld;

TEST_F(VehicleSteadyState, FrameAndPhysicsStepsDoNotAllocate) {
  auto& input = world.Module<InputModule>();
  VehicleTestRig& rig = SpawnVehicle([](MainCarControllerVV3& v) {
    v.useFuelConsumption = true;
    v.useEngineHeat = true;
    v.useNOS = true;
    v.useTurbo = true;
  });
  MainCarControllerVV3& car = rig.car();
  input.InjectAxisOverride(settings->verticalInput, 0.6f);
  input.InjectAxisOverride(settings->horizontalInput, 0.3f);
  Run(6.0f);
  ASSERT_GT(car.speed, 20.0f) << "cruising";
  car.gearShiftUpRPM = 1e9f;  // hold the gear: a gear change starts a timed routine, which allocates
  Run(0.5f);
  ASSERT_FALSE(car.changingGear);

  long worst = 0;
  for (int i = 0; i < 100; ++i) {
    world.Frame(0.02f);
    allocation_counter::Begin();
    car.FixedUpdate();
    for (int w = 0; w < 4; ++w) rig.wheel(w).FixedUpdate();
    car.Update();
    for (int w = 0; w < 4; ++w) rig.wheel(w).Update();
    worst = std::max(worst, allocation_counter::End());
  }
  EXPECT_EQ(worst, 0) << "heap allocations in one frame's vehicle steps";
  EXPECT_FALSE(car.changingGear);
}

TEST_F(VehicleSteadyState, GearShiftsAllocateNothingOnceTheFirstHasRun) {
  // The settings here carry no gear-shift clips: the one-shot shift sound is an object of its own.
  // Not controllable, so the automatic gearbox leaves the chosen gears alone at standstill.
  MainCarControllerVV3& car = SpawnVehicle([](MainCarControllerVV3& v) { v.canControl = false; }).car();
  Run(0.5f);
  car.GearShiftTo(1);  // the first change fills the routine pools
  Run(1.0f);
  ASSERT_EQ(car.currentGear, 1);
  long allocations = 0;
  for (int gear : {2, 1, 3, 0}) {
    allocation_counter::Begin();
    car.GearShiftTo(gear);
    for (int i = 0; i < 25; ++i) world.Frame(0.02f);  // the whole change, 0.35 s, and after
    allocations += allocation_counter::End();
    EXPECT_EQ(car.currentGear, gear);
  }
  EXPECT_EQ(allocations, 0) << "heap allocations over four gear changes";
}

}  // namespace
