// The shipped "0_Car" driven as a player would, checked against physics: a parked car stays put, a
// coasting car only slows, landings neither freeze nor launch, the suspension stays within its travel,
// reverse holds, brakes hold on a slope.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "camera/RegisterCameraTypes.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Scene.h"
#include "vehicle/MainCar.h"
#include "vehicle/MainCarControllerVV3.h"
#include "vehicle/MainCar_GroundMaterials.h"
#include "vehicle/MainCar_InputManager.h"
#include "vehicle/MainCar_Settings.h"
#include "vehicle/Main_WheelCollider.h"
#include "vehicle/RegisterVehicleTypes.h"

using namespace platform;

namespace {

constexpr float kStep = 0.02f;
constexpr float kGravity = 9.81f;

enum class Ground { Mesh, Box };

// A world with the shipped settings, presets and ground table, flat asphalt (a triangle mesh or a
// box) and one player "0_Car" driven through the shared input record, as the game drives it.
class ShippedCar : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetMinimumLevel(LogLevel::Warning);
    Time::Reset();
    RegisterVehicleTypes();
    RegisterCameraTypes();  // the shipped cars carry camera anchors
    world_ = std::make_unique<World>();
    world_->Module<PhysicsWorld>();
    asphalt_ = Resources::Load<PhysicMaterial>("MainCar Assets/Ground Materials/Asphalt").ValueOr(nullptr);
    ASSERT_NE(MainCar_Settings::Instance(), nullptr);
    MainCar_Settings::Instance()->controllerType = MainCar_Settings::ControllerType::Custom;
  }
  void TearDown() override {
    MainCar_InputManager::GetInputs().SetInput(0.0f, 0.0f, 0.0f, 0.0f);
    MainCar::DeRegisterPlayerVehicle();
    world_.reset();
    MainCar_Settings::SetInstance(nullptr);  // the next test loads the shipped asset afresh
    Time::Reset();
  }

  // A fresh world, for tables of cases that each need one.
  void Restart() {
    TearDown();
    SetUp();
  }

  // Flat ground with its top at y = 0, or tilted by `gradePercent` about the x axis (nose up along +z).
  void MakeGround(Ground kind, float gradePercent = 0.0f) {
    GameObject* ground = world_->CreateObject("Ground");
    ground->transform().SetRotation(AngleAxis(-std::atan(gradePercent / 100.0f) * kRad2Deg, kRight));
    if (kind == Ground::Mesh) {
      auto* mesh = ground->AddComponent<MeshCollider>();
      mesh->SetMesh({{-300, 0, -300}, {300, 0, -300}, {300, 0, 1500}, {-300, 0, 1500}}, {0, 2, 1, 0, 3, 2});
      mesh->material = asphalt_;
    } else {
      auto* box = ground->AddComponent<BoxCollider>();
      box->center = Vec3(0, -0.5f, 600);
      box->size = Vec3(600, 1, 1800);
      box->material = asphalt_;
    }
  }

  MainCarControllerVV3& Spawn(const Vec3& at = Vec3(0, 0.45f, 0), const Quat& rotation = IdentityQuat(),
                              const char* templatePath = "0_Car") {
    GameObject* tpl = Resources::LoadTemplate(*world_, templatePath).ValueOr(nullptr);
    EXPECT_NE(tpl, nullptr);
    car_ = MainCar::SpawnMainCar(tpl->GetComponent<MainCarControllerVV3>(), at, rotation, true, true, true);
    EXPECT_NE(car_, nullptr);
    return *car_;
  }

  void Drive(float seconds, float throttle = 0.0f, float brake = 0.0f, float handbrake = 0.0f) {
    MainCar_InputManager::GetInputs().SetInput(throttle, brake, 0.0f, handbrake);
    for (int i = 0, n = static_cast<int>(std::lround(seconds / kStep)); i < n; ++i) world_->Frame(kStep);
  }
  void Frame() { world_->Frame(kStep); }

  Vec3 position() const { return car_->transform().position(); }
  float forwardSpeed() const { return car_->transform().InverseTransformDirection(car_->rigid->velocity()).z; }

  std::unique_ptr<World> world_;
  std::shared_ptr<PhysicMaterial> asphalt_;
  MainCarControllerVV3* car_ = nullptr;
};

// ---- a parked car stays parked; a coasting car only slows ----

TEST_F(ShippedCar, WithNoPedalTheCarStaysPutForAMinuteWhicheverWayItsMassLeans) {
  const struct {
    float comShift;
    const char* why;
  } cases[] = {
      {0.0f, "as shipped: the centre of mass ahead of the middle pitches the body nose-down"},
      {-0.3f, "mirrored: nose-up pitch, which used to roll it backwards"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    if (&c != cases) Restart();
    MakeGround(Ground::Mesh);
    MainCarControllerVV3& car = Spawn();
    car.COM->SetLocalPosition(car.COM->localPosition() + Vec3(0, 0, c.comShift));
    Drive(2.0f);  // settle on the springs
    for (auto& w : car.allWheelColliders) {
      const WheelCollider& wc = *w->wheelCollider();
      EXPECT_GT(wc.suspensionDistance - wc.compression(), 0.1f) << w->gameObject().name << ": travel left at rest";
    }
    const Vec3 start = position();
    float fastest = 0.0f;
    for (int i = 0; i < 3000; ++i) {
      Frame();
      fastest = std::max(fastest, car.speed);
    }
    EXPECT_LT(fastest, 0.5f) << "km/h";
    EXPECT_LT(Magnitude(position() - start), 0.05f) << "m moved in 60 s";
  }
}

TEST_F(ShippedCar, ACoastingCarNeverGainsSpeedOnFlatGround) {
  MakeGround(Ground::Mesh);
  MainCarControllerVV3& car = Spawn();
  for (int i = 0; i < 1000 && car.speed < 30.0f; ++i) Drive(kStep, 0.6f);
  ASSERT_GE(car.speed, 30.0f);
  Drive(1.0f);  // the throttle's pitch settles
  float last = car.speed;
  for (int i = 0; i < 3000; ++i) {
    Frame();
    ASSERT_LE(car.speed, last + 1e-3f) << "at " << i * kStep << " s of coasting";
    last = car.speed;
  }
  EXPECT_LT(last, 25.0f) << "rolling resistance and drag take some speed in 60 s";
}

// ---- wiring ----

TEST_F(ShippedCar, TheSubStepSettingReachesEveryWheel) {
  MakeGround(Ground::Mesh);
  MainCarControllerVV3& car = Spawn();
  const auto& want = car.configureVehicleSubsteps;
  ASSERT_EQ(car.allWheelColliders.size(), 4u);
  for (auto& w : car.allWheelColliders) {
    const WheelCollider& wc = *w->wheelCollider();
    EXPECT_FLOAT_EQ(wc.substepSpeedThreshold(), want.speedThreshold) << w->gameObject().name;
    EXPECT_EQ(wc.substepsBelowThreshold(), want.stepsBelowThreshold) << w->gameObject().name;
    EXPECT_EQ(wc.substepsAboveThreshold(), want.stepsAboveThreshold) << w->gameObject().name;
  }
}

// ---- gearbox ----

TEST_F(ShippedCar, FifteenSecondsOnTheBrakePedalStayInReverse) {
  MakeGround(Ground::Mesh);
  MainCarControllerVV3& car = Spawn();
  bool engaged = false;
  float fastestBack = 0.0f;
  for (int i = 0; i < 750; ++i) {
    Drive(kStep, 0.0f, 1.0f);
    if (car.direction == -1) engaged = true;
    if (engaged) {
      ASSERT_EQ(car.direction, -1) << "left reverse at " << i * kStep << " s, " << forwardSpeed() << " m/s";
    }
    fastestBack = std::max(fastestBack, -forwardSpeed() * 3.6f);
  }
  EXPECT_TRUE(engaged);
  EXPECT_GT(fastestBack, 40.0f) << "km/h backwards: past the speed where the gearbox used to shift up";
  // First gear at the rev limit: 6 500 rpm / (4.23 x 3.9) over a 0.31 m wheel.
  EXPECT_LT(fastestBack, 50.0f) << "km/h: the clutch closes in reverse, so the rev limiter caps it";
  EXPECT_EQ(car.currentGear, 0) << "reverse has one ratio";
}

TEST_F(ShippedCar, EveryShippedCarShiftsUpToAHundred) {
  // A rev cut from the wheels' side in a forward gear would hold the engine below the up-shift speed.
  bool first = true;
  for (const char* path : {"0_Car", "1_Car", "2_Car", "3_Car", "4_Car"}) {
    SCOPED_TRACE(path);
    if (!first) Restart();
    first = false;
    MakeGround(Ground::Mesh);
    MainCarControllerVV3& car = Spawn(Vec3(0, 0.6f, 0), IdentityQuat(), path);
    for (int i = 0; i < 1500 && car.speed < 100.0f; ++i) Drive(kStep, 1.0f);
    EXPECT_GE(car.speed, 100.0f) << "km/h after 30 s of full throttle";
    EXPECT_GT(car.currentGear, 1);
  }
}

TEST_F(ShippedCar, EveryShippedCarStaysInReverseOnTheBrakePedal) {
  // Rear-driven cars spin their wheels backwards and meet the rev limiter early: a throttle it cuts is
  // not the driver letting go of the pedal.
  bool first = true;
  for (const char* path : {"1_Car", "2_Car", "3_Car", "4_Car"}) {
    SCOPED_TRACE(path);
    if (!first) Restart();
    first = false;
    MakeGround(Ground::Mesh);
    MainCarControllerVV3& car = Spawn(Vec3(0, 0.6f, 0), IdentityQuat(), path);
    int changes = 0, last = car.direction;
    for (int i = 0; i < 750; ++i) {
      Drive(kStep, 0.0f, 1.0f);
      if (car.direction != last) ++changes;
      last = car.direction;
    }
    EXPECT_EQ(changes, 1) << "into reverse once, and no more";
    EXPECT_EQ(car.direction, -1);
    EXPECT_LT(forwardSpeed(), -5.0f) << "m/s: it drives backwards";
  }
}

// ---- assists ----

TEST_F(ShippedCar, StabilityControlSwitchedOffWhileActingLeavesThePedalWorking) {
  MakeGround(Ground::Mesh);
  MainCarControllerVV3& car = Spawn();
  for (int i = 0; i < 1500 && car.speed < 60.0f; ++i) Drive(kStep, 1.0f);
  ASSERT_GE(car.speed, 60.0f);
  car.ESPAct = car.underSteering = car.overSteering = true;  // caught in the middle of an intervention
  car.ESP = false;
  std::vector<float> most(car.allWheelColliders.size(), 0.0f);
  for (int i = 0; i < 150; ++i) {
    Drive(kStep, 0.0f, 1.0f);
    for (size_t w = 0; w < most.size(); ++w)
      most[w] = std::max(most[w], car.allWheelColliders[w]->wheelCollider()->brakeTorque);
  }
  EXPECT_LT(car.speed, 15.0f) << "km/h after 3 s on the full pedal from 60 (57.6 when the brakes were lost)";
  for (size_t w = 0; w < most.size(); ++w) EXPECT_GT(most[w], 0.0f) << "N m: wheel " << w << " brakes";
}

// ---- brakes ----

TEST_F(ShippedCar, ABrakedCarHoldsOnAThirtyPercentSlopeForAMinute) {
  // Tyre static friction near 1 holds a braked car to about 40 %; the handbrake alone brakes the rear
  // axle, which carries less than half the weight nose-down.
  const struct {
    float heading;  // degrees: 0 faces uphill
    float pedal, handbrake;
    const char* why;
  } cases[] = {
      {0, 0, 1, "handbrake, nose up"},      {180, 0, 1, "handbrake, nose down"}, {0, 1, 0, "foot brake, nose up"},
      {180, 1, 0, "foot brake, nose down"}, {180, 1, 1, "both, nose down"},
  };
  bool first = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    if (!first) Restart();
    first = false;
    MakeGround(Ground::Mesh, 30.0f);
    const Quat slope = AngleAxis(-std::atan(0.3f) * kRad2Deg, kRight);
    MainCarControllerVV3& car = Spawn(Vec3(0, 0.5f, 0), slope * AngleAxis(c.heading, kUp));
    car.externalController = true;  // a driver's brake pedal at standstill would select reverse
    car.throttleInput = 0.0f;
    car.brakeInput = c.pedal;
    car.handbrakeInput = c.handbrake;
    for (int i = 0; i < 100; ++i) Frame();  // settle
    const Vec3 start = position();
    for (int i = 0; i < 3000; ++i) {
      car.brakeInput = c.pedal;
      car.handbrakeInput = c.handbrake;
      Frame();
    }
    EXPECT_LT(Magnitude(position() - start), 0.05f) << "m moved in 60 s";
  }
}

TEST_F(ShippedCar, BrakingFromAHundredStopsNearTheTyreLimitWithAbsActing) {
  MakeGround(Ground::Mesh);
  MainCarControllerVV3& car = Spawn();
  for (int i = 0; i < 3000 && car.speed < 100.0f; ++i) Drive(kStep, 1.0f);
  ASSERT_GE(car.speed, 100.0f);
  const WheelCollider& wc = *car.FrontLeftWheelCollider->wheelCollider();
  EXPECT_FLOAT_EQ(wc.mass, car.rigid->mass() / 15.0f) << "wheel mass stays body mass / 15";
  const float mu = wc.forwardFriction.Peak() * wc.forwardFriction.stiffness;
  const float v = car.speed / 3.6f;
  const float limit = v * v / (2.0f * mu * kGravity);  // every tyre at its peak the whole way
  const Vec3 start = position();
  bool abs = false;
  for (int i = 0; i < 1000 && car.speed > 0.5f; ++i) {
    Drive(kStep, 0.0f, 1.0f);
    abs = abs || car.ABSAct;
  }
  const float distance = Magnitude(position() - start);
  EXPECT_GT(distance, 0.98f * limit) << "m: no tyre grips beyond its peak";
  // The wheels' own inertia (76.7 kg each) and ABS cycling cost some metres; 0_Car used to need 49.
  EXPECT_LT(distance, 1.12f * limit) << "m, against the tyre limit of " << limit;
  EXPECT_TRUE(abs) << "the brakes reach the tyre's peak slip, so ABS acts";
}

// ---- collisions ----

TEST_F(ShippedCar, DrivingIntoAWallRaisesThePlayerCollisionOnlyForThePlayer) {
  MakeGround(Ground::Mesh);
  GameObject* wall = world_->CreateObject("Wall");
  wall->transform().SetPosition(Vec3(0, 1, 30));
  wall->AddComponent<BoxCollider>()->size = Vec3(40, 2, 1);
  MainCarControllerVV3& player = Spawn();
  MainCarControllerVV3& other = Spawn(Vec3(8, 0.45f, 0));  // registering it made it the player
  MainCar::RegisterPlayerVehicle(&player);
  std::vector<MainCarControllerVV3*> raised;
  float impact = 0.0f;
  MainCarControllerVV3::OnMainCarPlayerCollision.Add([&](MainCarControllerVV3* car, const Collision& c) {
    raised.push_back(car);
    impact = std::max(impact, Magnitude(c.relativeVelocity));
  });
  for (int i = 0; i < 400; ++i) {
    Drive(kStep, 1.0f);
    other.rigid->SetVelocity(player.rigid->velocity());  // both hit the wall at the same speed
  }
  MainCarControllerVV3::OnMainCarPlayerCollision.Clear();
  ASSERT_FALSE(raised.empty()) << "the wall was hit";
  for (MainCarControllerVV3* car : raised) EXPECT_EQ(car, &player) << "only the active player vehicle's";
  EXPECT_GE(impact, player.minimumCollisionForce);
  EXPECT_LT(player.transform().position().z, 30.0f) << "stopped by the wall";
}

// ---- landings and the end of the suspension travel ----

TEST_F(ShippedCar, HardLandingsNeitherFreezeNorLaunchAndStayWithinTheTravel) {
  const float travel = 0.25f;  // the 0_Car's suspensionDistance
  bool first = true;
  for (Ground ground : {Ground::Mesh, Ground::Box})
    for (float drop : {1.0f, 2.0f, 4.0f})
      for (float kmh : {0.0f, 100.0f}) {
        SCOPED_TRACE(testing::Message() << (ground == Ground::Mesh ? "mesh" : "box") << " ground, " << drop
                                        << " m drop at " << kmh << " km/h");
        if (!first) Restart();
        first = false;
        MakeGround(ground);
        MainCarControllerVV3& car = Spawn(Vec3(0, 0.45f + drop, 0));
        car.rigid->SetVelocity(Vec3(0, 0, kmh / 3.6f));
        const float fallSpeed = std::sqrt(2.0f * kGravity * drop);
        float fastestDown = 0.0f, highest = -1e9f, deepest = 0.0f;
        int stuck = 0;
        Vec3 last = position();
        for (int i = 0; i < 150; ++i) {  // 3 s: the fall, the landing and what follows
          Drive(kStep, kmh > 0.0f ? 0.3f : 0.0f);
          const float vy = car.rigid->velocity().y;
          fastestDown = std::max(fastestDown, -vy);
          if (i > 25) highest = std::max(highest, position().y);
          for (auto& w : car.allWheelColliders) deepest = std::max(deepest, w->wheelCollider()->compression());
          // Frozen: held in place while the stored velocity says it moves.
          if (Magnitude(position() - last) < 1e-4f && Magnitude(car.rigid->velocity()) > 1.0f) ++stuck;
          last = position();
        }
        EXPECT_LE(fastestDown, fallSpeed + 0.5f) << "m/s down: never faster than the free fall";
        EXPECT_LT(highest, 0.45f + drop) << "m: the landing never throws it higher than it fell from";
        EXPECT_EQ(stuck, 0) << "ticks held in place while moving";
        EXPECT_LE(deepest, travel + 0.01f) << "m of compression: the bump stop and hard limit hold it";
        EXPECT_NEAR(position().y, 0.45f, 0.15f) << "back on its wheels";
        if (kmh > 0.0f) {
          EXPECT_GT(car.speed, 60.0f) << "and drives on";
        }
      }
}

}  // namespace
