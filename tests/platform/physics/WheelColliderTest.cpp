/*
 * Drives simulated cars through a physics world and compares what their wheels do with closed-form
 * physics: spring compression, braking distance, slip direction, motor acceleration. A typical
 * test builds ground, places a TestChassis on it, advances the world frame by frame, then reads
 * the body and each wheel's rpm, compression, pose or WheelHit. The fixture supplies one world
 * stepped at 0.02 s. Tests that vary the ground, obstacles or time step build a fresh local world
 * for each case, so no contact or setting carries over. Cars need time to settle before a reading
 * means anything, so most tests run a while before measuring.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TestChassis.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics/WheelHit.h"
#include "platform/scene/Scene.h"

namespace platform {
namespace {

// Gravity in m/s² for the expected values below. They hold only while the simulated worlds use the
// same figure, since the tests do not set gravity themselves.
constexpr float kG = 9.81f;
// Multiply a speed in km/h by this to get m/s: 100 * kKmh is about 27.8.
constexpr float kKmh = 1.0f / 3.6f;
// Physics steps in seconds, tried in turn where a result must not depend on the step. The order
// matters: the stopping distance test takes index 1, the 0.02 s run, as its reference.
constexpr float kSteps[] = {0.01f, 0.02f, 1.0f / 30.0f};

// The braking tests use this as the forward curve. The locked-wheel oracle divides by 2 * 0.8 *
// kG, so a fully sliding tyre must settle at 0.8 times its load; change that grip here and the
// oracle has to change too.
WheelFrictionCurve LockedGrip08() { return {0.4f, 1.0f, 0.8f, 0.8f, 1.0f}; }
WheelFrictionCurve DefaultSideways() { return {0.2f, 1.0f, 0.5f, 0.75f, 1.0f}; }

// Shared setup: a world, helpers that build ground in it, and helpers that advance it. Run and
// Watch always step the fixture's own world, so a test that makes a local world has to step that
// one directly.
class WheelColliderFixture : public ::testing::Test {
 protected:
  GameObject* StaticBox(const char* name, const Vec3& position, const Vec3& size,
                        const Quat& rotation = IdentityQuat()) {
    // The object belongs to the world, so callers may ignore the returned pointer. Position is the
    // centre of the box, which is why a slab 1 m thick with its top at y = 0 is placed at y =
    // -0.5.
    GameObject* g = world.CreateObject(name);
    g->transform().SetPositionAndRotation(position, rotation);
    g->AddComponent<BoxCollider>()->size = size;
    return g;
  }
  // Flat ground whose top is y = 0: a box up to a few hundred metres (Bullet's box queries lose
  // precision far beyond that).
  void Flat() { StaticBox("Ground", Vec3(0.0f, -0.5f, 0.0f), Vec3(60.0f, 1.0f, 400.0f)); }
  // A long flat road at y = 0 as a triangle mesh of 20 m squares, x in [-30, 30], z in [-length/2, length/2].
  void Road(float length) {
    std::vector<Vec3> vertices;
    std::vector<uint32_t> triangles;
    // Keep length a multiple of 20, because the division truncates: 1400 gives 70 rows of squares
    // reaching z = 700, while 50 would give 2 rows and end at z = 15 instead of 25. The 1400 m
    // road has 4 * 71 = 284 vertices and 420 triangles.
    const int across = 3, along = static_cast<int>(length / 20.0f);
    for (int j = 0; j <= along; ++j)
      for (int i = 0; i <= across; ++i) vertices.emplace_back(-30.0f + 20.0f * i, 0.0f, -length / 2.0f + 20.0f * j);
    for (int j = 0; j < along; ++j)
      for (int i = 0; i < across; ++i) {
        // Vertices are stored row by row along x, so the next row starts across + 1 entries later.
        // With the corners taken as a, c, b, the cross product (c - a) x (b - a) points to +y, and
        // the second triangle keeps the same winding, so the whole surface faces up.
        const uint32_t a = j * (across + 1) + i, b = a + 1, c = a + across + 1, d = c + 1;
        triangles.insert(triangles.end(), {a, c, b, b, c, d});
      }
    ASSERT_TRUE(world.CreateObject("Road")->AddComponent<MeshCollider>()->SetMesh(vertices, triangles));
  }

  // Rounds instead of truncating, because a float quotient can land just under the whole number:
  // 0.3 / 0.02 has to give 15 steps, not 14. Run(step) therefore advances exactly one step.
  int StepsFor(float seconds) const { return static_cast<int>(std::lround(seconds / step)); }
  void Run(float seconds) {
    for (int i = 0, n = StepsFor(seconds); i < n; ++i) world.Frame(step);
  }
  // Runs `seconds`, calling fn after every physics step.
  template <class F>
  void Watch(float seconds, F&& fn) {
    for (int i = 0, n = StepsFor(seconds); i < n; ++i) {
      world.Frame(step);
      fn();
    }
  }

  // A car resting on flat ground at the origin, its wheels spun up to `speed` m/s along +z.
  TestChassis RollingCar(float speed) {
    // The velocity is set only after the suspension has settled, as the assignment replaces the
    // vertical part too. The wheels are still at rest at that moment, so ground friction spins
    // them up and costs the car some speed. Callers that need an exact figure must read
    // ForwardSpeed() afterwards rather than rely on `speed`.
    TestChassis car(world, Vec3(0.0f, TestChassis::RestHeight(), 0.0f));
    Run(1.0f);  // settle the suspension
    car.body()->SetVelocity(Vec3(0.0f, 0.0f, speed));
    Run(0.3f);  // let the wheels spin up to rolling speed
    return car;
  }

  // Must stay declared before physics, whose initialiser uses it; members are built in declaration
  // order.
  World world;
  PhysicsWorld& physics = world.Module<PhysicsWorld>();  // created first, so it steps before anything else
  float step = 0.02f;                                    // s, the default physics step
};

// ---- physical oracles

TEST_F(WheelColliderFixture, StaticCompressionIsQuarterWeightOverSpringAtEveryStep) {
  // At rest each wheel carries a quarter of the weight, so the spring is pushed kMass * kG / 4 /
  // kSpring past its target position. This relies on the load being shared equally by all four
  // wheels.
  const float oracle = TestChassis::kMass * kG / 4.0f / TestChassis::kSpring;
  std::vector<float> measured;
  for (float dt : kSteps) {
    World local;  // a world starts its own clock: set the step after it
    Time::SetFixedDeltaTime(dt);
    GameObject* g = local.CreateObject("Ground");
    g->transform().SetPosition(Vec3(0.0f, -0.5f, 0.0f));
    g->AddComponent<BoxCollider>()->size = Vec3(40.0f, 1.0f, 40.0f);
    TestChassis car(local, Vec3(0.0f, TestChassis::RestHeight() + 0.1f, 0.0f));
    local.RunFor(5.0f, dt);
    for (int i = 0; i < 4; ++i) {
      WheelCollider* w = car.wheel(i);
      // Compression is measured from full extension, so the part that belongs to the target
      // position is taken off before comparing with the oracle.
      const float beyondTarget = w->compression() - TestChassis::kTargetPosition * TestChassis::kTravel;
      EXPECT_NEAR(beyondTarget, oracle, 0.02f * oracle) << "dt " << dt << " wheel " << i;
      WheelHit hit;
      ASSERT_TRUE(w->GetGroundHit(hit));
      EXPECT_NEAR(hit.force, TestChassis::kMass * kG / 4.0f, 0.02f * TestChassis::kMass * kG / 4.0f);
      measured.push_back(beyondTarget);
    }
  }
  // Compares the runs with each other as well as with theory, taking the first wheel at the 0.01 s
  // step as the reference.
  for (float m : measured) EXPECT_NEAR(m, measured.front(), 0.02f * measured.front()) << "same at every step";
}

TEST_F(WheelColliderFixture, LockedBrakeFrom100KmhStopsWithinTheLockedGripDistance) {
  Flat();
  TestChassis car = RollingCar(100.0f * kKmh);
  car.SetFriction(LockedGrip08(), DefaultSideways());
  const float v = car.ForwardSpeed();
  ASSERT_NEAR(v, 100.0f * kKmh, 1.5f) << "a little speed goes into spinning the wheels up";
  const float start = car.body()->position().z;
  car.SetBrakeTorque(5000.0f);  // far beyond what the tyres pass: every wheel locks
  Run(0.1f);
  // Exact equality is intended: a brake stronger than the tyre's grip must hold the wheel at zero,
  // not leave it swinging around zero by a small amount.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(car.wheel(i)->rpm(), 0.0f) << "wheel " << i << " locked";
  Run(10.0f);
  // Constant deceleration of 0.8 g gives v² / (2 * 0.8 * g). From 27.8 m/s that is about 49 m in
  // 3.5 s, so the 10 s run leaves ample time to stop and the car stays well inside the 200 m of
  // ground ahead of the origin.
  const float oracle = v * v / (2.0f * 0.8f * kG);
  EXPECT_NEAR(car.body()->position().z - start, oracle, 0.10f * oracle);
  EXPECT_LT(std::fabs(car.ForwardSpeed()), 0.01f);
}

TEST_F(WheelColliderFixture, LateralForcePointsAgainstTheSlide) {
  Flat();
  struct Case {
    float slide;
    const char* why;
  };
  const Case cases[] = {{2.0f, "sliding right"}, {-2.0f, "sliding left"}};
  for (const auto& k : cases) {
    TestChassis car = RollingCar(10.0f);
    const Vec3 v = car.body()->velocity();
    car.body()->SetVelocity(v + Vec3(k.slide, 0.0f, 0.0f));
    // Clears any rotation so that the sideways speed at all four wheels is just the slide, and
    // each slip can be expected to have the same sign.
    car.body()->SetAngularVelocity(Vec3(0.0f));
    Run(step);
    for (int i = 0; i < 4; ++i) {
      WheelHit hit;
      ASSERT_TRUE(car.wheel(i)->GetGroundHit(hit));
      // The product is positive only when both factors share a sign, so one check covers the slide
      // to the right and the slide to the left.
      EXPECT_GT(hit.sidewaysSlip * k.slide, 0.0f) << k.why << ": slip reads the slide, wheel " << i;
      EXPECT_NEAR(hit.sidewaysDir.x, 1.0f, 1e-3f) << "sideways is the car's right";
    }
    const float after = car.body()->velocity().x;
    EXPECT_LT(std::fabs(after), std::fabs(k.slide)) << k.why;
    EXPECT_GT(after * k.slide, 0.0f) << k.why << ": one step slows the slide, never reverses it";
    // The next case puts its car at the same spot, so this one has to be gone first.
    world.DestroyImmediate(car.root());
  }
}

TEST_F(WheelColliderFixture, RestsStillAtTheRightCompressionOnEveryKindOfGround) {
  // Unlike the first test's oracle, this one includes the target position, because it is compared
  // with the raw compression() reading.
  const float oracle =
      TestChassis::kTargetPosition * TestChassis::kTravel + TestChassis::kMass * kG / 4.0f / TestChassis::kSpring;
  enum Ground { kBox, kMesh, kHill };
  struct Case {
    Ground ground;
    WheelCollider::CastMode mode;
    const char* why;
  };
  const Case cases[] = {
      {kBox, WheelCollider::CastMode::Ray, "box: its ray test is inexact in Bullet, the wheel must not feel it"},
      {kMesh, WheelCollider::CastMode::Ray, "triangle mesh"},
      {kHill, WheelCollider::CastMode::Ray, "top of a 50 m sphere"},
      {kBox, WheelCollider::CastMode::Sphere, "box, sphere cast"},
      {kHill, WheelCollider::CastMode::Sphere, "top of a 50 m sphere, sphere cast"},
  };
  for (const auto& k : cases) {
    World local;
    GameObject* g = local.CreateObject("Ground");
    if (k.ground == kBox) {
      g->transform().SetPosition(Vec3(0.0f, -0.5f, 0.0f));
      g->AddComponent<BoxCollider>()->size = Vec3(40.0f, 1.0f, 40.0f);
    } else if (k.ground == kMesh) {
      const std::vector<Vec3> v{{-20, 0, -20}, {20, 0, -20}, {-20, 0, 20}, {20, 0, 20}};
      ASSERT_TRUE(g->AddComponent<MeshCollider>()->SetMesh(v, {0, 2, 1, 1, 2, 3}));
    } else {
      // Centre 50 m down with a 50 m radius puts the top of the hill at y = 0, level with the
      // other grounds, so one spawn height serves every case.
      g->transform().SetPosition(Vec3(0.0f, -50.0f, 0.0f));
      g->AddComponent<SphereCollider>()->radius = 50.0f;
    }
    TestChassis car(local, Vec3(0.0f, TestChassis::RestHeight(), 0.0f));
    car.SetCastMode(k.mode);
    local.RunFor(3.0f, step);
    float fastest = 0.0f;
    for (int i = 0; i < StepsFor(10.0f); ++i) {
      local.Frame(step);
      // Keeps the peak over 10 s, as a single reading at the end could miss a body that bounces or
      // trembles in between.
      fastest = std::max(fastest, Magnitude(car.body()->velocity()));
    }
    EXPECT_LT(fastest, 1e-3f) << k.why;
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(car.wheel(i)->compression(), oracle, 0.02f * oracle) << k.why;
  }
}

// ---- faults users of vehicle engines report most

TEST_F(WheelColliderFixture, ParkedBrakedCarHoldsOnAFifteenPercentSlope) {
  // A 15 percent grade rises 0.15 m per metre, which is about 8.5 degrees.
  const float slopeDeg = std::atan(0.15f) * kRad2Deg;
  const Quat slope = AngleAxis(-slopeDeg, kRight);  // surface rises towards +z
  const Vec3 n = slope * kUp;
  // Shifting the centre half a thickness down the normal makes the top surface pass through the
  // origin, so car positions can be measured along n from there.
  StaticBox("Slope", -n * 0.5f, Vec3(60.0f, 1.0f, 60.0f), slope);
  // A 10 cm kerb along the slope, away from the other spots.
  const Vec3 kerbSpot(20.0f, 0.0f, 0.0f);
  // The kerb is 2 m wide, so its near edge lies 0.2 m inside the right wheels' centre line and
  // those wheels stand on top of it. Its centre at 0.05 with a height of 0.1 puts the top 10 cm
  // above the slope.
  StaticBox("Kerb", slope * (kerbSpot + Vec3(TestChassis::kHalfTrack - 0.2f + 1.0f, 0.05f, 0.0f)),
            Vec3(2.0f, 0.1f, 20.0f), slope);
  struct Case {
    float heading;
    bool onKerb;
    const char* why;
  };
  const Case cases[] = {
      {0.0f, false, "facing uphill"},
      {180.0f, false, "facing downhill"},
      {90.0f, false, "parked across the slope"},
      {0.0f, true, "facing uphill with its right wheels up a kerb (sphere cast), tilted on three axes"},
  };
  for (const auto& k : cases) {
    const Vec3 spot = k.onKerb ? slope * kerbSpot : Vec3(0.0f);
    // The heading turn is applied first, about the car's own up axis, and the slope tilt after it.
    // The wheels therefore stay flush with the surface whichever way the car faces.
    TestChassis car(world, spot + n * (TestChassis::RestHeight() + 0.05f), slope * AngleAxis(k.heading, kUp));
    if (k.onKerb) car.SetCastMode(WheelCollider::CastMode::Sphere);
    car.SetBrakeTorque(2000.0f);
    Run(2.0f);  // settle
    // The reference is taken after settling, so the drop onto the suspension does not count as
    // creep.
    const Vec3 parked = car.body()->position();
    Run(60.0f);
    EXPECT_LT(Distance(car.body()->position(), parked), 0.01f) << k.why;
    world.DestroyImmediate(car.root());
  }
}

TEST_F(WheelColliderFixture, BrakedCarNeitherCreepsNorJittersForTenMinutes) {
  Flat();
  // The 30 degree heading keeps the tyres' forward and sideways directions off the world axes, so
  // creep in either one shows up as a mix of x and z.
  TestChassis car(world, Vec3(0.0f, TestChassis::RestHeight() + 0.05f, 0.0f), AngleAxis(30.0f, kUp));
  car.SetBrakeTorque(1500.0f);
  Run(3.0f);
  const Vec3 parked = car.body()->position();
  const Quat heading = car.body()->rotation();
  float fastest = 0.0f;
  // 600 s is 30000 steps, enough for a drift far too small to notice per step to add up beyond the
  // 1 cm limit. Peak speed is tracked separately, because jitter about a fixed point leaves the
  // final position unchanged.
  Watch(600.0f, [&] { fastest = std::max(fastest, Magnitude(car.body()->velocity())); });
  EXPECT_LT(Distance(car.body()->position(), parked), 0.01f);
  EXPECT_LT(Angle(car.body()->rotation(), heading), 0.05f) << "no yaw creep either";
  EXPECT_LT(fastest, 1e-3f) << "no jitter: the body stays still, m/s";
}

TEST_F(WheelColliderFixture, SlipsStayBoundedAsTheCarComesToRest) {
  Flat();
  TestChassis car = RollingCar(2.0f);
  car.body()->SetVelocity(car.body()->velocity() + Vec3(0.1f, 0.0f, 0.0f));  // a little sideways drift
  car.SetBrakeTorque(60.0f);  // gentle: rolls to a stop over a few metres
  float worstForward = 0.0f, worstSideways = 0.0f;
  // Slip relates sliding speed to travel speed, so it can shoot up as the car nears zero speed;
  // that is why every step is sampled and not just the end. An ASSERT in this lambda returns from
  // the lambda only, and Watch carries on with the next step.
  Watch(10.0f, [&] {
    for (int i = 0; i < 4; ++i) {
      WheelHit hit;
      ASSERT_TRUE(car.wheel(i)->GetGroundHit(hit));
      ASSERT_TRUE(std::isfinite(hit.forwardSlip) && std::isfinite(hit.sidewaysSlip));
      worstForward = std::max(worstForward, std::fabs(hit.forwardSlip));
      worstSideways = std::max(worstSideways, std::fabs(hit.sidewaysSlip));
    }
  });
  EXPECT_LT(Magnitude(car.body()->velocity()), 1e-3f) << "stopped";
  EXPECT_LT(worstForward, 0.1f);
  EXPECT_LT(worstSideways, 0.1f);
  WheelHit hit;
  ASSERT_TRUE(car.wheel(0)->GetGroundHit(hit));
  EXPECT_LT(std::fabs(hit.forwardSlip), 1e-3f) << "at rest the slips read zero";
  EXPECT_LT(std::fabs(hit.sidewaysSlip), 1e-3f);
}

TEST_F(WheelColliderFixture, SphereCastKeepsWheelsOutOfKerbEdgesAndSteepRampFeet) {
  const float r = TestChassis::kWheelRadius;
  enum Obstacle { kKerb, kRamp };
  struct Case {
    Obstacle obstacle;
    WheelCollider::CastMode mode;
    bool staysOut;
    const char* why;
  };
  const Case cases[] = {
      {kKerb, WheelCollider::CastMode::Sphere, true, "sphere rides the 10 cm kerb edge"},
      {kKerb, WheelCollider::CastMode::Ray, false, "a ray at the centre misses the edge and the tyre dips into it"},
      {kRamp, WheelCollider::CastMode::Sphere, true, "sphere meets a 45 degree ramp before its centre line does"},
      {kRamp, WheelCollider::CastMode::Ray, false, "a ray sees the flat ground at the ramp's foot"},
  };
  for (const auto& k : cases) {
    World local;
    Time::SetFixedDeltaTime(step);
    auto box = [&](const Vec3& p, const Vec3& size, const Quat& q) {
      GameObject* g = local.CreateObject("Box");
      g->transform().SetPositionAndRotation(p, q);
      g->AddComponent<BoxCollider>()->size = size;
    };
    box(Vec3(0.0f, -0.5f, 0.0f), Vec3(40.0f, 1.0f, 40.0f), IdentityQuat());
    // Kerb: top 0.1 m, edge along z at x = 0.85, 5 cm outside the right wheels' centre line.
    const float kerbEdge = TestChassis::kHalfTrack + 0.05f;
    // Ramp: a 0.2 m wedge under the front-left wheel only (lower than the body), its 45 degree face
    // rising towards +z from a foot 5 cm ahead of the wheel centre: a box turned 45 degrees about x.
    const float foot = TestChassis::kHalfWheelbase + 0.05f;
    const Vec3 rampNormal = Normalized(Vec3(0.0f, 1.0f, -1.0f));
    if (k.obstacle == kKerb)
      box(Vec3(kerbEdge + 1.0f, 0.05f, 0.0f), Vec3(2.0f, 0.1f, 20.0f), IdentityQuat());
    else
      box(Vec3(-TestChassis::kHalfTrack, 0.2f - std::sqrt(0.5f), foot + 0.2f), Vec3(0.4f, 1.0f, 1.0f),
          AngleAxis(45.0f, kRight));

    TestChassis car(local, Vec3(0.0f, TestChassis::RestHeight(), 0.0f));
    car.SetCastMode(k.mode);
    // Locks the wheels so the car cannot roll away from the obstacle while it settles.
    car.SetBrakeTorque(5000.0f);
    local.RunFor(2.0f, step);

    // Only the wheels beside the obstacle are measured: both right wheels along the kerb, the
    // front left one at the ramp.
    const std::vector<int> probes = k.obstacle == kKerb
                                        ? std::vector<int>{TestChassis::kFrontRight, TestChassis::kRearRight}
                                        : std::vector<int>{TestChassis::kFrontLeft};
    for (int index : probes) {
      Vec3 c;
      Quat q;
      car.wheel(index)->GetWorldPose(c, q);
      // Distance from the wheel centre to the nearest obstacle surface; below r the tyre is inside
      // it. Short of the kerb edge that is the distance to the edge itself, past it the height
      // above the top. For the ramp it is the distance to the plane of the face: a centre at
      // height r, 5 cm behind the foot, gives 0.707 * (r + 0.05), which is less than r and shows
      // the ray case dipping in.
      float clearance;
      if (k.obstacle == kKerb)
        clearance = c.x < kerbEdge ? std::hypot(kerbEdge - c.x, c.y - 0.1f) : c.y - 0.1f;
      else
        clearance = Dot(c - Vec3(c.x, 0.0f, foot), rampNormal);
      if (k.staysOut)
        EXPECT_GT(clearance, r - 0.01f) << k.why << ", wheel " << index;
      else
        EXPECT_LT(clearance, r - 0.03f) << k.why << ", wheel " << index;
    }
  }
}

TEST_F(WheelColliderFixture, StoppingDistanceAndStaticCompressionDoNotDependOnTheStep) {
  struct Brake {
    float torque;
    const char* why;
  };
  const Brake brakes[] = {{5000.0f, "locked wheels"}, {600.0f, "firm braking below the grip limit"}};
  for (const auto& b : brakes) {
    std::vector<float> distances;
    for (float dt : kSteps) {
      World local;  // a world starts its own clock: set the step after it
      Time::SetFixedDeltaTime(dt);
      GameObject* g = local.CreateObject("Ground");
      g->transform().SetPosition(Vec3(0.0f, -0.5f, 0.0f));
      g->AddComponent<BoxCollider>()->size = Vec3(40.0f, 1.0f, 400.0f);
      TestChassis car(local, Vec3(0.0f, TestChassis::RestHeight(), -150.0f));
      car.SetFriction(LockedGrip08(), DefaultSideways());
      local.RunFor(1.0f, dt);
      car.body()->SetVelocity(Vec3(0.0f, 0.0f, 100.0f * kKmh));
      local.RunFor(0.3f, dt);
      const float v = car.ForwardSpeed();
      const float start = car.body()->position().z;
      car.SetBrakeTorque(b.torque);
      local.RunFor(20.0f, dt);
      // Normalise to exactly 100 km/h so the spin-up phase does not count.
      const float d = (car.body()->position().z - start) * std::pow(100.0f * kKmh / v, 2.0f);
      distances.push_back(d);
      EXPECT_LT(std::fabs(car.ForwardSpeed()), 0.01f) << b.why << ", dt " << dt;
    }
    for (float d : distances) EXPECT_NEAR(d, distances[1], 0.05f * distances[1]) << b.why;
    // Only the gentler brake has an oracle based on torque. With locked wheels the deceleration
    // comes from tyre grip, and extra torque changes nothing.
    if (b.torque < 1000.0f) {
      // Below the grip limit the tyres pass the whole brake torque: a = 4 T / (r m).
      const float a = 4.0f * b.torque / (TestChassis::kWheelRadius * TestChassis::kMass);
      const float v = 100.0f * kKmh;
      EXPECT_NEAR(distances[1], v * v / (2.0f * a), 0.05f * v * v / (2.0f * a));
    }
  }
}

TEST_F(WheelColliderFixture, CarLaunchedAt300KmhStaysAboveThePlane) {
  Road(1400.0f);
  // At 83.3 m/s the car covers about 1.7 m per step and some 500 m in 6 s. Starting at z = -650 it
  // crosses many triangle seams and still ends well short of the road's far end at 700.
  TestChassis car(world, Vec3(0.0f, TestChassis::RestHeight() + 0.3f, -650.0f));
  car.body()->SetVelocity(Vec3(0.0f, 0.0f, 300.0f * kKmh));
  float lowest = 1e9f;
  Watch(6.0f, [&] { lowest = std::min(lowest, car.body()->position().y); });
  // The box bottom sits half its height below the body's centre, so a centre above this value at
  // every step means that the box never touched the road.
  EXPECT_GT(lowest, TestChassis::kBoxSize.y / 2.0f) << "the box never reaches the plane";
  EXPECT_GT(car.ForwardSpeed(), 200.0f * kKmh) << "still flying along, not caught in the ground";
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(car.wheel(i)->isGrounded()) << "back on its wheels, wheel " << i;
  EXPECT_NEAR(car.body()->position().y, TestChassis::RestHeight(), 0.03f);
}

TEST_F(WheelColliderFixture, UnbrakedCarRollsFreelyOnFlatGround) {
  Flat();
  TestChassis car = RollingCar(36.0f * kKmh);
  const float v0 = car.ForwardSpeed();
  ASSERT_NEAR(v0, 10.0f, 0.3f);
  Run(5.0f);
  EXPECT_GT(car.ForwardSpeed(), 0.95f * v0);
  EXPECT_LT(car.ForwardSpeed(), v0 + 1e-3f) << "nothing pushes it faster";
}

// ---- driving and readings

TEST_F(WheelColliderFixture, MotorDrivesAtRollingRpmAndSteeringTurnsRight) {
  Flat();
  TestChassis car(world, Vec3(0.0f, TestChassis::RestHeight(), -100.0f));
  car.SetMotorTorque(200.0f);
  Run(3.0f);
  const float v = car.ForwardSpeed();
  // Speed after 3 s from rest is time * force / mass. Four wheels push with 200 / r each, and the
  // 4 * 10 adds the wheels' resistance to spinning up as if it were extra mass.
  EXPECT_NEAR(v, 3.0f * 4.0f * 200.0f / TestChassis::kWheelRadius / (TestChassis::kMass + 4.0f * 10.0f), 0.6f)
      << "about 4 T / r over the car and wheel inertia";
  for (int i = 0; i < 4; ++i) {
    // Turns revolutions per minute into rim speed: rpm * 2 pi / 60 is rad/s, times the radius is
    // m/s.
    const float surface = car.wheel(i)->rpm() * 2.0f * kPi / 60.0f * TestChassis::kWheelRadius;
    EXPECT_NEAR(surface, v, 0.06f * v) << "rolls with little slip, wheel " << i;
    WheelHit hit;
    ASSERT_TRUE(car.wheel(i)->GetGroundHit(hit));
    EXPECT_GT(hit.forwardSlip, 0.0f) << "driving wheels run slightly ahead of the ground";
  }
  // Driving torque is removed first, so the turn comes from steering a coasting car.
  car.SetMotorTorque(0.0f);
  car.SetSteerAngle(10.0f);
  Run(1.0f);
  EXPECT_GT(car.body()->angularVelocity().y, 0.05f) << "yaws right";
  EXPECT_GT((car.body()->rotation() * kForward).x, 0.02f) << "heading turned towards +x";
}

TEST_F(WheelColliderFixture, PoseSitsOneRadiusAboveTheGroundAndTurnsWithSteerAndSpin) {
  Flat();
  TestChassis car(world, Vec3(0.0f, TestChassis::RestHeight(), 0.0f));
  Run(2.0f);
  WheelCollider* w = car.wheel(TestChassis::kFrontLeft);
  Vec3 p;
  Quat q;
  w->GetWorldPose(p, q);
  EXPECT_NEAR(p.y, TestChassis::kWheelRadius, 0.003f);
  WheelHit hit;
  ASSERT_TRUE(w->GetGroundHit(hit));
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
  EXPECT_NEAR(Distance(Vec3(p.x, 0.0f, p.z), hit.point), 0.0f, 2e-3f);

  // The pose is expected to follow steerAngle at once, without a physics step, while the tyre
  // directions in WheelHit are checked only after the next step has refreshed the contact. The
  // heading check works because the wheel has hardly spun yet; spin would tip this forward vector
  // out of the horizontal.
  w->steerAngle = 30.0f;
  w->GetWorldPose(p, q);
  const Vec3 heading = q * kForward;
  EXPECT_NEAR(heading.x, std::sin(30.0f * kDeg2Rad), 1e-3f) << "steered right";
  Run(step);
  ASSERT_TRUE(w->GetGroundHit(hit));
  EXPECT_NEAR(Dot(hit.forwardDir, heading), 1.0f, 1e-3f) << "the tyre frame turns with the steer";

  // Rolling forward spins the wheel about its axle, top going forward.
  w->steerAngle = 0.0f;
  car.body()->SetVelocity(Vec3(0.0f, 0.0f, 2.0f));
  Run(0.2f);
  EXPECT_GT(w->rpm(), 0.0f);
  w->GetWorldPose(p, q);
  Run(step);
  Quat q2;
  w->GetWorldPose(p, q2);
  // Rotation from the first pose to the second in the wheel's own axes, so x is the axle. A
  // quaternion and its negative describe the same rotation, so w is made positive to let the sign
  // of x give the direction. At 2 m/s the wheel turns 0.04 / r radians in one step, which makes x
  // about 0.02 / r.
  Quat turn = Inverse(q) * q2;
  if (turn.w < 0.0f) turn = -turn;
  EXPECT_GT(turn.x, 0.01f) << "positive turn about the wheel's right axis";
  EXPECT_NEAR(turn.y, 0.0f, 1e-3f);
  EXPECT_NEAR(turn.z, 0.0f, 1e-3f);
}

TEST_F(WheelColliderFixture, AirborneWheelReportsNoGroundAndSpinsOnlyByMotorAndBrake) {
  TestChassis car(world, Vec3(0.0f, 50.0f, 0.0f));
  // Without gravity nothing but the wheels could move the body, which allows the exact zero
  // velocity check at the end.
  car.body()->useGravity = false;
  WheelCollider* w = car.wheel(TestChassis::kRearLeft);
  w->motorTorque = 50.0f;
  Run(0.5f);
  EXPECT_FALSE(w->isGrounded());
  WheelHit hit;
  // A leftover value put in on purpose: GetGroundHit must clear the struct even when it returns
  // false.
  hit.force = 123.0f;
  EXPECT_FALSE(w->GetGroundHit(hit));
  EXPECT_EQ(hit.point, Vec3(0.0f)) << "an empty hit, as for no contact";
  EXPECT_EQ(hit.force, 0.0f);
  EXPECT_NEAR(w->compression(), 0.0f, 1e-6f) << "fully extended";
  EXPECT_GT(w->rpm(), 100.0f) << "free wheel spun up by the motor";
  w->motorTorque = 0.0f;
  w->brakeTorque = 1e5f;
  Run(step);
  EXPECT_EQ(w->rpm(), 0.0f) << "a brake stops the wheel";
  Run(0.2f);
  EXPECT_EQ(w->rpm(), 0.0f) << "and never turns it backwards";
  EXPECT_EQ(Magnitude(car.body()->velocity()), 0.0f) << "a wheel in the air pushes nothing";
}

TEST_F(WheelColliderFixture, KinematicBodyIsNotPushedButItsWheelsRollAndReportTheGround) {
  Flat();
  TestChassis car(world, Vec3(0.0f, TestChassis::RestHeight(), 0.0f));
  car.body()->SetKinematic(true);
  const float speed = 5.0f;
  Vec3 at = car.body()->position();
  for (int i = 0; i < StepsFor(1.0f); ++i) {
    // Moves the target 0.1 m ahead before each frame, so the kinematic body travels at a steady 5
    // m/s and its wheels have a ground speed to follow.
    at.z += speed * step;
    car.body()->MovePosition(at);
    world.Frame(step);
  }
  EXPECT_NEAR(car.body()->position().y, TestChassis::RestHeight(), 1e-4f) << "the wheels do not push it";
  for (int i = 0; i < 4; ++i) {
    WheelHit hit;
    ASSERT_TRUE(car.wheel(i)->GetGroundHit(hit)) << "wheel " << i;
    EXPECT_NEAR(car.wheel(i)->rpm() * 2.0f * kPi / 60.0f * TestChassis::kWheelRadius, speed, 0.05f * speed)
        << "rolls along with the ground, wheel " << i;
  }
}

// ---- lifecycle and bad input

TEST_F(WheelColliderFixture, DisabledWheelsStopPushingAndEnabledOnesPushAgain) {
  Flat();
  TestChassis car(world, Vec3(0.0f, TestChassis::RestHeight(), 0.0f));
  Run(1.0f);
  for (int i = 0; i < 4; ++i) car.wheel(i)->SetEnabled(false);
  Run(2.0f);
  // With no suspension force the body drops until its box rests on the ground, half a box height
  // up. That also makes the later recovery a hard test, as the wheels are switched back on with
  // the car lying low.
  EXPECT_NEAR(car.root()->transform().position().y, TestChassis::kBoxSize.y / 2.0f, 0.02f) << "sits on its box";
  EXPECT_FALSE(car.wheel(0)->isGrounded());
  for (int i = 0; i < 4; ++i) car.wheel(i)->SetEnabled(true);
  Run(3.0f);
  EXPECT_NEAR(car.root()->transform().position().y, TestChassis::RestHeight(), 0.005f) << "back on its wheels";
}

TEST_F(WheelColliderFixture, InvalidSettingsAreRefusedWithAClearErrorAndTheLastGoodOnesKept) {
  Flat();
  TestChassis car(world, Vec3(0.0f, TestChassis::RestHeight(), 0.0f));
  Run(1.0f);
  WheelCollider* w = car.wheel(TestChassis::kFrontRight);
  struct Case {
    // A plain function pointer is enough because the lambdas capture nothing; each one spoils a
    // single setting of the wheel it is given.
    void (*breakIt)(WheelCollider&);
    const char* field;
  };
  const Case cases[] = {
      {[](WheelCollider& x) { x.radius = -1.0f; }, "radius"},
      {[](WheelCollider& x) { x.mass = 0.0f; }, "mass"},
      {[](WheelCollider& x) { x.suspensionSpring.targetPosition = 1.5f; }, "targetPosition"},
      {[](WheelCollider& x) { x.sidewaysFriction.stiffness = std::nanf(""); }, "sidewaysFriction"},
      {[](WheelCollider& x) { x.suspensionDistance = -0.1f; }, "suspensionDistance"},
  };
  // Taken while everything is valid, and used to restore all the fields after each case so that
  // faults never pile up.
  const float radius = w->radius, mass = w->mass, travel = w->suspensionDistance;
  const WheelCollider::Spring spring = w->suspensionSpring;
  const WheelFrictionCurve sideways = w->sidewaysFriction;
  for (const auto& k : cases) {
    // A new capture for each case starts the error count at zero, which the "reported once" check
    // depends on. One second is 50 steps, so an error logged per step would stand out.
    LogCapture log;
    k.breakIt(*w);
    Run(1.0f);
    EXPECT_TRUE(log.Contains(k.field, LogLevel::Error)) << k.field;
    EXPECT_EQ(log.Count(LogLevel::Error), 1u) << "reported once, not every step: " << k.field;
    EXPECT_NEAR(car.root()->transform().position().y, TestChassis::RestHeight(), 0.005f)
        << "still rides on the last valid settings: " << k.field;
    w->radius = radius;
    w->mass = mass;
    w->suspensionDistance = travel;
    w->suspensionSpring = spring;
    w->sidewaysFriction = sideways;
    Run(step);  // valid again: the next problem is reported afresh
  }
  LogCapture log;
  w->motorTorque = std::nanf("");
  Run(0.2f);
  EXPECT_TRUE(log.Contains("motorTorque", LogLevel::Error));
  EXPECT_NEAR(Magnitude(car.body()->velocity()), 0.0f, 1e-3f) << "a NaN torque counts as none";
  w->motorTorque = 0.0f;
}

TEST_F(WheelColliderFixture, SubstepSettingsRefuseBadCountsAndWheelWithoutBodyComplains) {
  TestChassis car(world, Vec3(0.0f, 5.0f, 0.0f));
  {
    LogCapture log;
    // The first call has a count of zero and the second a negative speed; each must log one error
    // of its own. The later call with 8 and 2 shows that the two counts may differ.
    car.wheel(0)->ConfigureVehicleSubsteps(5.0f, 0, 1);
    car.wheel(0)->ConfigureVehicleSubsteps(-1.0f, 2, 2);
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    EXPECT_TRUE(log.Contains("ConfigureVehicleSubsteps", LogLevel::Error));
    log.Clear();
    car.wheel(0)->ConfigureVehicleSubsteps(10.0f, 8, 2);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  }
  LogCapture log;
  GameObject* loose = world.CreateObject("LooseWheel");
  WheelCollider* w = loose->AddComponent<WheelCollider>();
  // Three steps, so a complaint repeated every step would give a count above one. The capture also
  // covers the car still falling in this world, which must log no errors.
  Run(step * 3);
  EXPECT_TRUE(log.Contains("no RigidBody", LogLevel::Error));
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_EQ(w->attachedRigidbody(), nullptr);
  EXPECT_FALSE(w->isGrounded());
}

TEST_F(WheelColliderFixture, SubstepCountsDoNotChangeTheResult) {
  Flat();
  std::vector<float> distances;
  for (int steps : {1, 4, 10}) {
    TestChassis car(world, Vec3(0.0f, TestChassis::RestHeight(), -100.0f));
    // Both counts are equal, so the same number of substeps applies whichever side of the speed
    // threshold the car is on.
    car.wheel(0)->ConfigureVehicleSubsteps(1000.0f, steps, steps);
    car.SetMotorTorque(300.0f);
    const float start = car.body()->position().z;
    Run(3.0f);
    car.SetMotorTorque(0.0f);
    car.SetBrakeTorque(5000.0f);
    Run(5.0f);
    distances.push_back(car.body()->position().z - start);
    world.DestroyImmediate(car.root());
  }
  // The single-substep run is the reference, and the distance covers driving as well as braking,
  // so an error in either phase would show.
  for (float d : distances) EXPECT_NEAR(d, distances[0], 0.02f * distances[0]);
}

TEST_F(WheelColliderFixture, InstantiatedCarStartsAfreshAndDrivesOnItsOwn) {
  Flat();
  TestChassis car(world, Vec3(-5.0f, TestChassis::RestHeight(), 0.0f));
  car.SetMotorTorque(150.0f);
  Run(1.0f);
  // Made while the original is already moving under power, so any speed, wheel spin or body link
  // shared with it would show up in the copy.
  GameObject* copy = world.Instantiate(*car.root(), Vec3(5.0f, TestChassis::RestHeight(), 0.0f), IdentityQuat());
  std::vector<WheelCollider*> wheels = copy->GetComponentsInChildren<WheelCollider>();
  ASSERT_EQ(wheels.size(), 4u);
  RigidBody* body = copy->GetComponent<RigidBody>();
  for (WheelCollider* w : wheels) {
    EXPECT_EQ(w->attachedRigidbody(), body) << "pushes its own body, not the original's";
    // With its own motors off, the copy has no reason to move; any speed it gains must come from
    // the original.
    w->motorTorque = 0.0f;
  }
  Run(2.0f);
  EXPECT_GT(car.ForwardSpeed(), 1.0f) << "the original keeps driving";
  EXPECT_NEAR(body->velocity().z, 0.0f, 0.01f) << "the copy stays where it was put";
  EXPECT_NEAR(copy->transform().position().y, TestChassis::RestHeight(), 0.005f);
}

}  // namespace
}  // namespace platform
