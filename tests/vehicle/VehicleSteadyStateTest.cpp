// Per-frame and per-physics-step vehicle code must not allocate: this program counts every heap
// allocation made while the controller's and the wheels' steps run in steady driving.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "VehicleTestRig.h"
#include "platform/input/InputModule.h"

namespace {

std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

// Out of line so the compiler does not pair the inlined malloc with a sized delete and warn.
[[gnu::noinline]] void* CountedAlloc(std::size_t size) {
  if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return CountedAlloc(size); }
void* operator new[](std::size_t size) { return CountedAlloc(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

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
    g_allocations = 0;
    g_counting = true;
    car.FixedUpdate();
    for (int w = 0; w < 4; ++w) rig.wheel(w).FixedUpdate();
    car.Update();
    for (int w = 0; w < 4; ++w) rig.wheel(w).Update();
    g_counting = false;
    worst = std::max(worst, g_allocations.load());
  }
  EXPECT_EQ(worst, 0) << "heap allocations in one frame's vehicle steps";
  EXPECT_FALSE(car.changingGear);
}

}  // namespace
