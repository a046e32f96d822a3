/*
 * Checks a single vehicle wheel: the torque and steering it passes to the physics wheel, the grip
 * it takes from the ground, and its model, sound and dust. The fixture spawns a parked car and
 * runs it until the wheels have started. A test then writes wheel or car state by hand and either
 * calls one wheel method directly, so no frame can overwrite the values, or runs the world to see
 * what a regular step does. Ground data and settings belong to the shared world fixture and may be
 * edited before or after a car is spawned.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "VehicleTestRig.h"
#include "platform/assets/Resources.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainData.h"
#include "platform/render/ParticleSystem.h"
#include "vehicle/Main_WheelCollider.h"

using namespace platform;

namespace {

// A parked vehicle (handbrake held, nothing else driving its wheels) after its wheels have started.
class VehicleWheel : public VehicleWorld {
 protected:
  // The base SetUp must run first because it prepares the world the car is spawned into. Traction
  // control and ABS start off so that a requested torque reaches the physics wheel unaltered;
  // tests that need them switch them on.
  void SetUp() override {
    VehicleWorld::SetUp();
    rig = &SpawnVehicle([](MainCarControllerVV3& v) {
      v.canControl = false;
      v.TCS = false;
      v.ABS = false;
    });
    // Two 0.02 s steps, enough for the wheels to start and take their roles.
    Run(0.04f);
  }
  MainCarControllerVV3& car() { return rig->car(); }
  Main_WheelCollider& wheel(int i) { return rig->wheel(i); }
  WheelCollider& physics(int i) { return rig->physicsWheel(i); }
  VehicleTestRig* rig = nullptr;
};

// Sizes up to and including 1 become 0, with either sign, while anything larger goes through
// unchanged and is not reduced by 1: 1.01 stays 1.01.
TEST_F(VehicleWheel, RequestsOfOneNewtonMetreOrLessAreAppliedAsZero) {
  struct Case {
    float request, want;
    const char* why;
  };
  const Case cases[] = {
      {1.0f, 0.0f, "exactly 1 is inside the dead band"},
      {-1.0f, 0.0f, "so is -1"},
      {0.5f, 0.0f, "a trickle"},
      {1.01f, 1.01f, "just above passes"},
      {-250.0f, -250.0f, "reverse drive passes"},
  };
  Main_WheelCollider& w = wheel(VehicleTestRig::kRearLeft);
  for (const auto& c : cases) {
    w.ApplyMotorTorque(c.request);
    EXPECT_FLOAT_EQ(physics(VehicleTestRig::kRearLeft).motorTorque, c.want) << "motor: " << c.why;
    // A brake torque has no direction, so the negative rows are tried on the motor alone.
    if (c.request >= 0.0f) {
      w.ApplyBrakeTorque(c.request);
      EXPECT_FLOAT_EQ(physics(VehicleTestRig::kRearLeft).brakeTorque, c.want) << "brake: " << c.why;
    }
  }
}

TEST_F(VehicleWheel, NoDriveAboveTopSpeedOrWithTheEngineOff) {
  struct Case {
    float kmh;
    bool running;
    float want;
    const char* why;
  };
  const Case cases[] = {
      {100, true, 500, "below top speed with the engine on"},
      {240.5f, true, 0, "above maxspeed"},
      {100, false, 0, "engine off"},
  };
  Main_WheelCollider& w = wheel(VehicleTestRig::kRearRight);
  for (const auto& c : cases) {
    // Speed and engine state are written straight into the car and used at once; a frame in
    // between would let the controller compute them again.
    car().speed = c.kmh;
    car().engineRunning = c.running;
    w.ApplyMotorTorque(500.0f);
    EXPECT_FLOAT_EQ(physics(VehicleTestRig::kRearRight).motorTorque, c.want) << c.why;
    // OverTorque() must agree with the torque result: true exactly in the rows where the drive is
    // cut.
    EXPECT_EQ(w.OverTorque(), c.want == 0.0f) << c.why;
  }
}

TEST_F(VehicleWheel, TractionControlPassesTorqueBelowOneHundredRpm) {
  car().TCS = true;
  Main_WheelCollider& w = wheel(VehicleTestRig::kRearLeft);
  // Precondition: the parked wheel is below 100 rpm, where traction control stays out.
  ASSERT_LT(std::fabs(physics(VehicleTestRig::kRearLeft).rpm()), 100.0f);
  // A slip of 3 would take away the whole torque if traction control acted, so getting 400 back
  // shows that the rpm limit decides first.
  w.wheelHit.forwardSlip = 3.0f;  // far above the ground's slip
  w.ApplyMotorTorque(400.0f);
  EXPECT_FLOAT_EQ(physics(VehicleTestRig::kRearLeft).motorTorque, 400.0f);
  EXPECT_FALSE(car().TCSAct);
}

TEST_F(VehicleWheel, TractionControlTrimsASpinningWheel) {
  // Hold the body in the air and spin one wheel up with the controller out of the way.
  car().SetEnabled(false);
  car().TCS = true;
  // A kinematic body neither falls nor gets pushed by the wheels, so the car stays where it is
  // placed and the wheel turns with no ground under it.
  rig->body().SetKinematic(true);
  rig->root().transform().SetPosition(Vec3(0, 5, 0));
  // At most 100 frames, or 2 seconds; the rpm condition ends it sooner. The bound keeps a wheel
  // that will not spin up from hanging the test.
  for (int i = 0; i < 100 && physics(VehicleTestRig::kRearLeft).rpm() < 300.0f; ++i) {
    physics(VehicleTestRig::kRearLeft).motorTorque = 200.0f;
    physics(VehicleTestRig::kRearLeft).brakeTorque = 0.0f;  // the handbrake the parked vehicle left on
    world.Frame(0.02f);
  }
  // Below 100 rpm traction control would not act, and the rows below would say nothing.
  ASSERT_GE(physics(VehicleTestRig::kRearLeft).rpm(), 100.0f);
  struct Case {
    float slip, want;
    bool act;
    const char* why;
  };
  // The result is torque minus slip x torque: 400 - 0.5 x 400 = 200. At 0.1 the slip is under the
  // ground's limit and nothing is taken. At -0.2 the share is taken, 400 - 0.2 x 400 = 320,
  // although the TCSAct flag stays false, so a false flag does not prove that the torque was
  // untouched.
  const Case cases[] = {
      {1.0f, 0.0f, true, "slip above the ground's 0.25: slip x torque is taken away"},
      {0.5f, 200.0f, true, "half of it"},
      {0.1f, 400.0f, false, "grip is fine: untouched"},
      {-0.2f, 320.0f, false, "a wheel dragging behind loses the slip share"},
  };
  Main_WheelCollider& w = wheel(VehicleTestRig::kRearLeft);
  for (const auto& c : cases) {
    w.wheelHit.forwardSlip = c.slip;
    w.ApplyMotorTorque(400.0f);
    EXPECT_NEAR(physics(VehicleTestRig::kRearLeft).motorTorque, c.want, 1e-3f) << c.why;
    EXPECT_EQ(car().TCSAct, c.act) << c.why;
  }
}

TEST_F(VehicleWheel, AbsReleasesALockingWheelUnlessTheHandbrakeIsPulled) {
  car().ABS = true;
  struct Case {
    float slip, handbrake, torque, want;
    bool act;
    const char* why;
  };
  // Slip is negative for a braked wheel, and ABS acts from a size of 0.35 on. The last row fits
  // slip x torque: 0.9 x 0.3 = 0.27 is under 0.35, so ABS stays out, and the 0.3 then becomes 0 in
  // the dead band.
  const Case cases[] = {
      {-0.35f, 0, 1000, 0, true, "locking at the threshold: released"},
      {-0.3f, 0, 1000, 1000, false, "below the threshold: braked"},
      {-0.9f, 0.5f, 1000, 1000, false, "the handbrake switches ABS off"},
      {-0.9f, 0, 0.3f, 0, false, "a tiny torque counts by its size, then falls in the dead band"},
  };
  Main_WheelCollider& w = wheel(VehicleTestRig::kFrontLeft);
  for (const auto& c : cases) {
    car().handbrakeInput = c.handbrake;
    // The slip is set by hand before each request because ApplyBrakeTorque() decides from the
    // stored contact, not from the torque alone.
    w.wheelHit.forwardSlip = c.slip;
    w.ApplyBrakeTorque(c.torque);
    EXPECT_FLOAT_EQ(physics(VehicleTestRig::kFrontLeft).brakeTorque, c.want) << c.why;
    EXPECT_EQ(car().ABSAct, c.act) << c.why;
  }
}

TEST_F(VehicleWheel, AckermannTurnsTheInnerWheelMore) {
  struct Case {
    float input;
    float wantLeft, wantRight;
    const char* why;
  };
  // With 40 degrees asked for, the outer wheel turns 36.8 and the inner 46.1. A left turn mirrors
  // the pair, and half input gives half of each angle, so the angle scales in a straight line with
  // the input.
  const Case cases[] = {
      {1.0f, 36.8f, 46.1f, "right turn: the right wheel is inside"},
      {-1.0f, -46.1f, -36.8f, "left turn: the left wheel is inside"},
      {0.5f, 18.4f, 23.06f, "half lock"},
      {0.0f, 0.0f, 0.0f, "straight"},
  };
  for (const auto& c : cases) {
    // Both wheels get the same call; which of them is the inner one follows from its side of the
    // car and the sign of the input.
    wheel(VehicleTestRig::kFrontLeft).ApplySteering(c.input, 40.0f);
    wheel(VehicleTestRig::kFrontRight).ApplySteering(c.input, 40.0f);
    EXPECT_NEAR(physics(VehicleTestRig::kFrontLeft).steerAngle, c.wantLeft, 0.05f) << c.why;
    EXPECT_NEAR(physics(VehicleTestRig::kFrontRight).steerAngle, c.wantRight, 0.05f) << c.why;
  }
}

TEST_F(VehicleWheel, RolesComeFromPositionAndDriveLayout) {
  struct Role {
    bool steer, brake, handbrake;
    float brakeShare;
  };
  // Order is steer, brake, handbrake, brake share: the rear wheels get half the braking of the
  // front ones and are the ones the handbrake acts on.
  const Role front{true, true, false, 1.0f}, rear{false, true, true, 0.5f};
  for (int i = 0; i < 4; ++i) {
    // Wheels 0 and 1 are the front pair, 2 and 3 the rear pair.
    const Role& want = i < 2 ? front : rear;
    EXPECT_EQ(wheel(i).canSteer, want.steer) << "wheel " << i;
    EXPECT_EQ(wheel(i).canBrake, want.brake) << "wheel " << i;
    EXPECT_EQ(wheel(i).canHandbrake, want.handbrake) << "wheel " << i;
    EXPECT_FLOAT_EQ(wheel(i).brakingMultiplier, want.brakeShare) << "wheel " << i;
    EXPECT_FLOAT_EQ(physics(i).mass, VehicleTestRig::kMass / 15.0f) << "fixed wheel mass from the vehicle";
  }
  struct Case {
    MainCarControllerVV3::WheelType layout;
    bool front, rear;
    const char* why;
  };
  const Case cases[] = {
      {MainCarControllerVV3::WheelType::FWD, true, false, "front-wheel drive"},
      {MainCarControllerVV3::WheelType::RWD, false, true, "rear-wheel drive"},
      {MainCarControllerVV3::WheelType::AWD, true, true, "all-wheel drive"},
      {MainCarControllerVV3::WheelType::BIASED, true, true, "biased drives every wheel too"},
  };
  for (const auto& c : cases) {
    // The layout is changed on a running car, so the wheels must work out their drive role again
    // during a step and not just at start.
    car().wheelTypeChoise = c.layout;
    Run(0.04f);  // the wheels take it on their next step, the controller counts them on its next
    EXPECT_EQ(wheel(VehicleTestRig::kFrontRight).canPower, c.front) << c.why;
    EXPECT_EQ(wheel(VehicleTestRig::kRearLeft).canPower, c.rear) << c.why;
    // Two wheels per driven axle: 2 for front or rear drive, 4 for the other two layouts.
    EXPECT_EQ(car().poweredWheels, (c.front ? 2 : 0) + (c.rear ? 2 : 0)) << c.why;
  }
}

TEST_F(VehicleWheel, AuthoredRolesStayWithoutOverride) {
  // A second car, 10 m to the side of the fixture's, because the override must be off before its
  // wheels start.
  VehicleTestRig& other = SpawnVehicle(
      [](MainCarControllerVV3& v) {
        v.overrideWheels = false;
        v.canControl = false;
      },
      Vec3(10, 0, 0));
  // A rear wheel that steers is the opposite of what the automatic roles give, so it would be
  // cleared if they were still applied.
  other.wheel(VehicleTestRig::kRearLeft).canSteer = true;
  Run(0.04f);
  EXPECT_TRUE(other.wheel(VehicleTestRig::kRearLeft).canSteer);
  // Nobody set this by hand, and with the override off the front wheel is not given steering
  // either.
  EXPECT_FALSE(other.wheel(VehicleTestRig::kFrontLeft).canSteer);
  EXPECT_FALSE(other.wheel(VehicleTestRig::kRearLeft).canPower);
}

TEST_F(VehicleWheel, GripComesFromTheGroundAndTheHandbrakeLoosensTheRear) {
  // The ground entry is edited after the wheels have started, so the new values arrive only
  // because a wheel reads its ground again while running.
  grounds->frictions[0].forwardStiffness = 0.8f;
  grounds->frictions[0].sidewaysStiffness = 0.9f;
  grounds->frictions[0].damp = 2.5f;
  car().canControl = false;  // handbrake held at 1
  Run(0.04f);
  struct Case {
    int wheel;
    float forward, sideways;
    const char* why;
  };
  // Rear sideways stiffness is 0.75 x 0.9 = 0.675 with the handbrake held; forward stiffness keeps
  // the full 0.8 on both axles.
  const Case cases[] = {
      {VehicleTestRig::kFrontLeft, 0.8f, 0.9f, "front keeps the ground's grip"},
      {VehicleTestRig::kRearRight, 0.8f, 0.75f * 0.9f, "a handbraked rear wheel loses a quarter sideways"},
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(physics(c.wheel).forwardFriction.stiffness, c.forward) << c.why;
    EXPECT_FLOAT_EQ(physics(c.wheel).sidewaysFriction.stiffness, c.sideways) << c.why;
    EXPECT_FLOAT_EQ(physics(c.wheel).wheelDampingRate, 2.5f) << c.why;
  }
  car().canControl = true;
  Run(0.04f);
  // Back at the full 0.9, so the handbrake factor is applied to the ground's value each time and
  // not to the last result, which would keep shrinking.
  EXPECT_FLOAT_EQ(physics(VehicleTestRig::kRearRight).sidewaysFriction.stiffness, 0.9f) << "released";
}

TEST_F(VehicleWheel, LaterOfTwoGroundEntriesWithTheSameMaterialWins) {
  auto grass = std::make_shared<PhysicMaterial>();
  auto unknown = std::make_shared<PhysicMaterial>();
  // One local entry is filled and pushed twice; push_back copies it, so changing the material
  // afterwards leaves the grass entry as it was.
  MainCar_GroundMaterials::GroundMaterialFrictions g;
  g.groundMaterial.asset = grass;
  grounds->frictions.push_back(g);  // 1: grass
  g.groundMaterial.asset = asphalt;
  grounds->frictions.push_back(g);  // 2: asphalt again
  // A patch 1 cm above the main ground, so the car spawned there stands on the unlisted material.
  MakeGround(unknown, Vec3(50, 0, 0), 10.0f, 0.01f);

  VehicleTestRig& onUnknown = SpawnVehicle([](MainCarControllerVV3& v) { v.canControl = false; }, Vec3(50, 0.01f, 0));
  VehicleTestRig& airborne = SpawnVehicle([](MainCarControllerVV3& v) { v.canControl = false; }, Vec3(-50, 30, 0));
  Run(0.1f);
  // Asphalt sits at positions 0 and 2, so the search must run to the end of the table and keep the
  // last match.
  EXPECT_EQ(wheel(VehicleTestRig::kFrontLeft).groundIndex, 2) << "the later asphalt entry";
  // Index 0 also stands for no match and no contact, so it does not prove that the wheel is on the
  // first ground.
  EXPECT_EQ(onUnknown.wheel(VehicleTestRig::kFrontLeft).groundIndex, 0) << "an unlisted material falls back to 0";
  EXPECT_EQ(airborne.wheel(VehicleTestRig::kFrontLeft).groundIndex, 0) << "no contact";
}

TEST_F(VehicleWheel, TerrainTexturesMapToGroundEntries) {
  // A 100 m terrain whose corner is at (-50, -50), two by two weight cells of three layers:
  // [row][column][layer], rows along z.
  auto terrainMaterial = std::make_shared<PhysicMaterial>();
  // Each of the 2 x 2 cells covers 50 m, so with the corner at -50 the cell borders run through
  // the origin, where the car stands, and each wheel falls in a cell of its own.
  auto data = std::make_shared<TerrainData>();
  data->SetSize(Vec3(100, 10, 100));
  ASSERT_TRUE(data->SetAlphamaps(2, 2, 3,
                                 {1, 0, 0, /**/ 0, 1, 0,           // row 0: column 0 layer 0, column 1 layer 1
                                  0.5f, 0, 0.5f, /**/ 0, 0, 0}));  // row 1: layers 0 and 2, then nothing
  GameObject* terrainObject = world.CreateObject("Terrain");
  // Placed 20 m down, out of the wheels' reach; the test supplies the contact itself.
  terrainObject->transform().SetPosition(Vec3(-50, -20, -50));
  terrainObject->AddComponent<Terrain>()->terrainData = data;
  // A far-off collider that no wheel touches. It carries the terrain's material, and handing it
  // over as the contact is what makes the lookup treat the hit as terrain.
  Collider* patch = MakeGround(terrainMaterial, Vec3(0, 0, 300), 1.0f, -30.0f);

  MainCar_GroundMaterials::GroundMaterialFrictions g;
  // Adds entries 1 to 3, so there is one for each of the three layers while entry 0 remains the
  // fallback.
  for (int i = 0; i < 3; ++i) grounds->frictions.push_back(g);
  MainCar_GroundMaterials::TerrainFrictions t;
  t.groundMaterial.asset = terrainMaterial;
  t.splatmapIndexes.resize(3);
  // Layer n maps to entry n + 1, so an expected value cannot be mistaken for a plain layer number
  // or for the fallback 0.
  t.splatmapIndexes[0].index = 1;
  t.splatmapIndexes[1].index = 2;
  t.splatmapIndexes[2].index = 3;
  grounds->terrainFrictions.push_back(t);

  VehicleTestRig& onTerrain = SpawnVehicle([](MainCarControllerVV3& v) { v.canControl = false; }, Vec3(0, 0, 0));
  Run(0.04f);
  struct Case {
    int wheel, want;
    const char* why;
  };
  // Left and right pick the column by x, rear and front the row by z. The front-left cell holds
  // 0.5 for layers 0 and 2; the later one wins the tie and gives entry 3. The empty cell reads as
  // layer 0 and gives entry 1, not 0.
  const Case cases[] = {
      {VehicleTestRig::kRearLeft, 1, "row 0, column 0: layer 0"},
      {VehicleTestRig::kRearRight, 2, "row 0, column 1: layer 1"},
      {VehicleTestRig::kFrontLeft, 3, "row 1, column 0: the last layer with weight"},
      {VehicleTestRig::kFrontRight, 1, "no weight at all reads as layer 0"},
  };
  for (const auto& c : cases) {
    Main_WheelCollider& w = onTerrain.wheel(c.wheel);
    // The contact point is put at the wheel's own position, so the cell follows from where the
    // wheel is on the car.
    w.wheelHit.point = w.transform().position();
    w.wheelHit.collider = patch;
    EXPECT_EQ(w.GetGroundMaterialIndex(), c.want) << c.why;
  }
}

TEST_F(VehicleWheel, PresetShapesTheCurvesAndKeepsTheirStiffness) {
  BehaviorType preset;
  preset.forwardExtremumSlip = 0.55f;
  preset.sidewaysAsymptoteValue = 0.33f;
  settings->behaviorTypes = {preset};
  settings->overrideBehavior = true;
  // An unusual value set beforehand: stiffness comes from the ground, so applying a preset must
  // change the curve around it and leave it alone.
  physics(VehicleTestRig::kFrontLeft).forwardFriction.stiffness = 1.7f;
  wheel(VehicleTestRig::kFrontLeft).CheckBehavior();
  EXPECT_FLOAT_EQ(physics(VehicleTestRig::kFrontLeft).forwardFriction.extremumSlip, 0.55f);
  EXPECT_FLOAT_EQ(physics(VehicleTestRig::kFrontLeft).sidewaysFriction.asymptoteValue, 0.33f);
  EXPECT_FLOAT_EQ(physics(VehicleTestRig::kFrontLeft).forwardFriction.stiffness, 1.7f);

  // The selection event reaches every wheel.
  settings->behaviorTypes[0].forwardExtremumSlip = 0.6f;
  // No wheel method is called here; the static event has to reach the four wheels, including the
  // three that CheckBehavior() was not called on.
  MainCar_Settings::OnBehaviorChanged.Invoke();
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(physics(i).forwardFriction.extremumSlip, 0.6f) << "wheel " << i;
}

TEST_F(VehicleWheel, DriftFrictionFollowsSidewaysSpeed) {
  BehaviorType preset;
  // Switches the wheels to friction values computed from the slide instead of the fixed curve
  // values of the preset.
  preset.applyExternalWheelFrictions = true;
  settings->behaviorTypes = {preset};
  settings->overrideBehavior = true;
  // 40 m up, so there is no ground contact and no tyre force to slow the sideways motion before it
  // is measured.
  VehicleTestRig& flying = SpawnVehicle([](MainCarControllerVV3& v) { v.canControl = false; }, Vec3(-60, 40, 0));
  Run(0.02f);
  flying.body().SetVelocity(Vec3(2, 0, 0));  // sliding sideways at 2 m/s, wheels free: d = 0.4
  Run(0.02f);
  struct Case {
    int wheel;
    float fe, fa, se, sa;
    const char* why;
  };
  // With d = 0.4 the front peak value comes to 1 - 0.4 = 0.6. The rear sideways values match the
  // front, but the rear forward values stop at 1.0 and 1.2, so the rear keeps its drive while it
  // slides.
  const Case cases[] = {
      {VehicleTestRig::kFrontLeft, 0.6f, 0.55f, 0.6f, 0.55f, "front grip falls with the slide"},
      {VehicleTestRig::kRearLeft, 1.0f, 1.2f, 0.6f, 0.55f, "rear forward values are pinned by their lower bounds"},
  };
  for (const auto& c : cases) {
    const WheelCollider& p = flying.physicsWheel(c.wheel);
    EXPECT_NEAR(p.forwardFriction.extremumValue, c.fe, 0.01f) << c.why;
    EXPECT_NEAR(p.forwardFriction.asymptoteValue, c.fa, 0.01f) << c.why;
    EXPECT_NEAR(p.sidewaysFriction.extremumValue, c.se, 0.01f) << c.why;
    EXPECT_NEAR(p.sidewaysFriction.asymptoteValue, c.sa, 0.01f) << c.why;
  }
}

TEST_F(VehicleWheel, SlipDecaysInTheAirAndTheTrailBreaksBelowTheGroundsSlip) {
  VehicleTestRig& flying = SpawnVehicle([](MainCarControllerVV3& v) { v.canControl = false; }, Vec3(-60, 40, 0));
  Run(0.02f);
  Main_WheelCollider& w = flying.wheel(VehicleTestRig::kRearLeft);
  // One 0.02 s step at 5 per second takes off a tenth: 1.0 becomes 0.9.
  w.totalSlip = 1.0f;
  Run(0.02f);
  EXPECT_FLOAT_EQ(w.wheelSlipAmountForward, 0.0f);
  EXPECT_FLOAT_EQ(w.wheelSlipAmountSideways, 0.0f);
  EXPECT_NEAR(w.totalSlip, 0.9f, 1e-5f) << "falls at 5 per second toward 0";
  // Just above the ground's 0.25, so a single step of decay is enough to cross the limit.
  w.totalSlip = 0.26f;
  // Stands for a trail in progress, so that the change to -1 can be seen.
  w.lastSkidmark = 7;
  Run(0.02f);
  EXPECT_LT(w.totalSlip, grounds->frictions[0].slip);
  EXPECT_EQ(w.lastSkidmark, -1) << "below the ground's slip the trail breaks";
}

TEST_F(VehicleWheel, ModelFollowsThePhysicsWheelInsetByTheOffset) {
  Run(0.1f);
  for (int i : {VehicleTestRig::kFrontLeft, VehicleTestRig::kFrontRight}) {
    Vec3 position;
    Quat rotation;
    // Fills both variables with the pose of the physics wheel, which the model must match apart
    // from the inset.
    physics(i).GetWorldPose(position, rotation);
    const Transform& pivot = *wheel(i).wheelModel;
    // A wheel on the right, at x of 0 or more, moves along -right and one on the left along
    // +right, so both shift 0.05 toward the middle of the car.
    const float inward = wheel(i).transform().localPosition().x >= 0.0f ? -1.0f : 1.0f;
    const Vec3 want = position + wheel(i).transform().right() * (0.05f * inward);
    EXPECT_NEAR(Distance(pivot.position(), want), 0.0f, 1e-4f) << "wheel " << i;
  }
}

TEST_F(VehicleWheel, AWheelWithoutAModelSwitchesItselfOff) {
  // Removed after the wheel has started, so the check must be made while running. Just this wheel
  // is switched off; its neighbour carries on.
  wheel(VehicleTestRig::kRearLeft).wheelModel = nullptr;
  Run(0.04f);
  EXPECT_FALSE(wheel(VehicleTestRig::kRearLeft).enabled());
  EXPECT_TRUE(wheel(VehicleTestRig::kRearRight).enabled());
}

// ---- sound and dust ----

std::shared_ptr<AudioClip> Tone(float seconds) {
  // 8000 samples per second, so 0.1 s gives 800.
  std::vector<float> samples(static_cast<size_t>(seconds * 8000.0f));
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.5f * std::sin(static_cast<float>(i) * 0.3f);
  return AudioClip::FromSamples("tone", std::move(samples), 1, 8000);
}

// Counts direct children with the exact name; a null parent counts as none.
int CountChildren(const Transform* parent, const std::string& name) {
  int n = 0;
  if (parent)
    for (const Transform* c : parent->children()) n += c->gameObject().name == name ? 1 : 0;
  return n;
}

TEST_F(VehicleWheel, SkidSoundFollowsTheSlipOfTheGround) {
  grounds->frictions[0].groundSound.asset = Tone(1.0f);
  grounds->frictions[0].volume = 0.5f;
  Main_WheelCollider& w = wheel(VehicleTestRig::kRearLeft);
  ASSERT_TRUE(w.audioSource);
  EXPECT_EQ(w.audioSource->gameObject().name, "Skid Sound AudioSource");
  // Two levels up: the source hangs on a holder object and the holder on the car's root, although
  // it is placed at the wheel.
  EXPECT_EQ(w.audioSource->transform().parent()->parent(), &rig->root().transform());
  EXPECT_NEAR(Distance(w.audioSource->transform().position(), w.transform().position()), 0.0f, 0.05f);
  w.Frictions();  // takes the ground's clip and volume
  struct Case {
    float slip, speed, volume, pitch;
    const char* why;
  };
  // The first volume is 0.8 x 0.5 = 0.4. The second row stops the car and the third lowers the
  // slip; either alone mutes the sound. The pitch stays at 0.92 in the last row, so it keeps the
  // value of the previous skid while silent.
  const Case cases[] = {
      {0.8f, 5.0f, 0.4f, 0.92f, "skidding while moving: slip x the ground's volume, pitch falls with it"},
      {0.8f, 0.0f, 0.0f, 0.92f, "skidding at a standstill: silent"},
      {0.1f, 5.0f, 0.0f, 0.92f, "below the ground's slip: silent"},
  };
  for (const auto& c : cases) {
    rig->body().SetVelocity(Vec3(0, 0, c.speed));
    // Slip and speed are set just before the call, and no frame runs that would work out the slip
    // again.
    w.totalSlip = c.slip;
    w.Audio();
    EXPECT_NEAR(w.audioSource->volume, c.volume, 1e-5f) << c.why;
    EXPECT_NEAR(w.audioSource->pitch, c.pitch, 1e-5f) << c.why;
    EXPECT_EQ(w.audioSource->clip, grounds->frictions[0].groundSound.asset) << c.why;
  }
}

TEST_F(VehicleWheel, ASuddenSuspensionLoadPlaysABump) {
  settings->bumpClip.asset = Tone(0.1f);
  Main_WheelCollider& w = wheel(VehicleTestRig::kFrontRight);
  const Transform* holder = rig->root().transform().Find("All Audio Sources");
  ASSERT_NE(holder, nullptr);
  struct Case {
    float before, now;
    // A running total, not a count per row: the third row still finds the bump that the second one
    // made.
    int wantBumps;
    const char* why;
  };
  const Case cases[] = {
      {1000, 4000, 0, "a rise below 5000 N is ordinary"},
      {1000, 9000, 1, "a rise of 8000 N is a bump"},
      {9000, 9000, 1, "a steady load is not"},
  };
  for (const auto& c : cases) {
    // Bumps come from the rise between two calls: 4000 - 1000 = 3000 stays under the 5000 limit,
    // 9000 - 1000 = 8000 passes it. The call then stores the new force as the base for the next
    // comparison, which the last check of the loop confirms.
    w.oldForce = c.before;
    w.wheelHit.force = c.now;
    w.Audio();
    EXPECT_EQ(CountChildren(holder, "Bump Sound AudioSource"), c.wantBumps) << c.why;
    EXPECT_FLOAT_EQ(w.oldForce, c.now) << c.why;
  }
  // The holder carries the car's other sources too, so those are skipped by name. The pitch is
  // checked as a range because it need not be one fixed value.
  for (const Transform* c : holder->children()) {
    if (c->gameObject().name != "Bump Sound AudioSource") continue;
    const AudioSource* bump = c->gameObject().GetComponent<AudioSource>();
    EXPECT_FLOAT_EQ(bump->volume, 1.0f) << "(8000 - 5000) / 3000";
    EXPECT_GE(bump->pitch, 0.9f);
    EXPECT_LE(bump->pitch, 1.1f);
  }
  // The clip lasts 0.1 s, or about 0.11 s at the lowest pitch of 0.9, so 0.3 s is ample for it to
  // finish and be removed.
  Run(0.3f);
  EXPECT_EQ(CountChildren(holder, "Bump Sound AudioSource"), 0) << "gone once the clip has played";
}

// Ground entries with dust templates written as resource files.
class VehicleWheelDust : public VehicleWorld {
 protected:
  void SetUp() override {
    VehicleWorld::SetUp();
    // The registry is shared by the whole program, so the type is added only if nobody has
    // registered it yet.
    if (!TypeRegistry::Get().Find<ParticleSystem>()) TypeRegistry::Get().Component<ParticleSystem>("ParticleSystem");
    root = Resources::Root();
    const auto dir = std::filesystem::path(CITYDRIVE_TEST_BINARY_DIR) / "wheel-dust";
    std::filesystem::create_directories(dir / "Resources" / "Dust");
    // The files are written before the root is switched, and their names must match the paths the
    // ground entries use below.
    for (const char* name : {"Asphalt", "Grass"})
      std::ofstream(dir / "Resources" / "Dust" / (std::string(name) + ".json"))
          << "{\"name\": \"" << name << "Dust\", \"components\": [{\"type\": \"ParticleSystem\"}]}";
    Resources::SetRoot(dir);
    // Set before a car is spawned, because a wheel makes its emitters from the ground table when
    // it starts.
    grounds->frictions[0].groundParticles = "Dust/Asphalt";
    MainCar_GroundMaterials::GroundMaterialFrictions grass;
    grass.groundParticles = "Dust/Grass";
    grass.slip = 0.5f;
    grounds->frictions.push_back(grass);
  }
  // The world goes first, then the root is put back, so later tests find the usual assets.
  void TearDown() override {
    VehicleWorld::TearDown();
    Resources::SetRoot(root);
  }
  std::filesystem::path root;
};

TEST_F(VehicleWheelDust, OnlyTheCurrentGroundsEmitterRunsAndOnlyWhileSkidding) {
  Main_WheelCollider& w =
      SpawnVehicle([](MainCarControllerVV3& v) { v.canControl = false; }).wheel(VehicleTestRig::kRearRight);
  Run(0.04f);
  // Emitters sit in the same order as the ground entries, so the ground index picks the emitter
  // directly.
  ASSERT_EQ(w.allWheelParticles.size(), 2u) << "one emitter per ground entry";
  for (const auto& e : w.allWheelParticles) {
    ASSERT_TRUE(e);
    EXPECT_EQ(e->transform().parent(), &w.transform());
    EXPECT_NEAR(Distance(e->transform().position(), w.transform().position()), 0.0f, 1e-4f);
  }
  struct Case {
    int ground;
    float slip;
    bool asphalt, grass;
    const char* why;
  };
  // The rows run on one wheel, so each starts from the state the previous one left: moving from
  // asphalt to grass must switch the asphalt dust off, and gripping on asphalt must switch the
  // grass dust off.
  const Case cases[] = {
      {0, 0.3f, true, false, "skidding on asphalt (slip 0.25)"},
      {1, 0.3f, false, false, "the same slip is fine on grass (slip 0.5)"},
      {1, 0.6f, false, true, "skidding on grass"},
      {0, 0.1f, false, false, "gripping"},
  };
  for (const auto& c : cases) {
    // Ground and slip are written by hand and Particles() called at once, so the wheel's real
    // contact plays no part.
    w.groundIndex = c.ground;
    w.totalSlip = c.slip;
    w.Particles();
    EXPECT_EQ(w.allWheelParticles[0]->emission.enabled, c.asphalt) << c.why;
    EXPECT_EQ(w.allWheelParticles[1]->emission.enabled, c.grass) << c.why;
  }
}

TEST_F(VehicleWheelDust, NoEmittersWhenParticleEffectsAreOff) {
  // Must come before the spawn: it keeps the emitters from being made at all, so the list is empty
  // although both ground entries name a template.
  settings->dontUseAnyParticleEffects = true;
  Main_WheelCollider& w =
      SpawnVehicle([](MainCarControllerVV3& v) { v.canControl = false; }).wheel(VehicleTestRig::kRearRight);
  Run(0.04f);
  EXPECT_TRUE(w.allWheelParticles.empty());
}

}  // namespace
