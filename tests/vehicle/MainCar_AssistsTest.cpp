/*
 * Checks the driving aids of a simulated car by writing known inputs into the controller, the
 * wheels and the body, then reading back what the aids leave there. Most tests spawn a rig, let it
 * run briefly so the wheels are started, then walk a table of cases, calling one controller or
 * wheel method by hand and comparing the result. The cases of a table usually share one vehicle,
 * so the loops rewrite the inputs that would otherwise carry over. Where an aid acts through
 * forces, the world is stepped once more and the change in angular velocity is measured. The lane
 * change at the end runs whole frames instead and compares an assisted car with an unassisted one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "VehicleTestRig.h"
#include "vehicle/MainCarControllerVV3.h"
#include "vehicle/Main_WheelCollider.h"

using namespace platform;

namespace {

using VehicleAssists = VehicleWorld;

constexpr float kStep = 0.02f;

// Ackermann share of the lock for the inner wheel, in degrees per radian of lock.
float InnerWheelAngle(float lockDegrees) { return 25.906507f * lockDegrees * kDeg2Rad * 2.55f; }

// The rotation is about the up axis only, so the velocity stays horizontal. A negative speed gives
// a car that is reversing while still facing the same yaw.
Vec3 Forward(float yawDegrees, float metresPerSecond) {
  return Rotate(AngleAxis(yawDegrees, kUp), kForward) * metresPerSecond;
}

// ---- steering angle against speed ----

TEST_F(VehicleAssists, SteeringLockFallsLinearlyWithSpeedAndReachesTheWheels) {
  // steerAngle goes in here as the full lock and is read back below as the lock for the current
  // speed, so one field serves as both setting and result.
  VehicleTestRig& rig = SpawnVehicle([](MainCarControllerVV3& v) {
    v.canControl = false;
    v.steerAngle = 40.0f;
    v.highspeedsteerAngle = 5.0f;
    v.highspeedsteerAngleAtspeed = 200.0f;
  });
  MainCarControllerVV3& car = rig.car();
  Run(0.04f);  // wheels started, steering roles known
  struct Case {
    float kmh, lock;
    const char* why;
  };
  // The lock follows 40 - 35 x speed / 200 up to 200 km/h. At 100 km/h that is 40 - 17.5 = 22.5
  // degrees.
  const Case cases[] = {
      {0, 40, "full lock at rest"},
      {100, 22.5f, "half way from 40 to 5 degrees at half of 200 km/h"},
      {200, 5, "the high-speed lock"},
      {260, 5, "held above its speed"},
  };
  for (const auto& c : cases) {
    // The speed enters through the rigid body in metres per second. No world step runs between
    // here and the checks, so the velocity is still the one written when Engine and Wheels are
    // called.
    car.rigid->SetVelocity(Vec3(0, 0, c.kmh / 3.6f));
    car.steerInput = 1.0f;
    car.Engine();
    car.Wheels();
    EXPECT_NEAR(car.steerAngle, c.lock, 1e-3f) << c.why;
    // The inner wheel turns further than the nominal lock: for 40 degrees InnerWheelAngle gives
    // about 46.1 degrees, so comparing the wheel with the lock itself would fail.
    EXPECT_NEAR(rig.physicsWheel(VehicleTestRig::kFrontRight).steerAngle, InnerWheelAngle(c.lock), 1e-3f)
        << c.why << ": the inner (right) wheel in a right turn";
  }
}

// ---- counter-steering and drift measures ----

TEST_F(VehicleAssists, CounterSteeringAddsTheDriftAngleAndClamps) {
  MainCarControllerVV3& car = SpawnVehicle([](MainCarControllerVV3& v) { v.externalController = true; }).car();
  Run(0.04f);
  struct Case {
    float rearRightSlip, kmh;
    bool counterSteer;
    float steer, wantSteer, wantDriftAngle;
    bool wantDrifting;
    const char* why;
  };
  // The drift angle is 0.75 x slip, and half of it is added to the steering. In the last row 1.2
  // gives 0.9, and 0.9 + 0.45 = 1.35 is cut to 1. The 8 km/h row shows that the drifting flag has
  // no speed limit, although the drift angle does.
  const Case cases[] = {
      {0.4f, 50, true, 0, 0.15f, 0.3f, true, "slip 0.4 gives a drift angle of 0.3, half of it steers"},
      {-0.4f, 50, true, 0, -0.15f, -0.3f, true, "the other way round"},
      {0.2f, 50, true, 0, 0.075f, 0.15f, false, "drifting only above 0.25 of slip, counter-steer still acts"},
      {0.4f, 8, true, 0.2f, 0.2f, 0, true, "no drift angle at 10 km/h or below"},
      {0.4f, 50, false, 0.2f, 0.2f, 0.3f, true, "counter-steering switched off"},
      {1.2f, 50, true, 0.9f, 1.0f, 0.9f, true, "the sum is clamped to full lock"},
  };
  for (const auto& c : cases) {
    car.useCounterSteering = c.counterSteer;
    // Only the rear right wheel's slip is written, because the drift measures are taken from that
    // wheel.
    car.RearRightWheelCollider->wheelHit.sidewaysSlip = c.rearRightSlip;
    car.speed = c.kmh;
    // DriftVariables has to come before Update, which steers by the drift angle found here.
    car.DriftVariables();
    EXPECT_NEAR(car.driftAngle, c.wantDriftAngle, 1e-5f) << c.why;
    EXPECT_EQ(car.driftingNow, c.wantDrifting) << c.why;
    // Update writes the corrected value back into the same field, so the raw input must be set
    // again for each case or the corrections would add up.
    car.steerInput = c.steer;  // as an external driver writes it before the frame
    car.Update();
    EXPECT_NEAR(car.steerInput, c.wantSteer, 1e-5f) << c.why;
  }
}

TEST_F(VehicleAssists, CounterSteeringTurnsIntoASlide) {
  // The test above feeds in slip by hand; this one lets the physics produce it, so it checks only
  // signs and a minimum size. It ties the sign of the wheel's slip to the real direction of the
  // slide.
  struct Case {
    float sideways;  // m/s along the body's right axis
    float wantSign;
    const char* why;
  };
  const Case cases[] = {
      {-4.0f, -1.0f, "sliding left: steer left, toward where the car is going"},
      {4.0f, 1.0f, "sliding right: steer right"},
  };
  for (const auto& c : cases) {
    VehicleTestRig& rig = SpawnVehicle([](MainCarControllerVV3& v) { v.externalController = true; });
    MainCarControllerVV3& car = rig.car();
    Run(0.5f);
    // 4 m/s sideways against 15 m/s forward is a slide of about 15 degrees, at a speed well above
    // the 10 km/h below which no drift angle is given.
    rig.body().SetVelocity(Vec3(c.sideways, 0, 15.0f));
    // The wheels measure the slide, the controller reads it a step later and steers on the next frame.
    for (int i = 0; i < 4 && car.steerInput == 0.0f; ++i) {
      car.steerInput = 0.0f;
      // The loop stops at the first frame that steers, so the checks see the early answer to the
      // slide and not what is left after the tyres have straightened the car.
      world.Frame(kStep);
    }
    EXPECT_EQ(Sign(car.driftAngle), c.wantSign) << c.why;
    EXPECT_GT(std::fabs(car.steerInput), 0.05f) << c.why;
    EXPECT_EQ(Sign(car.steerInput), c.wantSign) << c.why;
    // The next case spawns at the same default place, so this vehicle has to be gone at once.
    world.DestroyImmediate(&rig.root());
  }
}

// ---- steering-wheel model ----

TEST_F(VehicleAssists, SteeringWheelModelTurnsElevenTimesTheLockAboutItsAxis) {
  using Axis = MainCarControllerVV3::SteeringWheelRotateAround;
  VehicleTestRig& rig = SpawnVehicle([](MainCarControllerVV3& v) { v.canControl = false; });
  MainCarControllerVV3& car = rig.car();
  GameObject* model = world.CreateObject("Steering Wheel", &rig.root().transform());
  const Quat column = Euler(20.0f, 0.0f, 0.0f);  // a tilted steering column, as authored
  // The pose must be in place before the first OtherVisuals call, because that call stores it as
  // the rest pose from which later turns are measured.
  model->transform().SetLocalRotation(column);
  car.SteeringWheel = &model->transform();
  struct Case {
    Axis axis;
    Vec3 unitAxis;
    float steer, lock, wantDegrees;
    const char* why;
  };
  // The turn is -11 x steer x lock, so steering right gives a negative angle: -11 x -0.5 x 40 =
  // 220.
  const Case cases[] = {
      {Axis::XAxis, kRight, 1.0f, 40.0f, -440.0f, "full right lock at 40 degrees turns the wheel -440 degrees"},
      {Axis::YAxis, kUp, -0.5f, 40.0f, 220.0f, "half left lock about the up axis"},
      {Axis::ZAxis, kForward, 1.0f, 22.5f, -247.5f, "the lock at 100 km/h about the forward axis"},
      {Axis::XAxis, kRight, 0.0f, 40.0f, 0.0f, "straight ahead is the stored pose"},
  };
  for (const auto& c : cases) {
    car.steeringWheelRotateAround = c.axis;
    car.steerInput = c.steer;
    car.steerAngle = c.lock;
    car.OtherVisuals();
    EXPECT_LT(Angle(car.orgSteeringWheelRot, column), 1e-2f) << c.why << ": the authored pose is kept, not re-stored";
    // The turn is multiplied on the right of the column, so it is about the model's own tilted
    // axis; on the left it would be about the parent's axis. It also starts from the stored pose
    // in each case, so turns do not add up from one call to the next.
    const Quat want = column * AngleAxis(c.wantDegrees, c.unitAxis);
    EXPECT_LT(Angle(model->transform().localRotation(), want), 1e-2f) << c.why;
  }
}

// ---- anti-roll bars ----

// Two identical vehicles side by side, one with the bars and one without, tilted alike: after one
// step the difference of their angular velocities is the bars' work.
TEST_F(VehicleAssists, AntiRollBarsPushAgainstTheTilt) {
  struct Case {
    Vec3 tiltAxis;  // body axis the vehicle is tilted about
    float degrees, horizontal, vertical;
    bool wantEffect;
    const char* why;
  };
  const Case cases[] = {
      {kForward, 4.0f, 20000, 0, true, "rolled one way: the bars roll it back"},
      {kForward, -4.0f, 20000, 0, true, "rolled the other way"},
      {kRight, 3.0f, 20000, 0, false, "pitched: with the vertical bars at 0 nothing acts"},
      {kRight, 3.0f, 0, 20000, true, "pitched, with the vertical bars on"},
  };
  for (const auto& c : cases) {
    const Quat tilt = AngleAxis(c.degrees, c.tiltAxis);
    auto with = [&](float h, float v) {
      // The inner lambda copies h and v, since they are parameters of the outer one and are gone
      // by the time SpawnVehicle runs the setup.
      return [=](MainCarControllerVV3& car) {
        car.canControl = false;
        car.antiRollFrontHorizontal = h;
        car.antiRollRearHorizontal = h;
        car.antiRollVertical = v;
      };
    };
    // Ten metres apart in the same world, so both vehicles go through the same steps without
    // touching.
    VehicleTestRig& bars = SpawnVehicle(with(c.horizontal, c.vertical), Vec3(-5, 0, 0), tilt);
    VehicleTestRig& plain = SpawnVehicle(with(0, 0), Vec3(5, 0, 0), tilt);
    world.Frame(kStep);  // the wheels start
    world.Frame(kStep);  // and find the ground
    // A bar works between two wheels on the ground. With a wheel in the air a missing effect would
    // prove nothing, so the case stops here.
    for (int w = 0; w < 4; ++w) ASSERT_TRUE(bars.wheel(w).isGrounded) << c.why;
    // The two vehicles may already differ after the first two steps. Taking that difference off
    // leaves only what the measured step adds, while motion common to both cancels out.
    const Vec3 before = bars.body().angularVelocity() - plain.body().angularVelocity();
    world.Frame(kStep);
    const Vec3 delta = bars.body().angularVelocity() - plain.body().angularVelocity() - before;
    // Against the tilt: about the tilt axis, the other way from the tilt.
    const float against = -Dot(delta, Rotate(tilt, c.tiltAxis)) * Sign(c.degrees);
    if (c.wantEffect)
      EXPECT_GT(against, 1e-3f) << c.why;
    else
      EXPECT_LT(Magnitude(delta), 1e-4f) << c.why;
    // Both places are used again by the next case.
    world.DestroyImmediate(&bars.root());
    world.DestroyImmediate(&plain.root());
  }
}

// ---- steering helper ----

class VehicleSteerHelper : public VehicleWorld {
 protected:
  // A vehicle cruising straight at 20 m/s on yaw 0.5 degrees whose markers already exist.
  void SetUp() override {
    // The base set-up comes first because the vehicle is spawned into the world it provides.
    VehicleWorld::SetUp();
    // The small yaw matters to the wrap case further down: 0.5 and 359.5 degrees are 1 degree
    // apart in truth but 359 apart as plain numbers. Tests that need speed set it themselves
    // through Moving.
    rig = &SpawnVehicle([](MainCarControllerVV3& v) { v.externalController = true; }, Vec3(0), AngleAxis(0.5f, kUp));
    car = &rig->car();
    Run(0.5f);
    // The step that creates the markers does nothing else, so without them the first SteerHelper
    // call of a test would leave the body untouched and the test would measure nothing.
    ASSERT_TRUE(car->steeringDirection && car->velocityDirection);
  }
  // Puts the body into a known motion between steps; the wheels keep their last ground hits.
  void Moving(const Vec3& velocity, float yawRate) {
    // SteerHelper changes both velocities directly, so both are overwritten to give each call a
    // known start.
    rig->body().SetVelocity(velocity);
    rig->body().SetAngularVelocity(Vec3(0, yawRate, 0));
  }
  // Plain pointers to what SpawnVehicle returned by reference; the fixture does not delete them.
  VehicleTestRig* rig = nullptr;
  MainCarControllerVV3* car = nullptr;
};

TEST_F(VehicleSteerHelper, MarkersAreMadeOnceOnTheFirstStepThatDoesNothingElse) {
  // The fixture's own car already has its markers, so the creating step needs a fresh vehicle,
  // placed to the side of the first.
  VehicleTestRig& fresh = SpawnVehicle([](MainCarControllerVV3& v) { v.externalController = true; }, Vec3(6, 0, 0));
  MainCarControllerVV3& c = fresh.car();
  // A marker value no real yaw here would match. A full step ends by storing the current yaw, so
  // finding 123 afterwards shows that the step returned early.
  c.oldRotation = 123.0f;
  c.SteerHelper();
  ASSERT_TRUE(c.steeringDirection && c.velocityDirection);
  EXPECT_EQ(c.steeringDirection->gameObject().name, "Steering Direction");
  EXPECT_EQ(c.velocityDirection->gameObject().name, "Velocity Direction");
  EXPECT_EQ(c.steeringDirection->parent(), &fresh.root().transform());
  EXPECT_EQ(c.steeringDirection->localPosition(), Vec3(1, 2, 0));
  EXPECT_EQ(c.velocityDirection->localPosition(), Vec3(-1, 2, 0));
  EXPECT_EQ(c.velocityDirection->localScale(), Vec3(0.1f, 0.1f, 3.0f));
  EXPECT_FLOAT_EQ(c.oldRotation, 123.0f) << "the creating step stops there";

  auto markers = [&]() {
    int n = 0;
    for (const Transform* child : fresh.root().transform().children())
      n += child->gameObject().name == "Steering Direction" || child->gameObject().name == "Velocity Direction";
    return n;
  };
  // Kept to compare identity later: a marker that was deleted and rebuilt would have the right
  // name but could not be told apart by counting.
  Transform* steering = c.steeringDirection.get();
  Run(0.2f);
  EXPECT_EQ(markers(), 2) << "no new markers in later steps";
  EXPECT_EQ(c.steeringDirection.get(), steering);

  world.Destroy(&c.velocityDirection->gameObject());
  // Two short runs give the removal time to take effect and then leave room for a step that builds
  // the marker again.
  Run(0.02f);
  Run(0.02f);
  ASSERT_TRUE(c.velocityDirection) << "a lost marker is made again";
  EXPECT_EQ(c.steeringDirection.get(), steering) << "the other one is kept";
}

TEST_F(VehicleSteerHelper, AWheelInTheAirSuspendsTheWholeStep) {
  struct Case {
    int wheelInAir;  // -1: all four on the ground
    const char* why;
  };
  const Case cases[] = {
      {VehicleTestRig::kFrontLeft, "front left in the air"},
      {VehicleTestRig::kRearRight, "rear right in the air"},
      {-1, "control: all on the ground, the helper acts"},
  };
  for (const auto& c : cases) {
    const float yaw = rig->root().transform().eulerAngles().y;
    Moving(Forward(yaw, 20.0f), 0.5f);
    // Each input is set so that an acting step would change something: a steered wheel, a yaw 2
    // degrees off the remembered one and a velocityAngle that does not fit the motion.
    rig->physicsWheel(VehicleTestRig::kFrontLeft).steerAngle = 10.0f;
    car->oldRotation = yaw - 2.0f;
    car->velocityAngle = -1.0f;
    WheelHit saved;
    if (c.wheelInAir >= 0) {
      saved = rig->wheel(c.wheelInAir).wheelHit;
      // An empty hit stands for a wheel without ground contact, so the car need not really be
      // lifted.
      rig->wheel(c.wheelInAir).wheelHit = WheelHit{};
    }
    const Vec3 v0 = rig->body().velocity(), w0 = rig->body().angularVelocity();
    const Quat marker0 = car->velocityDirection->localRotation();
    car->SteerHelper();
    // The helper has several outputs, and suspended means that none of them moved. The control
    // case expects the opposite, which shows that the inputs above do provoke a change.
    const bool untouched = rig->body().velocity() == v0 && rig->body().angularVelocity() == w0 &&
                           car->velocityDirection->localRotation() == marker0 && car->oldRotation == yaw - 2.0f &&
                           car->velocityAngle == -1.0f;
    EXPECT_EQ(untouched, c.wheelInAir >= 0) << c.why;
    // No world step refreshes the hits between cases, so the old one must be put back or the next
    // case would start with this wheel still in the air.
    if (c.wheelInAir >= 0) rig->wheel(c.wheelInAir).wheelHit = saved;
  }
}

TEST_F(VehicleSteerHelper, YawCorrectionFollowsSmallTurnsAndSkipsJumps) {
  const float yaw = rig->root().transform().eulerAngles().y;
  // The wrap case in the table only holds for a yaw just above zero, so the test stops if the
  // spawn yaw has changed.
  ASSERT_NEAR(yaw, 0.5f, 1e-3f);
  struct Case {
    float oldRotation, wantTurn;  // degrees the velocity is turned about up
    const char* why;
  };
  // The 0.1 is the helper strength, which this test takes as the rig has it. A turn of 2 degrees
  // then moves the velocity by 2 x 0.1 x 0.5 = 0.1 degrees.
  const Case cases[] = {
      {yaw - 2.0f, 2.0f * 0.1f * 0.5f, "turned by 2 degrees: the velocity follows by strength x 0.5 of it"},
      {yaw + 4.0f, -4.0f * 0.1f * 0.5f, "the other way"},
      {yaw - 9.9f, 9.9f * 0.1f * 0.5f, "just under the 10-degree limit"},
      {yaw - 10.0f, 0.0f, "10 degrees or more is a jump, not a turn"},
      {359.5f, 0.0f, "across the 359 -> 0 wrap the raw difference is 359 degrees: skipped"},
  };
  for (const auto& c : cases) {
    Moving(Forward(yaw, 20.0f), 0.0f);
    car->oldRotation = c.oldRotation;
    const Vec3 v0 = rig->body().velocity();
    car->SteerHelper();
    const Vec3 v1 = rig->body().velocity();
    EXPECT_NEAR(SignedAngle(v0, v1, kUp), c.wantTurn, 2e-3f) << c.why;
    EXPECT_NEAR(Magnitude(v1), Magnitude(v0), 1e-3f) << c.why << ": only the direction changes";
    EXPECT_FLOAT_EQ(car->oldRotation, yaw) << c.why << ": the yaw is remembered either way";
  }
}

TEST_F(VehicleSteerHelper, YawTorqueTurnsTheBodyTowardTheSteeredWheels) {
  const float yaw = rig->root().transform().eulerAngles().y;
  struct Case {
    float wheelAngle, forwardSpeed, wantYawRateChange;  // rad/s
    const char* why;
  };
  // The change is wheel angle x forward speed, held within -10 to 10, / 1000 x 0.1. For 10 degrees
  // at 5 m/s that is 0.005 rad/s, and -20 m/s counts as -10.
  const Case cases[] = {
      {10.0f, 20.0f, 10.0f * 10.0f / 1000.0f * 0.1f, "10 degrees right, forward speed clamped to 10"},
      {-10.0f, 20.0f, -0.01f, "steered left turns it left"},
      {10.0f, 5.0f, 10.0f * 5.0f / 1000.0f * 0.1f, "slower: less"},
      {10.0f, -20.0f, -0.01f, "reversing turns the other way"},
      {0.0f, 20.0f, 0.0f, "straight ahead, no yaw: nothing to correct"},
  };
  for (const auto& c : cases) {
    Moving(Forward(yaw, c.forwardSpeed), 0.0f);
    // The velocity marker eases from call to call, so it is reset to keep the previous case out of
    // this one.
    car->velocityDirection->SetLocalRotation(IdentityQuat());
    rig->physicsWheel(VehicleTestRig::kFrontLeft).steerAngle = c.wheelAngle;
    // With the remembered yaw equal to the current one the velocity correction has nothing to do,
    // which leaves the yaw torque alone.
    car->oldRotation = yaw;
    car->SteerHelper();
    // Read straight after the call, without a world step: the helper changes the angular velocity
    // at once and does not queue a force.
    EXPECT_NEAR(rig->body().angularVelocity().y, c.wantYawRateChange, 2e-4f) << c.why;
    EXPECT_LT(Angle(car->steeringDirection->localRotation(), AngleAxis(c.wheelAngle, kUp)), 1e-2f)
        << c.why << ": the steering marker shows the wheel's angle";
  }
}

TEST_F(VehicleSteerHelper, VelocityMarkerEasesTowardTheYawRate) {
  const float yaw = rig->root().transform().eulerAngles().y;
  car->velocityDirection->SetLocalRotation(IdentityQuat());
  // 1.2 rad/s at >= 1 m/s forward is 68.75 deg/s of velocity angle; a third of it, capped at 45.
  Moving(Forward(yaw, 20.0f), 1.2f);
  car->SteerHelper();
  EXPECT_NEAR(car->velocityAngle, 1.2f * 57.29578f, 1e-2f);
  const Quat target = AngleAxis(1.2f * 57.29578f / 3.0f, kUp);
  const float first = Angle(car->velocityDirection->localRotation(), IdentityQuat());
  // The target is 68.75 / 3, about 22.9 degrees, and the share covered per step is 20 x 0.02 =
  // 0.4, so the first step reaches about 9.2 degrees.
  EXPECT_NEAR(first, Angle(target, IdentityQuat()) * 20.0f * kStep, 0.3f) << "40 % of the way in one step";
  for (int i = 0; i < 30; ++i) {
    // The helper alters the body's motion itself, so it is written again before each call to hold
    // the target still. With 60 % of the gap left per step, almost nothing remains after 30 more
    // steps.
    Moving(Forward(yaw, 20.0f), 1.2f);
    car->oldRotation = yaw;
    car->SteerHelper();
  }
  EXPECT_LT(Angle(car->velocityDirection->localRotation(), target), 0.1f) << "and then settles on it";

  for (int i = 0; i < 30; ++i) {
    // 5 rad/s is about 286 deg/s; a third of that is about 95 degrees, well past the cap.
    Moving(Forward(yaw, 20.0f), 5.0f);
    car->oldRotation = yaw;
    car->SteerHelper();
  }
  EXPECT_LT(Angle(car->velocityDirection->localRotation(), AngleAxis(45.0f, kUp)), 0.1f) << "capped at 45 degrees";
}

// ---- traction and angular-drag helpers ----

TEST_F(VehicleAssists, TractionHelperSoftensAFrontTyreSteeredAgainstTheSideslip) {
  VehicleTestRig& rig = SpawnVehicle([](MainCarControllerVV3& v) { v.externalController = true; });
  MainCarControllerVV3& car = rig.car();
  Run(0.2f);
  Main_WheelCollider& fl = rig.wheel(VehicleTestRig::kFrontLeft);
  Main_WheelCollider& fr = rig.wheel(VehicleTestRig::kFrontRight);
  struct Case {
    Vec3 velocity;
    float yawRate, strength, flAngle, frAngle, wantFL, wantFR;
    const char* why;
  };
  // A wheel loses grip when its angle and the sideslip have opposite signs; sliding right counts
  // as negative sideslip. The factor is 1 - strength x |yaw rate|, with the loss limited to 1: 0.3
  // x 5 = 1.5 becomes 1 and leaves 0.
  const Case cases[] = {
      {{3, 0, 20}, 2.0f, 0.1f, 10, 10, 0.8f, 0.8f, "sliding right, steered right: 1 - 0.1 x |2 rad/s|"},
      {{3, 0, 20}, 2.0f, 0.1f, -10, -10, 1, 1, "steered into the slide keeps full grip"},
      {{-3, 0, 20}, -2.0f, 0.1f, -10, 10, 0.8f, 1, "each front wheel on its own"},
      {{3, 0, 20}, 5.0f, 0.3f, 10, 10, 0, 0, "the softening is capped at all of it"},
      {{0, 0, 20}, 2.0f, 0.1f, 10, 10, 1, 1, "no sideslip, nothing to soften"},
      {{0, 0, 0}, 2.0f, 0.1f, 10, 10, 1, 1, "standing still counts as no sideslip"},
  };
  for (const auto& c : cases) {
    car.tractionHelperStrength = c.strength;
    rig.body().SetVelocity(c.velocity);
    rig.body().SetAngularVelocity(Vec3(0, c.yawRate, 0));
    rig.physicsWheel(VehicleTestRig::kFrontLeft).steerAngle = c.flAngle;
    rig.physicsWheel(VehicleTestRig::kFrontRight).steerAngle = c.frAngle;
    car.TractionHelper();
    const Vec3 planar(c.velocity.x, 0, c.velocity.z);
    // The car faces straight ahead, so world x is its sideways axis. At 3 and 20 m/s the result is
    // about -0.149 rad. The zero case is taken apart because the division would otherwise be 0 /
    // 0.
    const float wantSlip = Magnitude(planar) > 0 ? -std::asin(c.velocity.x / Magnitude(planar)) : 0.0f;
    EXPECT_NEAR(car.angle, wantSlip, 1e-3f) << c.why << ": signed sideslip, radians";
    EXPECT_NEAR(car.angularVelo, c.yawRate, 1e-4f) << c.why;
    EXPECT_NEAR(fl.tractionHelpedSidewaysStiffness, c.wantFL, 1e-4f) << c.why;
    EXPECT_NEAR(fr.tractionHelpedSidewaysStiffness, c.wantFR, 1e-4f) << c.why;
  }
  // The last case left the factor at 1, which would not show whether Frictions uses it, so a value
  // that changes the product is set.
  fl.tractionHelpedSidewaysStiffness = 0.5f;
  fl.Frictions();
  EXPECT_NEAR(rig.physicsWheel(VehicleTestRig::kFrontLeft).sidewaysFriction.stiffness,
              grounds->frictions[0].sidewaysStiffness * 0.5f, 1e-5f)
      << "the wheel takes the factor into its sideways grip";
}

TEST_F(VehicleAssists, AngularDragHelperGrowsWithSpeed) {
  VehicleTestRig& rig = SpawnVehicle([](MainCarControllerVV3& v) { v.angularDragHelper = true; });
  MainCarControllerVV3& car = rig.car();
  struct Case {
    float kmh, strength, want;
    const char* why;
  };
  // The drag is speed x strength / 1000, limited to 0..1, then x 10. At 800 km/h and strength 2
  // the share is 1.6, cut to 1.
  const Case cases[] = {
      {0, 0.1f, 0, "none at rest"},
      {100, 0.1f, 0.1f, "100 km/h x 0.1 / 1000 x 10"},
      {100, 2.0f, 2.0f, "a stronger helper"},
      {800, 2.0f, 10, "capped at 10"},
  };
  for (const auto& c : cases) {
    car.speed = c.kmh;
    car.angularDragHelperStrength = c.strength;
    car.AngularDragHelper();
    EXPECT_NEAR(rig.body().angularDrag, c.want, 1e-4f) << c.why;
  }
  // The loop called the helper by hand; this part lets a normal frame do it. The expected value
  // uses car.speed because the step measures its own speed, which need not be exactly 100.
  rig.body().SetVelocity(Vec3(0, 0, 100 / 3.6f));
  car.angularDragHelperStrength = 0.1f;
  world.Frame(kStep);
  EXPECT_NEAR(rig.body().angularDrag, Clamp01(car.speed * 0.1f / 1000.0f) * 10.0f, 1e-4f) << "run every step";
}

// ---- stability control ----

TEST_F(VehicleAssists, EspDetectsFromTheAxlesSlipSums) {
  MainCarControllerVV3& car = SpawnVehicle([](MainCarControllerVV3& v) { v.canControl = false; }).car();
  Run(0.04f);
  struct Case {
    float fl, fr, rl, rr;
    bool under, over;
    const char* why;
  };
  // Slips are summed with their signs before the size is compared. The second row sums to exactly
  // 0.5, which already counts, while 0.2 in the first row does not.
  const Case cases[] = {
      {0.1f, 0.1f, 0.1f, 0.1f, false, false, "both axles under the threshold"},
      {0.25f, 0.25f, 0, 0, true, false, "the front sum reaches 0.5: under-steering"},
      {0, 0, -0.3f, -0.3f, false, true, "the rear sum's size counts, not its sign"},
      {0.6f, -0.6f, 0, 0, false, false, "opposite slips on one axle cancel"},
      {0.4f, 0.4f, 0.4f, 0.4f, true, true, "both at once"},
  };
  for (const auto& c : cases) {
    car.FrontLeftWheelCollider->wheelHit.sidewaysSlip = c.fl;
    car.FrontRightWheelCollider->wheelHit.sidewaysSlip = c.fr;
    car.RearLeftWheelCollider->wheelHit.sidewaysSlip = c.rl;
    car.RearRightWheelCollider->wheelHit.sidewaysSlip = c.rr;
    car.ESPCheck(0.0f);
    EXPECT_NEAR(car.frontSlip, c.fl + c.fr, 1e-6f) << c.why;
    EXPECT_NEAR(car.rearSlip, c.rl + c.rr, 1e-6f) << c.why;
    EXPECT_EQ(car.underSteering, c.under) << c.why;
    EXPECT_EQ(car.overSteering, c.over) << c.why;
    EXPECT_EQ(car.ESPAct, c.under || c.over) << c.why;
  }
}

TEST_F(VehicleAssists, EspHoldsBackThePedalBrakeOnlyWhileActive) {
  VehicleTestRig& rig = SpawnVehicle([](MainCarControllerVV3& v) {
    v.canControl = false;
    // ABS is off so that it cannot cut the brake torque and be mistaken for the stability control.
    v.ABS = false;
  });
  MainCarControllerVV3& car = rig.car();
  Run(0.04f);
  WheelCollider& fl = rig.physicsWheel(VehicleTestRig::kFrontLeft);
  struct Case {
    float frontSlipEach;
    bool wantPedalPassed;
    const char* why;
  };
  const Case cases[] = {
      {0.4f, false, "under-steering: the pedal is held back"},
      {0.1f, true, "both axles under the threshold again: the pedal reaches the wheels"},
      {0.3f, false, "and held back once more"},
  };
  // The order of the rows matters: acting, released, acting again. The middle row shows that
  // holding back the pedal does not outlast the slip.
  for (const auto& c : cases) {
    car.FrontLeftWheelCollider->wheelHit.sidewaysSlip = c.frontSlipEach;
    car.FrontRightWheelCollider->wheelHit.sidewaysSlip = c.frontSlipEach;
    car.ESPCheck(0.0f);
    // Cleared because a held-back pedal is not written to the wheel, so the torque of an earlier
    // case would still be standing there.
    fl.brakeTorque = 0.0f;
    car.brakeInput = 1.0f;
    car.handbrakeInput = 0.0f;
    car.Wheels();
    EXPECT_FLOAT_EQ(fl.brakeTorque, c.wantPedalPassed ? car.brakeTorque : 0.0f) << c.why;
  }
}

TEST_F(VehicleAssists, WheelsTheEspLeavesAloneFollowThePedalBothWays) {
  VehicleTestRig& rig = SpawnVehicle([](MainCarControllerVV3& v) {
    v.canControl = false;
    v.ABS = false;
  });
  MainCarControllerVV3& car = rig.car();
  Run(0.04f);
  WheelCollider& rl = rig.physicsWheel(VehicleTestRig::kRearLeft);
  const float rearPedal = car.brakeTorque * rig.wheel(VehicleTestRig::kRearLeft).brakingMultiplier;
  // The flags are set by hand and ESPCheck is not called, so they stay as written for both cases.
  car.ESPAct = car.underSteering = true;  // acting on the front axle only
  car.overSteering = false;
  car.handbrakeInput = 0.0f;
  const struct {
    float pedal, wantRear;
    const char* why;
  } cases[] = {
      {1.0f, rearPedal, "the rear axle gets the pedal"},
      {0.0f, 0.0f, "and lets go when it is released (it kept the last torque)"},
  };
  // The rear brake is deliberately not cleared between the cases. The second one has to start with
  // the torque of the first to show that releasing the pedal removes it.
  for (const auto& c : cases) {
    car.brakeInput = c.pedal;
    car.Wheels();
    EXPECT_FLOAT_EQ(rl.brakeTorque, c.wantRear) << c.why;
  }
}

TEST_F(VehicleAssists, EspBrakesSingleWheelsByTheOtherAxlesSlip) {
  VehicleTestRig& rig = SpawnVehicle([](MainCarControllerVV3& v) {
    v.canControl = false;
    v.ABS = false;
  });
  MainCarControllerVV3& car = rig.car();
  Run(0.04f);
  // Differs from all the expected torques, zero included, so a wheel that was left alone can be
  // told from one that was set to 0.
  constexpr float kUntouched = 77.0f;
  struct Case {
    bool esp, under, over;
    float frontSlip, rearSlip, handbrake;
    float want[4];  // FL, FR, RL, RR brake torque
    const char* why;
  };
  // B = 2000 N m x 0.25.
  const Case cases[] = {
      {true, true, false, 0, -0.8f, 0, {400, 0, kUntouched, kUntouched}, "under-steering, rear slip -: front left"},
      {true, true, false, 0, 0.8f, 0, {0, 400, kUntouched, kUntouched}, "rear slip +: front right"},
      {true, false, true, 0.6f, 0, 0, {kUntouched, kUntouched, 0, 300}, "over-steering, front slip +: rear right"},
      {true, false, true, -0.6f, 0, 0, {kUntouched, kUntouched, 300, 0}, "front slip -: rear left"},
      {true, true, true, 0.6f, -0.8f, 0, {400, 0, 0, 300}, "both"},
      {true,
       true,
       true,
       0.6f,
       -0.8f,
       0.5f,
       {kUntouched, kUntouched, kUntouched, kUntouched},
       "the handbrake at 0.5 or more stops it"},
      {false, true, true, 0.6f, -0.8f, 0, {kUntouched, kUntouched, kUntouched, kUntouched}, "ESP off"},
  };
  for (const auto& c : cases) {
    car.ESP = c.esp;
    car.underSteering = c.under;
    car.overSteering = c.over;
    car.frontSlip = c.frontSlip;
    car.rearSlip = c.rearSlip;
    car.handbrakeInput = c.handbrake;
    // All four brakes are set before the first wheel update, so whatever any of the updates writes
    // is still there when the torques are checked. Calling only the wheels also keeps the flags
    // and slips written above from being worked out anew.
    for (int w = 0; w < 4; ++w) rig.physicsWheel(w).brakeTorque = kUntouched;
    for (int w = 0; w < 4; ++w) rig.wheel(w).FixedUpdate();
    for (int w = 0; w < 4; ++w)
      EXPECT_NEAR(rig.physicsWheel(w).brakeTorque, c.want[w], 1e-2f) << c.why << ", wheel " << w;
  }
}

// ---- preset yaw torque ----

TEST_F(VehicleAssists, PresetYawTorqueFollowsSteerThrottleDirectionAndSpeed) {
  // In the air, so the tyres take no part in the yaw.
  VehicleTestRig& rig = SpawnVehicle([](MainCarControllerVV3& v) { v.canControl = false; }, Vec3(0, 30, 0));
  MainCarControllerVV3& car = rig.car();
  // Without gravity the car stays clear of the ground through all the cases.
  rig.body().useGravity = false;
  Run(0.04f);
  struct Case {
    float kmh, steer, throttle;
    int direction;
    float wantAcceleration;  // rad/s^2 about the body's up axis
    const char* why;
  };
  // The size is 1.5 - speed / 100, but at least 0.5, multiplied by steer, throttle and direction.
  // The third row is 0.5 x -1 x 0.5 x 1 = -0.25.
  const Case cases[] = {
      {0, 1, 1, 1, 1.5f, "at rest: 1.5"},
      {50, 1, 1, 1, 1.0f, "falls by 1 over 100 km/h"},
      {150, -1, 0.5f, 1, -0.25f, "and stays at 0.5 above it"},
      {0, 1, 1, -1, -1.5f, "reverse mirrors it"},
      {0, 1, 1, 0, 0.0f, "neutral gives none"},
  };
  for (const auto& c : cases) {
    // The yaw rate would otherwise build up over the cases, and the check expects the gain of a
    // single step.
    rig.body().SetAngularVelocity(Vec3(0));
    car.speed = c.kmh;
    car.steerInput = c.steer;
    car.throttleInput = c.throttle;
    car.direction = c.direction;
    car.PresetRelativeTorque();
    // The torque only turns the body when the physics steps, so the result cannot be read straight
    // after the call.
    world.Frame(kStep);
    EXPECT_NEAR(rig.body().angularVelocity().y, c.wantAcceleration * kStep, 2e-4f) << c.why;
  }
}

// ---- a lane change at 100 km/h ----

struct LaneChangeFigures {
  float peakYawRate = 0;    // deg/s
  float peakSideslip = 0;   // deg
  float headingChange = 0;  // deg, at the end
  float finalYawRate = 0;   // deg/s, at the end
  float finalSpeed = 0;     // km/h
};

class VehicleLaneChange : public VehicleWorld {
 protected:
  // Drives to 100 km/h, steers right 0.4 s, left 0.4 s, then straight for 3 s with a cruise throttle.
  LaneChangeFigures Drive(bool assisted) {
    VehicleTestRig& rig = SpawnVehicle(
        [&](MainCarControllerVV3& v) {
          v.externalController = true;
          v.ESP = assisted;
          v.steeringHelper = assisted;
          v.tractionHelper = assisted;
          v.angularDragHelper = assisted;
        },
        Vec3(0, 0, -150.0f));
    MainCarControllerVV3& car = rig.car();
    Transform& t = rig.root().transform();
    float steer = 0.0f;
    // Captures steer by reference, so the assignments below change what later frames send.
    auto frame = [&]() {
      // A simple speed hold: full throttle up to 96.5 km/h, 0.3 at 100 and none from 101.5 on.
      car.throttleInput = Clamp01((100.0f - car.speed) * 0.2f + 0.3f);
      car.brakeInput = 0.0f;
      // Counter-steering is added into this field during the frame, so the driver's own value has
      // to be written again before each one.
      car.steerInput = steer;
      world.Frame(kStep);
    };
    Run(0.5f);
    // Launched at 100 km/h in fourth gear, then a cruise to let the wheels and the engine catch up.
    rig.body().SetVelocity(Vec3(0, 0, 106.0f / 3.6f));  // the wheels spinning up take some of it
    car.currentGear = 3;
    for (int i = 0; i < 150; ++i) frame();
    EXPECT_NEAR(car.speed, 100.0f, 5.0f) << "cruising at 100 km/h";
    // Taken after the cruise, so a small drift in heading during the run-up is not charged to the
    // manoeuvre.
    const float heading0 = t.eulerAngles().y;
    LaneChangeFigures f;
    auto measure = [&]() {
      const Vec3 local = t.InverseTransformDirection(rig.body().velocity());
      f.peakYawRate = std::max(f.peakYawRate, std::fabs(rig.body().angularVelocity().y) * kRad2Deg);
      // The absolute forward speed keeps the angle within 0 to 90 degrees, so a car that has spun
      // and rolls straight backwards does not count as sliding by 180.
      f.peakSideslip = std::max(f.peakSideslip, std::fabs(std::atan2(local.x, std::fabs(local.z))) * kRad2Deg);
    };
    // Rounded because 0.4 / 0.02 in floating point may fall just under 20, and cutting it off
    // would lose a step.
    const int phase = static_cast<int>(std::lround(0.4f / kStep));
    steer = kSteer;
    for (int i = 0; i < phase; ++i) frame(), measure();
    steer = -kSteer;
    for (int i = 0; i < phase; ++i) frame(), measure();
    steer = 0.0f;
    for (int i = 0; i < 3 * 50; ++i) frame(), measure();
    // DeltaAngle takes the short way round: from 359 to 1 degree is 2, not -358.
    f.headingChange = DeltaAngle(heading0, t.eulerAngles().y);
    f.finalYawRate = std::fabs(rig.body().angularVelocity().y) * kRad2Deg;
    f.finalSpeed = car.speed;
    // The second Drive starts at the same spot and must not meet the first car.
    world.DestroyImmediate(&rig.root());
    return f;
  }
  // Share of the full lock, where 1 is all of it; the left phase uses the same amount negated.
  static constexpr float kSteer = 0.6f;
};

TEST_F(VehicleLaneChange, AssistedCarDoesNotSpin) {
  const LaneChangeFigures on = Drive(true);
  const LaneChangeFigures off = Drive(false);
  // Printed before the checks, so the figures can be read in the log whether or not the limits
  // hold.
  std::printf(
      "lane change at 100 km/h, steer %.1f: assists on  peak yaw rate %.1f deg/s, peak sideslip %.1f deg, "
      "heading change %.1f deg, final yaw rate %.2f deg/s, final speed %.1f km/h\n",
      kSteer, on.peakYawRate, on.peakSideslip, on.headingChange, on.finalYawRate, on.finalSpeed);
  std::printf(
      "lane change at 100 km/h, steer %.1f: assists off peak yaw rate %.1f deg/s, peak sideslip %.1f deg, "
      "heading change %.1f deg, final yaw rate %.2f deg/s, final speed %.1f km/h\n",
      kSteer, off.peakYawRate, off.peakSideslip, off.headingChange, off.finalYawRate, off.finalSpeed);
  EXPECT_LT(std::fabs(on.headingChange), 45.0f) << "the assisted car comes out of it pointing roughly ahead";
  EXPECT_LT(on.finalYawRate, 2.0f) << "and its yaw dies away";
  EXPECT_LT(on.peakSideslip, 15.0f) << "without sliding sideways";
  EXPECT_GT(on.finalSpeed, 80.0f) << "still driving, not spun to a stop";
  // The limits above would also hold for a manoeuvre too gentle to upset any car. This comparison
  // keeps the test meaningful if the steering, speed or tyre settings change.
  EXPECT_GT(off.peakSideslip, 2.0f * on.peakSideslip) << "the manoeuvre is hard enough to need the assists";
}

}  // namespace
