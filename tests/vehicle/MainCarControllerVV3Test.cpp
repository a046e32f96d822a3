/*
 * Drives the vehicle controller through whole simulated frames and through direct calls to its
 * single steps, such as Engine(), Wheels(), Clutch() and GearBox(), and compares the resulting
 * fields with worked-out values. Most tests walk a table of cases whose last column is the reason
 * printed on failure. The fixture supplies the world and the settings object, and SpawnVehicle()
 * takes a callback that edits a vehicle as it is being created. Tests of a single step spawn with
 * canControl off, so that the player's input does not overwrite the fields they set.
 * VehicleGearbox adds a parked car for shifting by hand, and VehicleDriving adds the input module
 * for pedals, keys and gamepad.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "VehicleTestRig.h"
#include "camera/RegisterCameraTypes.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioHighPassFilter.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Gamepad.h"
#include "platform/input/InputModule.h"
#include "vehicle/MainCarControllerVV3.h"
#include "vehicle/MainCar_DemoVehicles.h"
#include "vehicle/MainCar_InputManager.h"
#include "vehicle/RegisterVehicleTypes.h"

using namespace platform;

namespace {

using VehicleController = VehicleWorld;

// ---- creation ----

TEST_F(VehicleController, CreationClampsEngineInertiaAndShiftThreshold) {
  // The rows show the limits: engine inertia is held within 0.02 to 0.4 and the shift threshold
  // within 0.25 to 1. The callback's values must be in place before creation clamps them,
  // otherwise the out-of-range rows would come through unchanged.
  struct Case {
    float inertia, threshold, wantInertia, wantThreshold;
    const char* why;
  };
  const Case cases[] = {
      {1.0f, 0.1f, 0.4f, 0.25f, "both above / below their ranges"},
      {0.001f, 2.0f, 0.02f, 1.0f, "the opposite ends"},
      {0.15f, 0.75f, 0.15f, 0.75f, "defaults inside the ranges are kept"},
  };
  for (const auto& c : cases) {
    VehicleTestRig& rig = SpawnVehicle([&](MainCarControllerVV3& v) {
      v.engineInertia = c.inertia;
      v.gearShiftingThreshold = c.threshold;
    });
    EXPECT_FLOAT_EQ(rig.car().engineInertia, c.wantInertia) << c.why;
    EXPECT_FLOAT_EQ(rig.car().gearShiftingThreshold, c.wantThreshold) << c.why;
  }
}

TEST_F(VehicleController, CreationWiresWheelsCurveGearsAndEngine) {
  // Set before the spawn because creation copies the step from the settings into the global time.
  // Tests that need a certain step for direct calls therefore set it after spawning, not before.
  settings->fixedTimeStep = 0.01f;
  VehicleTestRig& rig = SpawnVehicle([](MainCarControllerVV3& v) { v.steerAngle = 35.0f; });
  MainCarControllerVV3& car = rig.car();
  EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.01f) << "the settings set the physics step";
  EXPECT_FLOAT_EQ(rig.body().maxAngularVelocity, settings->maxAngularVelocity);
  EXPECT_EQ(car.allWheelColliders.size(), 4u);
  EXPECT_EQ(car.gears.size(), 6u);
  // The configured lock is kept apart because steerAngle itself is recalculated from the speed
  // while driving.
  EXPECT_FLOAT_EQ(car.orgSteerAngle, 35.0f);
  // The curve is built from the two engine figures, so reading it at the peak-torque rpm has to
  // return the peak torque itself.
  EXPECT_FLOAT_EQ(car.engineTorqueCurve.Evaluate(car.maxEngineTorqueAtRPM), car.maxEngineTorque);
  EXPECT_TRUE(car.engineRunning) << "the settings start engines at creation";
  EXPECT_FLOAT_EQ(car.fuelInput, 1.0f);
  ASSERT_TRUE(car.allContactParticles);
  EXPECT_EQ(car.allContactParticles->name, "All Contact Particles");
  EXPECT_EQ(car.allContactParticles->transform().parent(), &rig.root().transform());
  // The wheels were given their models, then replaced them by pivots on their first frame.
  Run(0.02f);
  ASSERT_TRUE(rig.wheel(VehicleTestRig::kFrontLeft).wheelModel);
  EXPECT_EQ(rig.wheel(VehicleTestRig::kFrontLeft).wheelModel->gameObject().name, "Pivot_ModelFL");
}

// External control outranks the setting: with runEngineAtAwake off, the external vehicle still
// starts. The fuel input goes with the engine state, 1 when running and 0 when not, and without
// fuel the engine speed would fall to 0.
TEST_F(VehicleController, EngineStateAtCreationFollowsSettingsAndExternalControl) {
  struct Case {
    bool runAtAwake, external, wantRunning;
    const char* why;
  };
  const Case cases[] = {
      {true, false, true, "settings start the engine"},
      {false, false, false, "a player vehicle waits for its engine key"},
      {false, true, true, "an AI or replay vehicle always starts running"},
  };
  for (const auto& c : cases) {
    settings->runEngineAtAwake = c.runAtAwake;
    VehicleTestRig& rig = SpawnVehicle([&](MainCarControllerVV3& v) { v.externalController = c.external; });
    EXPECT_EQ(rig.car().engineRunning, c.wantRunning) << c.why;
    EXPECT_FLOAT_EQ(rig.car().fuelInput, c.wantRunning ? 1.0f : 0.0f) << c.why;
  }
}

// Starting is delayed and killing is immediate. The two runs bracket the one second: at 0.9 s the
// engine is still off, at 1.1 s it is on. Creation must not start it first, hence the setting.
TEST_F(VehicleController, EngineStartRoutineRunsTheEngineAfterOneSecond) {
  settings->runEngineAtAwake = false;
  MainCarControllerVV3& car = SpawnVehicle().car();
  car.StartEngine();
  Run(0.9f);
  EXPECT_FALSE(car.engineRunning);
  Run(0.2f);
  EXPECT_TRUE(car.engineRunning);
  EXPECT_FLOAT_EQ(car.fuelInput, 1.0f);
  car.KillOrStartEngine();
  EXPECT_FALSE(car.engineRunning) << "the engine button kills a running engine at once";
  EXPECT_FLOAT_EQ(car.fuelInput, 0.0f);
}

TEST_F(VehicleController, SpawnAndDestroyEventsAnnounceThePlayerVehicle) {
  std::vector<MainCarControllerVV3*> spawned, destroyed;
  MainCarControllerVV3::OnMainCarPlayerSpawned.Add([&](MainCarControllerVV3* v) { spawned.push_back(v); });
  MainCarControllerVV3::OnMainCarPlayerDestroyed.Add([&](MainCarControllerVV3* v) { destroyed.push_back(v); });
  MainCarControllerVV3& player = SpawnVehicle().car();
  // Spawned before any frame has run, so both vehicles reach the end of their first frame
  // together. A count of one then shows that the external vehicle was filtered out, not merely
  // late.
  SpawnVehicle([](MainCarControllerVV3& v) { v.externalController = true; }, Vec3(10, 0, 0));
  EXPECT_TRUE(spawned.empty()) << "announced at the end of the first frame, not during creation";
  Run(0.02f);
  ASSERT_EQ(spawned.size(), 1u) << "externally controlled vehicles are not announced";
  EXPECT_EQ(spawned[0], &player);
  world.Destroy(&player.gameObject());
  Run(0.02f);
  ASSERT_EQ(destroyed.size(), 1u);
  EXPECT_EQ(destroyed[0], &player);
}

TEST_F(VehicleController, ShippedVehicleTemplatesLoadWireThemselvesAndDrive) {
  // Both registrations come before the first template is loaded, since the templates are made up
  // of these component types.
  RegisterVehicleTypes();
  RegisterCameraTypes();  // the shipped cars carry hood and wheel camera anchors
  MainCar_DemoVehicles* demo = MainCar_DemoVehicles::Instance();
  ASSERT_NE(demo, nullptr);
  ASSERT_FALSE(demo->vehicles.empty());
  float x = 0.0f;
  for (const std::string& path : demo->vehicles) {
    GameObject* tmpl = Resources::LoadTemplate(world, path).ValueOr(nullptr);
    ASSERT_NE(tmpl, nullptr) << path;
    // Two copies of the same template show whether references were remapped per copy. If the
    // second shared wheels or a centre of mass with the first or with the template, the IsChildOf
    // checks would fail, and driving the first could move the second.
    GameObject* first = world.Instantiate(*tmpl, Vec3(x, 1, 0), IdentityQuat());
    GameObject* second = world.Instantiate(*tmpl, Vec3(x + 6, 1, 0), IdentityQuat());
    x += 20.0f;
    for (GameObject* clone : {first, second}) {
      auto* car = clone->GetComponent<MainCarControllerVV3>();
      ASSERT_NE(car, nullptr) << path << ": a vehicle template has its controller at the root";
      EXPECT_EQ(car->allWheelColliders.size(), 4u) << path;
      for (auto* w : {car->FrontLeftWheelCollider.get(), car->RearRightWheelCollider.get()}) {
        ASSERT_NE(w, nullptr) << path;
        EXPECT_TRUE(w->transform().IsChildOf(clone->transform())) << path << ": references point into each clone";
      }
      ASSERT_TRUE(car->COM);
      EXPECT_TRUE(car->COM->IsChildOf(clone->transform())) << path;
      // Marks both copies as driven from outside, so the throttle written below is kept and no
      // player input reaches the second copy.
      car->externalController = true;
    }
    auto* car = first->GetComponent<MainCarControllerVV3>();
    // 200 frames of 0.02 s give 4 seconds of full throttle. The controller's speed is in km/h,
    // while the body's velocity is only used for its sign along the forward axis.
    for (int i = 0; i < 200; ++i) {
      car->throttleInput = 1.0f;
      world.Frame(0.02f);
    }
    EXPECT_GT(car->speed, 20.0f) << path << ": pulls away under full throttle";
    EXPECT_GT(Dot(car->rigid->velocity(), first->transform().forward()), 0.0f) << path << ": forwards";
    EXPECT_LT(second->GetComponent<MainCarControllerVV3>()->speed, 1.0f) << path << ": the other clone stayed put";
  }
}

// ---- gear table ----

TEST_F(VehicleController, GearTableFollowsGearCountTopSpeedAndThreshold) {
  MainCarControllerVV3 car;  // InitGears needs no scene
  struct Case {
    int gears;
    float maxspeed, threshold;
    std::vector<float> ratios;
    std::vector<int> top, upShift;
    const char* why;
  };
  // Gear i of n tops out at maxspeed * (i + 1) / n, cut to a whole number, and shifts up at that
  // speed times the threshold. The threshold is applied before the cut: with 3 gears and 100 km/h,
  // 33.33 * 0.75 gives 25, whereas 33 * 0.75 would give 24.
  const Case cases[] = {
      {6,
       240,
       0.75f,
       {4.35f, 2.5f, 1.66f, 1.23f, 1.0f, 0.85f},
       {40, 80, 120, 160, 200, 240},
       {30, 60, 90, 120, 150, 180},
       "defaults"},
      {3, 100, 0.75f, {2.0f, 1.5f, 1.0f}, {33, 66, 100}, {25, 50, 75}, "speeds truncate toward zero"},
      {1, 180, 1.0f, {1.0f}, {180}, {180}, "a single gear"},
      {9,
       240,
       0.75f,
       std::vector<float>(9, 0.0f),
       {26, 53, 80, 106, 133, 160, 186, 213, 240},
       {20, 40, 60, 80, 100, 120, 140, 160, 180},
       "above eight gears every ratio is 0"},
  };
  for (const auto& c : cases) {
    // One controller is reused for the whole table, so the size check also proves that InitGears()
    // replaces the old gears instead of adding to them.
    car.totalGears = c.gears;
    car.maxspeed = c.maxspeed;
    car.gearShiftingThreshold = c.threshold;
    car.InitGears();
    ASSERT_EQ(car.gears.size(), c.ratios.size()) << c.why;
    for (size_t i = 0; i < c.ratios.size(); ++i) {
      EXPECT_FLOAT_EQ(car.gears[i].maxRatio, c.ratios[i]) << c.why << " gear " << i;
      EXPECT_EQ(car.gears[i].maxSpeed, c.top[i]) << c.why << " gear " << i;
      EXPECT_EQ(car.gears[i].targetSpeedForNextGear, c.upShift[i]) << c.why << " gear " << i;
    }
  }
}

// Wheel torque is multiplied by the gear ratio, and a table of nine gears holds only zero ratios.
// Three seconds of full throttle therefore leave each wheel at zero torque and the vehicle in
// place.
TEST_F(VehicleController, NineGearsGiveNoDrive) {
  VehicleTestRig& rig = SpawnVehicle([](MainCarControllerVV3& v) {
    v.totalGears = 9;
    v.externalController = true;
  });
  for (int i = 0; i < 150; ++i) {
    rig.car().throttleInput = 1.0f;
    world.Frame(0.02f);
  }
  for (int w = 0; w < 4; ++w) EXPECT_FLOAT_EQ(rig.physicsWheel(w).motorTorque, 0.0f) << "wheel " << w;
  EXPECT_LT(rig.car().speed, 1.0f) << "the vehicle did not move";
}

TEST_F(VehicleController, EmptyGearTableIsRebuiltWithOneMessage) {
  MainCarControllerVV3& car = SpawnVehicle().car();
  LogCapture log;
  // An empty table is noticed while the vehicle is running and is rebuilt from totalGears, which
  // still holds the default of six here.
  car.gears.clear();
  Run(0.1f);
  EXPECT_EQ(car.gears.size(), 6u);
  EXPECT_TRUE(log.Contains("Gear can not be 0! Recreating gears..."));

  // With no gears to build, the vehicle keeps running without drive and reports it once, not every step.
  log.Clear();
  // With totalGears at 0 the rebuild yields another empty table, so the condition persists on
  // later steps. The ratio has to read as 0 rather than index into the empty table, and the
  // warning must not repeat.
  car.totalGears = 0;
  car.gears.clear();
  car.currentGear = 0;
  Run(1.0f);
  EXPECT_TRUE(car.gears.empty());
  EXPECT_FLOAT_EQ(car.CurrentGearRatio(), 0.0f);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}

// ---- engine ----

TEST_F(VehicleController, EngineSpeedClosesThreePercentOfTheGapPerStep) {
  MainCarControllerVV3& car = SpawnVehicle([](MainCarControllerVV3& v) { v.canControl = false; }).car();
  // Comes after the spawn, because creation sets the step from the settings.
  Time::SetFixedDeltaTime(0.02f);
  car.clutchInput = 1.0f;  // disengaged, no throttle: the target is idle
  car.throttleInput = 0.0f;
  car.engineRPM = 3000.0f;
  car.Engine();
  // The share of the distance to idle that is left after one step. From 3000 rpm with idle at 1000
  // the gap is 2000, and a factor of 0.97 leaves about 2940 rpm. The 0.15 below is the default
  // engine inertia, so a change of that default or of the step changes the factor.
  const float k = (car.engineRPM - car.minEngineRPM) / (3000.0f - car.minEngineRPM);
  EXPECT_NEAR(k, 0.97f, 0.002f);
  EXPECT_FLOAT_EQ(k, SmoothDampFactor(0.15f, 0.02f));
}

TEST_F(VehicleController, EngineTargetFollowsClutchThrottleAndFuel) {
  MainCarControllerVV3& car = SpawnVehicle([](MainCarControllerVV3& v) { v.canControl = false; }).car();
  Time::SetFixedDeltaTime(0.02f);
  struct Case {
    float clutch, throttle, fuel, want;
    const char* why;
  };
  // With the clutch open the target runs linearly from idle at 1000 to 7500: half throttle gives
  // 1000 + 0.5 * 6500 = 4250. Without fuel the target is 0, whatever the throttle.
  const Case cases[] = {
      {1, 0, 1, 1000, "disengaged, no throttle: idle"},
      {1, 1, 1, 7500, "disengaged, full throttle: 500 above the red line"},
      {1, 0.5f, 1, 4250, "half throttle, half way"},
      {1, 1, 0, 0, "a killed engine falls to 0"},
      {0, 1, 1, 1000, "engaged at standstill: the wheels hold it at idle"},
  };
  for (const auto& c : cases) {
    car.clutchInput = c.clutch;
    car.throttleInput = c.throttle;
    car.fuelInput = c.fuel;
    // At about 3 percent of the gap per step, a thousand steps leave practically nothing of it, so
    // the result does not depend on the rpm the previous row ended with.
    for (int i = 0; i < 1000; ++i) car.Engine();
    EXPECT_NEAR(car.engineRPM, c.want, 1.0f) << c.why;
  }
}

// The lock falls in a straight line from 40 degrees at rest to 5 at 200 km/h and stays there. At
// 100 km/h that is 40 - 0.5 * 35 = 22.5.
TEST_F(VehicleController, SteeringLockShrinksWithSpeed) {
  MainCarControllerVV3& car = SpawnVehicle([](MainCarControllerVV3& v) { v.canControl = false; }).car();
  struct Case {
    float kmh, want;
    const char* why;
  };
  const Case cases[] = {
      {0, 40, "full lock at rest"},
      {100, 22.5f, "half way to the high-speed angle at half its speed"},
      {200, 5, "the high-speed angle"},
      {300, 5, "held beyond it"},
  };
  for (const auto& c : cases) {
    // Engine() works the lock out from the body's velocity, so the speed is given there, turned
    // from km/h into units per second.
    car.rigid->SetVelocity(Vec3(0, 0, c.kmh / 3.6f));
    car.Engine();
    EXPECT_NEAR(car.steerAngle, c.want, 1e-3f) << c.why;
  }
}

TEST_F(VehicleController, IdlesAtMinimumRpmAndBouncesOffTheRevLimiter) {
  auto& input = world.Module<InputModule>();
  MainCarControllerVV3& car = SpawnVehicle().car();
  car.NGear = true;  // neutral held: the clutch stays open and the engine follows the throttle
  Run(6.0f);
  EXPECT_NEAR(car.engineRPM, car.minEngineRPM, 1.0f);

  // The override stays in force through the following frames, like a pedal held down. Two seconds
  // bring the engine up to the limiter before sampling begins.
  input.InjectAxisOverride(settings->verticalInput, 1.0f);
  Run(2.0f);
  // The limiter has two thresholds: it cuts at the red line of 7000 rpm and releases below 95
  // percent of it, 6650. The gap keeps it from switching on each frame and makes the rpm swing, so
  // both ends of the swing are recorded over 4 seconds.
  float low = 1e9f, high = 0.0f;
  int cuts = 0;
  bool wasCut = car.cutGas;
  for (int i = 0; i < 200; ++i) {
    world.Frame(0.02f);
    low = std::min(low, car.engineRPM);
    high = std::max(high, car.engineRPM);
    // Counts only the change from open to cut. Counting frames with the cut active would also pass
    // for a limiter that engaged once and stuck.
    if (car.cutGas && !wasCut) ++cuts;
    wasCut = car.cutGas;
  }
  EXPECT_GE(high, car.maxEngineRPM) << "the limiter cuts at the red line";
  EXPECT_LT(high, car.maxEngineRPM + 100.0f) << "and the throttle is cut on the next frame";
  EXPECT_LT(low, car.maxEngineRPM * 0.95f) << "released only below 95 %";
  EXPECT_GT(low, car.maxEngineRPM * 0.9f);
  EXPECT_GT(cuts, 5);

  car.useRevLimiter = false;
  Run(6.0f);
  EXPECT_NEAR(car.engineRPM, car.maxEngineRPM + 500.0f, 1.0f) << "without the limiter the engine reaches its top";
}

TEST_F(VehicleController, DriveTorqueFollowsDirectionClutchAndBoost) {
  MainCarControllerVV3& car = SpawnVehicle([](MainCarControllerVV3& v) { v.canControl = false; }).car();
  Run(0.04f);  // wheels started, roles known
  ASSERT_EQ(car.poweredWheels, 2);
  const float curve = car.engineTorqueCurve.Evaluate(4000.0f);
  // Engine torque is multiplied by the gear and final ratios and then shared equally by the driven
  // wheels, two here as checked above. The rpm used for the curve must match the 4000 set in the
  // loop.
  const float full = curve * car.gears[0].maxRatio * car.finalRatio / 2.0f;
  struct Case {
    int direction;
    float clutch, boost, want;
    const char* why;
  };
  // Direction acts as a sign, with 0 for neutral, and a clutch of 1 removes the drive entirely.
  // Boost adds its own share on top, a factor of 1 + boost, so full boost gives 2 * full.
  const Case cases[] = {
      {1, 0, 0, full, "forward, clutch engaged"},
      {0, 0, 0, 0, "neutral gives no drive whatever the throttle"},
      {-1, 0, 0, -full, "reverse drives backwards"},
      {1, 1, 0, 0, "a disengaged clutch passes nothing"},
      {1, 0, 1, 2 * full, "full nitrous doubles the torque"},
  };
  for (const auto& c : cases) {
    car.direction = c.direction;
    car.clutchInput = c.clutch;
    car.boostInput = c.boost;
    car.throttleInput = 1.0f;
    car.engineRPM = 4000.0f;
    car.Wheels();
    EXPECT_NEAR(car.RearLeftWheelCollider->wheelCollider()->motorTorque, c.want, 1e-2f) << c.why;
    EXPECT_FLOAT_EQ(car.FrontLeftWheelCollider->wheelCollider()->motorTorque, 0.0f) << c.why << ": front is not driven";
  }
}

TEST_F(VehicleController, HandbrakeBrakesOnlyTheRearAndEspWithholdsThePedal) {
  // ABS is off so that only the pedal, the handbrake and ESP decide the brake torque.
  MainCarControllerVV3& car = SpawnVehicle([](MainCarControllerVV3& v) {
                                v.canControl = false;
                                v.ABS = false;
                              }).car();
  Run(0.04f);
  auto brake = [&](int w) { return car.allWheelColliders[static_cast<size_t>(w)]->wheelCollider()->brakeTorque; };
  struct Case {
    float pedal, handbrake;
    bool esp;
    float front, rear;
    const char* why;
  };
  // The pedal gives 2000 at the front and half of that at the rear, so 0.25 makes 500 and 250.
  // Keep the last two rows in this order: while ESP acts on both axles, Wheels() leaves the brake
  // torque as it was, so the last row expects the 1000 and 500 set by the half pedal before it,
  // although its own pedal is fully down.
  const Case cases[] = {
      {1, 0, false, 2000, 1000, "pedal: full at the front, half at the rear"},
      {0, 1, false, 0, 2000, "handbrake: rear only, the front follows the released pedal"},
      {1, 1, false, 2000, 2000, "handbrake with the pedal: the pedal still brakes, the stronger acts"},
      {0.25f, 0.4f, false, 500, 250, "a handbrake below half is not pulled"},
      {0.5f, 0, false, 1000, 500, "half pedal"},
      {1, 0, true, 1000, 500, "while ESP acts on both axles the pedal is not passed on (it brakes them itself)"},
  };
  for (const auto& c : cases) {
    car.brakeInput = c.pedal;
    car.handbrakeInput = c.handbrake;
    car.ESPAct = car.underSteering = car.overSteering = c.esp;
    car.Wheels();
    EXPECT_FLOAT_EQ(brake(VehicleTestRig::kFrontLeft), c.front) << c.why;
    EXPECT_FLOAT_EQ(brake(VehicleTestRig::kRearRight), c.rear) << c.why;
  }
}

TEST_F(VehicleController, FuelDrainsWithRpmAndAnEmptyTankDoesNotStall) {
  MainCarControllerVV3& car = SpawnVehicle([](MainCarControllerVV3& v) { v.useFuelConsumption = true; }).car();
  Time::SetFixedDeltaTime(0.02f);
  car.engineRPM = 7000.0f;
  const float before = car.fuelTank;
  // Direct calls keep the rpm constant at 7000. Fifty steps of 0.02 s make one second, which burns
  // 0.7 * 0.1 = 0.07 litres.
  for (int i = 0; i < 50; ++i) car.Fuel();
  EXPECT_NEAR(before - car.fuelTank, 0.07f, 1e-4f) << "7000 / 10000 x 0.1 litres per second";

  // Even at the idle speed of 1000 rpm the engine burns 0.01 litres in a second, so two seconds
  // are enough to empty the tank. The level stops at exactly 0, and the fuel input, which is a
  // separate value, stays at 1.
  car.fuelTank = 0.01f;
  Run(2.0f);
  EXPECT_FLOAT_EQ(car.fuelTank, 0.0f);
  EXPECT_TRUE(car.engineRunning);
  EXPECT_FLOAT_EQ(car.fuelInput, 1.0f);
  EXPECT_GT(car.engineRPM, 900.0f);
}

// EngineHeat() needs only the heat, the rpm and the step, so a bare controller without a scene
// will do.
TEST_F(VehicleController, EngineHeatStaysWithinItsRange) {
  MainCarControllerVV3 car;
  Time::SetFixedDeltaTime(0.02f);
  struct Case {
    float heat, rpm, want;
    const char* why;
  };
  // The first row starts just under the cap with a huge rpm, so that a single step would overshoot
  // 120 if it were not capped. The cooling rows are one step of 0.02 s: 0.1 per second takes 50 to
  // 49.998, and with the water at 1.1 per second 100 falls to 99.978.
  const Case cases[] = {
      {119.999f, 100000, 120, "capped at 120"},
      {15, 0, 15, "never below 15"},
      {50, 0, 50 - 0.1f * 0.02f, "below the water threshold only the slow cooling acts"},
      {100, 0, 100 - 1.1f * 0.02f, "above it the water cools too"},
  };
  for (const auto& c : cases) {
    car.engineHeat = c.heat;
    car.engineRPM = c.rpm;
    car.EngineHeat();
    EXPECT_NEAR(car.engineHeat, c.want, 1e-4f) << c.why;
  }
}

TEST_F(VehicleController, NitrousBurnsWhileBoostingAndRefillsOnlyAfterThreeSeconds) {
  MainCarControllerVV3& car = SpawnVehicle([](MainCarControllerVV3& v) {
                                v.canControl = false;
                                v.useNOS = true;
                              }).car();
  Time::SetFixedDeltaTime(0.02f);
  car.NoS = 50.0f;
  car.boostInput = 1.0f;
  car.throttleInput = 1.0f;
  // Fifty steps of 0.02 s are one second of boost, taking 50 down to 25.
  for (int i = 0; i < 50; ++i) car.NOS();
  EXPECT_NEAR(car.NoS, 25.0f, 1e-3f) << "25 per second";
  car.boostInput = 0.0f;
  // Exactly three seconds without boost, the full length of the wait. Running a few more steps
  // here would already start the refill.
  for (int i = 0; i < 150; ++i) car.NOS();
  EXPECT_NEAR(car.NoS, 25.0f, 1e-3f) << "nothing back for three seconds";
  for (int i = 0; i < 51; ++i) car.NOS();
  // Refilling adds 25 / 1.5, about 16.67 per second, or 0.33 per step. The tolerance of 0.35
  // allows for the refill starting one step earlier or later.
  EXPECT_NEAR(car.NoS, 25.0f + 25.0f / 1.5f, 0.35f) << "then two thirds of the burn rate";
  // The level is compared with 100 before a step is added, not after, so the last step may go past
  // it: 99.9 + 0.33 gives about 100.23, and then the refill stops.
  car.NoS = 99.9f;
  for (int i = 0; i < 10; ++i) car.NOS();
  EXPECT_GT(car.NoS, 100.0f);
  EXPECT_LE(car.NoS, 100.0f + 25.0f / 1.5f * 0.02f) << "at most one step's gain above 100";
  ASSERT_TRUE(car.NOSSound) << "the nitrous and blow-off sources were made on first use";
  EXPECT_EQ(car.NOSSound->gameObject().name, "NOS Sound AudioSource");
  ASSERT_TRUE(car.blowSound);
  EXPECT_EQ(car.blowSound->gameObject().name, "NOS Blow");
}

// Builds a mono sine clip of a known length at 8000 samples per second, so 0.2 s makes 1600
// samples. The known length lets a test wait until a one-shot must have finished.
std::shared_ptr<AudioClip> Tone(float seconds) {
  std::vector<float> samples(static_cast<size_t>(seconds * 8000.0f));
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.5f * std::sin(static_cast<float>(i) * 0.3f);
  return AudioClip::FromSamples("tone", std::move(samples), 1, 8000);
}

// Counts the vehicle's sound sources of one name under their common holder. A vehicle that has no
// holder counts as 0, so callers can ask before any sound has been played.
int CountSources(const MainCarControllerVV3& car, const std::string& name) {
  const Transform* holder = car.transform().Find("All Audio Sources");
  int n = 0;
  if (holder)
    for (const Transform* c : holder->children()) n += c->gameObject().name == name ? 1 : 0;
  return n;
}

TEST_F(VehicleController, GearChangesAndEngineStartsPlayOneShots) {
  settings->runEngineAtAwake = false;
  MainCarControllerVV3& car = SpawnVehicle([](MainCarControllerVV3& v) { v.canControl = false; }).car();
  car.GearShiftUp();
  EXPECT_EQ(CountSources(car, "Gear Shifting AudioSource"), 0) << "no shifting clips in the settings: silent";
  // Lets the first gear change finish. A change still under way would refuse the next up-shift,
  // and then no sound would be made.
  Run(0.5f);
  // Both clips have the same length, so the wait below holds whichever of them is picked.
  settings->gearShiftingClips.resize(2);
  settings->gearShiftingClips[0].asset = Tone(0.2f);
  settings->gearShiftingClips[1].asset = Tone(0.2f);
  car.GearShiftUp();
  ASSERT_EQ(CountSources(car, "Gear Shifting AudioSource"), 1);
  EXPECT_FLOAT_EQ(car.gearShiftingSound->volume, settings->maxGearShiftingSoundVolume);
  car.engineStartClip.asset = Tone(0.5f);
  car.StartEngine();
  EXPECT_EQ(CountSources(car, "Engine Start AudioSource"), 1);
  // Outlasts the 0.2 s and 0.5 s clips as well as the one-second engine start, so the sources are
  // gone and the engine runs at the same check.
  Run(1.1f);
  EXPECT_EQ(CountSources(car, "Gear Shifting AudioSource"), 0) << "one-shots remove themselves";
  EXPECT_EQ(CountSources(car, "Engine Start AudioSource"), 0);
  EXPECT_TRUE(car.engineRunning);
}

TEST_F(VehicleController, TurboPressureFollowsThrottleAndRpm) {
  MainCarControllerVV3& car = SpawnVehicle([](MainCarControllerVV3& v) {
                                v.canControl = false;
                                v.useTurbo = true;
                              }).car();
  Time::SetFixedDeltaTime(0.02f);
  struct Case {
    float throttle, rpm, want;
    const char* why;
  };
  // The pressure is 30 times the sum of throttle and rpm share, each to the tenth power, with a
  // ceiling of 30. Both at full would make 60 and are held to 30, while both at half give 30 *
  // (1/1024 + 1/1024), about 0.06. The tenth power keeps the turbo nearly empty until one of them
  // is close to its maximum.
  const Case cases[] = {
      {1.0f, 7000, 30, "full throttle at the red line: full pressure"},
      {0.0f, 1000, 0, "idle: none"},
      {0.0f, 7000, 30, "the rpm alone can fill it"},
      {0.5f, 3500, 30.0f * 2.0f / 1024.0f, "both at half: two tenth powers"},
  };
  for (const auto& c : cases) {
    car.throttleInput = c.throttle;
    car.engineRPM = c.rpm;
    // Six seconds of steps, because the pressure approaches its target gradually and starts from
    // the value the previous row left.
    for (int i = 0; i < 300; ++i) car.Turbo();
    EXPECT_NEAR(car.turboBoost, c.want, 1e-3f) << c.why;
    EXPECT_NEAR(car.turboSound->volume, c.want / 30.0f, 1e-3f) << c.why << ": the whine follows the pressure";
  }
  EXPECT_EQ(car.turboSound->gameObject().name, "Turbo Sound AudioSource");
  const auto* filter = car.turboSound->gameObject().GetComponent<AudioHighPassFilter>();
  ASSERT_NE(filter, nullptr);
  EXPECT_FLOAT_EQ(filter->cutoffFrequency, 10000.0f);
}

// ---- righting ----

TEST_F(VehicleController, VehicleOnItsSideIsRightedAfterThreeSeconds) {
  struct Case {
    bool autoReset;
    bool wantRighted;
    const char* why;
  };
  const Case cases[] = {{true, true, "righted and lifted"}, {false, false, "the settings switch it off"}};
  for (const auto& c : cases) {
    settings->autoReset = c.autoReset;
    // Rolled by 90 degrees with a heading of 30, so that a righting which also reset the heading
    // would be noticed.
    VehicleTestRig& rig = SpawnVehicle({}, Vec3(0, 1.0f, 0), Euler(0, 30, 90));
    MainCarControllerVV3& car = rig.car();
    Run(2.5f);
    EXPECT_LT(rig.root().transform().up().y, 0.5f) << c.why << ": still on its side before 3 s";
    float heightBefore = rig.root().transform().position().y;
    bool righted = false;
    // The window runs from 2.5 to 4.5 s, across the three-second mark. The height is taken again
    // before each frame, so the difference covers only the frame that rights the vehicle and not
    // any settling or falling before it.
    for (int i = 0; i < 100 && !righted; ++i) {
      heightBefore = rig.root().transform().position().y;
      world.Frame(0.02f);
      righted = rig.root().transform().up().y > 0.99f;
    }
    EXPECT_EQ(righted, c.wantRighted) << c.why;
    if (righted) {
      EXPECT_NEAR(rig.root().transform().position().y - heightBefore, 3.0f, 0.1f) << "lifted by 3 units";
      EXPECT_NEAR(rig.root().transform().eulerAngles().y, 30.0f, 1.0f) << "keeps its heading";
      EXPECT_FLOAT_EQ(car.resetTime, 0.0f);
    }
    // Removed at once, since the next case spawns its vehicle at the same spot.
    world.DestroyImmediate(&rig.root());
  }
}

// ---- gearbox, clutch, reverse ----

// A parked vehicle whose gearbox is driven by hand: nothing else shifts meanwhile.
class VehicleGearbox : public VehicleWorld {
 protected:
  void SetUp() override {
    VehicleWorld::SetUp();
    car = &SpawnVehicle([](MainCarControllerVV3& v) { v.canControl = false; }).car();
    Run(0.04f);
  }
  // A gear change takes effect only after gearShiftingDelay. The extra 0.1 s makes sure it has
  // landed before the result is read or the next row overwrites the fields.
  void Settle() { Run(car->gearShiftingDelay + 0.1f); }
  MainCarControllerVV3* car = nullptr;
};

TEST_F(VehicleGearbox, AutomaticUpShiftNeedsBothSpeedAndRpm) {
  struct Case {
    int gear;
    float kmh, rpm;
    int want;
    const char* why;
  };
  // Gears are counted from 0, so row one is first gear at its up-shift speed of 30 km/h from the
  // default table. Both conditions must hold: enough speed with 5700 rpm does not shift, nor does
  // 29.9 km/h at 7000 rpm.
  const Case cases[] = {
      {0, 30, 5750, 1, "first gear's up-shift speed at the shift rpm"},
      {0, 30, 5700, 0, "rpm just below the shift point"},
      {0, 29.9f, 7000, 0, "speed just below 30 km/h"},
      {1, 60, 6000, 2, "second to third at 60 km/h"},
      {5, 250, 7000, 5, "top gear stays"},
  };
  for (const auto& c : cases) {
    car->currentGear = c.gear;
    car->direction = 1;
    car->speed = c.kmh;
    car->engineRPM = c.rpm;
    // Called directly after the fields are set, before a frame can replace the speed and rpm given
    // by the row.
    car->GearBox();
    Settle();
    EXPECT_EQ(car->currentGear, c.want) << c.why;
  }
}

TEST_F(VehicleGearbox, AutomaticDownShiftBelowHalfThePreviousUpShiftSpeed) {
  struct Case {
    int gear;
    float kmh;
    int direction;
    int want;
    const char* why;
  };
  // The limit is half the up-shift speed of the gear below, and the speed must be under it. For
  // gear 1 that is 30 / 2 = 15, so 14.9 shifts and 15.0 does not; for gear 3 it is 90 / 2 = 45.
  const Case cases[] = {
      {1, 14.9f, 1, 0, "second to first below 15 km/h"},
      {1, 15.0f, 1, 1, "not at 15 km/h"},
      {3, 44.0f, 1, 2, "fourth to third below 45 km/h"},
      {0, 0.0f, 1, 0, "first gear has nothing below it"},
  };
  for (const auto& c : cases) {
    car->currentGear = c.gear;
    car->direction = c.direction;
    car->speed = c.kmh;
    // Far below the up-shift rpm, so that only the down-shift rule can act.
    car->engineRPM = 1000.0f;
    car->GearBox();
    Settle();
    EXPECT_EQ(car->currentGear, c.want) << c.why;
  }
}

TEST_F(VehicleGearbox, ManualShiftOperations) {
  struct Case {
    int gear, direction;
    void (*shift)(MainCarControllerVV3&);
    int wantGear, wantDirection;
    const char* why;
  };
  // Reverse is stored as gear 0 with direction -1 and has no entry in the gear table, which is why
  // GearShiftTo(-1) ends at gear 0. With six gears the highest valid index is 5, so 6 is refused,
  // and a refused request leaves gear and direction as they were.
  const Case cases[] = {
      {0, 1, [](MainCarControllerVV3& v) { v.GearShiftDown(); }, 0, -1, "down from first selects reverse"},
      {0, -1, [](MainCarControllerVV3& v) { v.GearShiftUp(); }, 0, 1, "up from reverse selects first"},
      {2, 1, [](MainCarControllerVV3& v) { v.GearShiftUp(); }, 3, 1, "up one gear"},
      {5, 1, [](MainCarControllerVV3& v) { v.GearShiftUp(); }, 5, 1, "no gear above the top"},
      {2, 1, [](MainCarControllerVV3& v) { v.GearShiftTo(4); }, 4, 1, "straight to a gear"},
      {2, 1, [](MainCarControllerVV3& v) { v.GearShiftTo(6); }, 2, 1, "a gear the table lacks is refused"},
      {2, 1, [](MainCarControllerVV3& v) { v.GearShiftTo(-2); }, 2, 1, "below reverse is refused"},
      {2, 1, [](MainCarControllerVV3& v) { v.GearShiftTo(-1); }, 0, -1, "reverse by number"},
  };
  for (const auto& c : cases) {
    car->currentGear = c.gear;
    car->direction = c.direction;
    c.shift(*car);
    Settle();
    EXPECT_EQ(car->currentGear, c.wantGear) << c.why;
    EXPECT_EQ(car->direction, c.wantDirection) << c.why;
  }
}

TEST_F(VehicleGearbox, ChangeIsLoggedAndFinishesInNeutralWhileNHeld) {
  // Gear changes are written to the log only for telemetry, and the log is what shows here that a
  // change was started.
  settings->useTelemetry = true;
  LogCapture log;
  car->currentGear = 1;
  car->GearShiftUp();
  EXPECT_TRUE(car->changingGear);
  EXPECT_TRUE(log.Contains("Shifted to: 2", LogLevel::Info));
  // Neutral is pressed after the change has begun. The gear still arrives, but the direction is
  // decided at the end of the change, so it becomes 0.
  car->NGear = true;
  Settle();
  EXPECT_FALSE(car->changingGear);
  EXPECT_EQ(car->currentGear, 2);
  EXPECT_EQ(car->direction, 0) << "finished while neutral was held";
  car->NGear = false;
  EXPECT_EQ(car->direction, 0) << "releasing neutral alone does not leave it";
  car->GearShiftTo(-1);
  EXPECT_TRUE(log.Contains("Shifted to: -1", LogLevel::Info));
}

TEST_F(VehicleGearbox, AChangeInProgressBlocksUpShiftsButNotDownShifts) {
  settings->useTelemetry = true;
  LogCapture log;
  // A change fixes its target from currentGear when it starts, and currentGear moves only when the
  // change lands. Both down-shifts therefore aim at 2, and the result is 2, not 1.
  car->currentGear = 3;
  car->GearShiftDown();
  Run(0.1f);
  car->GearShiftUp();
  car->GearShiftDown();
  EXPECT_EQ(log.Count(LogLevel::Info), 2u) << "two changes started, the up-shift was refused";
  Settle();
  EXPECT_EQ(car->currentGear, 2) << "both down-shifts started from third and applied second";
  EXPECT_FALSE(car->changingGear);
}

TEST_F(VehicleGearbox, ClutchTargets) {
  Time::SetFixedDeltaTime(0.02f);
  struct Case {
    int gear;
    bool changing, neutral, cut;
    float handbrake, launched, kmh, throttle, start, want;
    const char* why;
  };
  // A clutch value of 1 means fully open and 0 engaged. Some targets are approached by a tenth per
  // step (5 per second * 0.02 s): at 2 km/h the target is 1 / 2, so one step from 0 gives 0.05,
  // and from 1 toward 0.25 it gives 0.925. The handbrake, the limiter, neutral and standstill set
  // 1 at once, without the gradual approach.
  const Case cases[] = {
      {2, false, false, false, 0, 1, 50, 1, 0.0f, 0.0f, "above first gear the clutch is engaged"},
      {2, true, false, false, 0, 1, 50, 1, 0.0f, 0.1f, "and opens during a change (5 per second)"},
      {0, false, false, false, 0, 0, 0, 0, 0.0f, 1.0f, "first gear at standstill, not launched: fully open"},
      {0, false, false, false, 0, 0, 2, 0, 0.0f, 0.05f, "not launched, moving: 1 / speed"},
      {0, false, false, false, 0, 1, 0, 1, 1.0f, 1.0f + 0.1f * (0.25f - 1.0f),
       "launched, full throttle: slip toward the clutch inertia"},
      {2, false, false, false, 0.1f, 1, 50, 1, 0.0f, 1.0f, "the handbrake opens it"},
      {2, false, false, true, 0, 1, 50, 1, 0.0f, 1.0f, "so does the rev limiter"},
      {2, false, true, false, 0, 1, 50, 1, 0.0f, 1.0f, "and neutral"},
  };
  for (const auto& c : cases) {
    car->currentGear = c.gear;
    car->changingGear = c.changing;
    car->NGear = c.neutral;
    car->cutGas = c.cut;
    car->handbrakeInput = c.handbrake;
    car->launched = c.launched;
    car->speed = c.kmh;
    car->throttleInput = c.throttle;
    car->clutchInput = c.start;
    car->Clutch();
    EXPECT_NEAR(car->clutchInput, c.want, 1e-4f) << c.why;
  }
  car->changingGear = false;
  car->NGear = false;
  car->cutGas = false;
}

// ---- a driven vehicle ----

class VehicleDriving : public VehicleWorld {
 protected:
  void SetUp() override {
    VehicleWorld::SetUp();
    input = &world.Module<InputModule>();
  }
  // Holds the vertical axis at a value until the next call. Positive is the throttle pedal and
  // negative the brake pedal, before any swapping in reverse.
  void Pedal(float vertical) { input->InjectAxisOverride(settings->verticalInput, vertical); }
  InputModule* input = nullptr;
};

TEST_F(VehicleDriving, BrakeAtStandstillEngagesReverseAndThePedalsSwap) {
  VehicleTestRig& rig = SpawnVehicle();
  MainCarControllerVV3& car = rig.car();
  Run(0.5f);
  Pedal(-1.0f);
  // Long enough for the request to be made but shorter than the change itself, so changingGear can
  // still be seen. The next run then completes it.
  Run(0.1f);
  EXPECT_TRUE(car.changingGear) << "the brake at standstill asked for reverse";
  Run(car.gearShiftingDelay);
  EXPECT_EQ(car.direction, -1);
  EXPECT_FLOAT_EQ(car.throttleInput, 1.0f) << "in reverse the brake pedal is the throttle";
  EXPECT_FLOAT_EQ(car.brakeInput, 0.0f);
  Run(2.0f);
  EXPECT_LT(rig.ForwardVelocity(), -1.0f) << "driving backwards";

  Pedal(1.0f);
  Run(0.1f);
  EXPECT_FLOAT_EQ(car.brakeInput, 1.0f) << "and the throttle pedal brakes";
  EXPECT_FLOAT_EQ(car.throttleInput, 0.0f);
  // Waits for the change back to forward, for 10 seconds at most. The velocity check afterwards
  // shows that it came near standstill and not while still rolling backwards.
  for (int i = 0; i < 500 && car.direction != 1; ++i) world.Frame(0.02f);
  EXPECT_EQ(car.direction, 1) << "first gear again once nearly stopped with the reverse pedal released";
  EXPECT_GT(rig.ForwardVelocity(), -1.0f);
}

TEST_F(VehicleDriving, WithoutAutoReverseTheBrakeMustBeReleasedAtLowSpeedFirst) {
  struct Case {
    bool autoReverse;
    int wantWhileHeld;
    const char* why;
  };
  const Case cases[] = {
      {true, -1, "auto reverse: braking to a stop goes straight into reverse"},
      {false, 1, "without it, braking from speed forbids reverse until the pedal comes up"},
  };
  for (const auto& c : cases) {
    settings->autoReverse = c.autoReverse;
    VehicleTestRig& rig = SpawnVehicle();
    MainCarControllerVV3& car = rig.car();
    Pedal(1.0f);
    // Builds up 5 units per second, which is 18 km/h and well above the 5 km/h limit below which a
    // released brake allows reverse again. Braking from a standstill would not set the lock that
    // this test is about.
    for (int i = 0; i < 500 && rig.ForwardVelocity() < 5.0f; ++i) world.Frame(0.02f);
    Pedal(-1.0f);
    // Enough time to brake to a stop and, where auto reverse permits it, to finish the change into
    // reverse.
    Run(5.0f);
    EXPECT_EQ(car.direction, c.wantWhileHeld) << c.why;
    if (!c.autoReverse) {
      EXPECT_FALSE(car.canGoReverseNow);
      Pedal(0.0f);
      Run(0.1f);
      EXPECT_TRUE(car.canGoReverseNow) << "released below 5 km/h";
      Pedal(-1.0f);
      Run(0.1f + car.gearShiftingDelay);
      EXPECT_EQ(car.direction, -1) << "pressed again: reverse";
    }
    // The axis override belongs to the input module and would outlive this vehicle, so the pedal
    // is released before the next case spawns.
    Pedal(0.0f);
    Run(0.1f);
    world.DestroyImmediate(&rig.root());
  }
}

// The same brake at standstill puts the automatic gearbox into reverse, so staying at direction 1
// here comes from the semi-automatic setting.
TEST_F(VehicleDriving, SemiAutomaticGearboxNeverReversesByItself) {
  MainCarControllerVV3& car = SpawnVehicle([](MainCarControllerVV3& v) { v.semiAutomaticGear = true; }).car();
  Pedal(-1.0f);
  Run(1.0f);
  EXPECT_EQ(car.direction, 1);
  EXPECT_FLOAT_EQ(car.brakeInput, 1.0f) << "pedals are not swapped";
}

TEST_F(VehicleDriving, ThrottlePullsAwayAndShiftsUp) {
  VehicleTestRig& rig = SpawnVehicle();
  MainCarControllerVV3& car = rig.car();
  Pedal(1.0f);
  int highest = 0;
  for (int i = 0; i < 750; ++i) {
    world.Frame(0.02f);
    // The highest gear is remembered over the 15 seconds, since the gear at the end may be lower
    // again. Index 2 is third gear.
    highest = std::max(highest, car.currentGear);
  }
  EXPECT_GT(rig.ForwardVelocity(), 15.0f);
  EXPECT_GE(highest, 2);
}

TEST_F(VehicleDriving, InputConditioning) {
  MainCarControllerVV3& car = SpawnVehicle().car();
  struct Case {
    float vertical;
    int direction;
    bool automatic, semi, cut, canControl;
    float throttle, brake, handbrake;
    const char* why;
  };
  const Case cases[] = {
      {0.4f, 1, true, false, false, true, 0.4f, 0, 0, "forward: pedals as they are"},
      {-0.6f, 0, true, false, false, true, 0.6f, 0, 0, "neutral swaps the pedals"},
      {0.4f, -1, true, false, false, true, 0, 0.4f, 0, "reverse swaps the pedals"},
      {0.4f, -1, false, false, false, true, 0.4f, 0, 0, "a manual gearbox never swaps"},
      {-0.6f, -1, true, true, false, true, 0, 0.6f, 0, "semi-automatic never swaps"},
      {0.4f, 1, true, false, true, true, 0, 0, 0, "the rev limiter cuts throttle and brake"},
      {0.4f, 1, true, false, false, false, 0, 0, 1, "a parked vehicle holds its handbrake"},
  };
  for (const auto& c : cases) {
    settings->useAutomaticGear = c.automatic;
    car.semiAutomaticGear = c.semi;
    car.canControl = c.canControl;
    Pedal(c.vertical);
    // One frame brings the pedal value into the input module. That frame may also change the
    // direction, the limiter or a shift, so those fields are set afterwards and Inputs() is then
    // called on its own.
    Run(0.02f);
    car.direction = c.direction;
    car.cutGas = c.cut;
    car.changingGear = false;
    car.Inputs();
    EXPECT_NEAR(car.throttleInput, c.throttle, 1e-5f) << c.why;
    EXPECT_NEAR(car.brakeInput, c.brake, 1e-5f) << c.why;
    EXPECT_NEAR(car.handbrakeInput, c.handbrake, 1e-5f) << c.why;
  }
}

TEST_F(VehicleDriving, KeyboardCommands) {
  MainCarControllerVV3& car = SpawnVehicle().car();
  using I = MainCarControllerVV3::IndicatorsOn;
  // Holds a key for one frame and then lets a frame pass with it released. Without the second
  // frame the next tap of the same key would not be seen as a new press.
  auto tap = [&](KeyCode key) {
    input->InjectKeyDown(key);
    world.Frame(0.02f);
    input->InjectKeyUp(key);
    world.Frame(0.02f);
  };
  tap(settings->lowBeamHeadlightsKB);
  EXPECT_TRUE(car.lowBeamHeadLightsOn) << "low beams toggle on";
  tap(settings->lowBeamHeadlightsKB);
  EXPECT_FALSE(car.lowBeamHeadLightsOn) << "and off";

  input->InjectKeyDown(settings->highBeamHeadlightsKB);
  input->InjectKeyDown(settings->NGear);
  Run(0.1f);
  EXPECT_TRUE(car.highBeamHeadLightsOn) << "high beams while held";
  EXPECT_TRUE(car.NGear) << "neutral while held";
  input->InjectKeyUp(settings->highBeamHeadlightsKB);
  input->InjectKeyUp(settings->NGear);
  Run(0.04f);
  EXPECT_FALSE(car.highBeamHeadLightsOn);
  EXPECT_FALSE(car.NGear);

  struct Case {
    KeyCode key;
    I want;
    const char* why;
  };
  // Each row starts from the state left by the one before, so the order matters: left is pressed
  // twice, first to replace right and then to switch itself off.
  const Case indicators[] = {
      {settings->rightIndicatorKB, I::Right, "right on"},
      {settings->leftIndicatorKB, I::Left, "left replaces right"},
      {settings->leftIndicatorKB, I::Off, "left again: off"},
      {settings->hazardIndicatorKB, I::All, "hazards"},
      {settings->rightIndicatorKB, I::Right, "right replaces the hazards"},
  };
  for (const auto& c : indicators) {
    tap(c.key);
    EXPECT_EQ(car.indicatorsOn, c.want) << c.why;
  }

  tap(settings->startEngineKB);
  EXPECT_FALSE(car.engineRunning) << "the engine key kills a running engine";
  tap(settings->startEngineKB);
  Run(1.1f);
  EXPECT_TRUE(car.engineRunning) << "and starts a stopped one";

  tap(settings->shiftGearUp);
  Run(0.5f);
  EXPECT_EQ(car.currentGear, 0) << "shift keys do nothing with the automatic gearbox";
  settings->useAutomaticGear = false;
  tap(settings->shiftGearUp);
  Run(0.5f);
  EXPECT_EQ(car.currentGear, 1) << "manual gearbox: up";
  tap(settings->shiftGearDown);
  // The first change has to land before the second is asked for. Otherwise both would start from
  // gear 1 and end in gear 0, without reaching reverse.
  Run(0.5f);
  tap(settings->shiftGearDown);
  Run(0.5f);
  EXPECT_EQ(car.currentGear, 0);
  EXPECT_EQ(car.direction, -1) << "down twice from second: reverse";
}

TEST_F(VehicleDriving, GamepadCommands) {
  // The gamepad buttons are bound by the input map, so it is loaded before the vehicle reads any
  // input.
  ASSERT_TRUE(input->LoadMap(std::string(CITYDRIVE_ASSETS_DIR) + "/Input/InputMap.json"));
  settings->controllerType = MainCar_Settings::ControllerType::XBox360One;
  settings->useAutomaticGear = false;
  MainCarControllerVV3& car = SpawnVehicle().car();
  Run(0.1f);
  input->InjectGamepadButton(0, GamepadButton::RightShoulder, true);
  // Short enough that the up-shift started by the press is still in progress when it is checked.
  Run(0.04f);
  EXPECT_TRUE(car.highBeamHeadLightsOn) << "RB: high beams";
  EXPECT_TRUE(car.changingGear) << "and, with a manual gearbox, an up-shift as well";
  input->InjectGamepadButton(0, GamepadButton::RightShoulder, false);
  Run(0.5f);
  EXPECT_FALSE(car.highBeamHeadLightsOn);
  EXPECT_EQ(car.currentGear, 1);

  using I = MainCarControllerVV3::IndicatorsOn;
  struct Case {
    bool right, up;
    I want;
    const char* why;
  };
  // On the gamepad the indicators follow the directions held at the moment, so releasing them
  // switches off, whereas a key press on the keyboard toggles. With right and up held together, up
  // decides.
  const Case cases[] = {
      {true, false, I::Right, "d-pad right"},
      {true, true, I::All, "the hazard direction wins over the indicator"},
      {false, false, I::Off, "released: off (no toggling)"},
  };
  for (const auto& c : cases) {
    input->InjectGamepadButton(0, GamepadButton::DPadRight, c.right);
    input->InjectGamepadButton(0, GamepadButton::DPadUp, c.up);
    Run(0.1f);
    EXPECT_EQ(car.indicatorsOn, c.want) << c.why;
  }
}

TEST_F(VehicleDriving, PermanentGasHoldsTheThrottleOpen) {
  MainCarControllerVV3& car = SpawnVehicle().car();
  car.PreviewSmokeParticle(true);
  Run(0.1f);
  EXPECT_FLOAT_EQ(car.throttleInput, 1.0f);
  EXPECT_TRUE(car.rigid->isKinematic()) << "parked for the preview";
  // Ending the preview frees the body again but leaves canControl off, so the vehicle does not
  // return to the player's control by this call.
  car.PreviewSmokeParticle(false);
  Run(0.1f);
  EXPECT_FALSE(car.rigid->isKinematic());
  EXPECT_FALSE(car.canControl);
  EXPECT_FLOAT_EQ(car.throttleInput, 0.0f);
}

TEST_F(VehicleDriving, ExternalDriverInputsAreKept) {
  MainCarControllerVV3& car = SpawnVehicle([](MainCarControllerVV3& v) { v.externalController = true; }).car();
  // The brake pedal is held down so that, if the player's input were read at all, the three values
  // below would be overwritten.
  Pedal(-1.0f);
  car.throttleInput = 0.3f;
  car.brakeInput = 0.2f;
  car.steerInput = -0.5f;
  Run(0.02f);
  EXPECT_FLOAT_EQ(car.throttleInput, 0.3f);
  EXPECT_FLOAT_EQ(car.brakeInput, 0.2f);
  EXPECT_FLOAT_EQ(car.steerInput, -0.5f);
  EXPECT_EQ(car.inputs, nullptr) << "the input layer was never asked";
}

TEST_F(VehicleDriving, BoostNeedsNitrousAndThrottle) {
  MainCarControllerVV3& car = SpawnVehicle([](MainCarControllerVV3& v) { v.useNOS = true; }).car();
  struct Case {
    float vertical, nos;
    bool useNOS;
    float want;
    const char* why;
  };
  const Case cases[] = {
      {1.0f, 50, true, 1, "boost passes with nitrous and throttle"},
      {0.7f, 50, true, 0, "throttle below 0.75"},
      {1.0f, 4.9f, true, 0, "less than 5 left"},
      {1.0f, 50, false, 0, "no nitrous fitted"},
  };
  // The boost key stays down for the whole table, so only pedal, nitrous level and equipment
  // decide each row.
  input->InjectKeyDown(settings->boostKB);
  for (const auto& c : cases) {
    car.useNOS = c.useNOS;
    Pedal(c.vertical);
    Run(0.02f);
    // The first frame lets the pedal reach the throttle but may also burn or refill nitrous. The
    // level is therefore set after it, and the second frame judges the boost with exactly the
    // amount in the row, such as 4.9 against the minimum of 5.
    car.NoS = c.nos;
    car.cutGas = false;
    car.changingGear = false;
    world.Frame(0.02f);
    EXPECT_FLOAT_EQ(car.boostInput, c.want) << c.why;
  }
}

}  // namespace
