/*
 * Drives traffic cars through small road layouts in 0.02 s steps and checks what they do: lane
 * keeping, following, lights, giving way, dead ends, indicators and removal. Long runs record
 * extremes or flags on each step, because a collision or a blink could come and go between start
 * and end. Two tests go under the driving loop and call the ray and motor steps directly with
 * chosen speeds. Fields that Build works out, such as a road's dead-end mark, are overridden only
 * after Build.
 */
#include <gtest/gtest.h>

#include "platform/core/Time.h"
#include "platform/physics/RigidBody.h"
#include "tests/traffic/TrafficTestWorld.h"

using namespace platform;
using namespace Bramlet;

TEST_F(TrafficWorld, CarDrivesAlongAStraightInItsLane) {
  auto& road = Road("Straight", {Vec3(0, 0, 0), Vec3(0, 0, 100), Vec3(0, 0, 200), Vec3(0, 0, 300)});
  Build();
  TrafficCar& car = Car(road, 1, 0, 5.0f);
  float maxOff = 0.0f, maxSpeed = 0.0f;
  // 1500 steps of 0.02 s are 30 s.
  for (int i = 0; i < 1500; ++i) {
    world.Frame(0.02f);
    const Vec3 p = car.transform().position();
    // The lane centre is x = 2. The first and last 20 m are left out, so the start and the road's
    // end do not count as drifting.
    if (p.z > 20.0f && p.z < 280.0f) maxOff = std::max(maxOff, std::fabs(p.x - 2.0f));
    maxSpeed = std::max(maxSpeed, car.speed);
  }
  EXPECT_LT(maxOff, 0.5f);
  EXPECT_GT(car.transform().position().z, 200.0f) << "30 s near 30 km/h";
  EXPECT_LT(maxSpeed, 33.0f) << "the limit brake holds 30 km/h";
}

namespace {

// Measured between centres, so two cars of 4.1 m touch end to end at 4.1, not at zero.
float Gap(const TrafficCar& rear, const TrafficCar& front) {
  return Distance(rear.transform().position(), front.transform().position());
}

// Roads S (northbound into the junction), E (westbound into it) and N (out of it to the north),
// around a 16 m junction square at the origin.
struct Merge {
  BramletWaypointsContainer *s, *e, *n;
};

}  // namespace

TEST_F(TrafficWorld, CarBehindKeepsItsDistanceAndNeverDrivesThrough) {
  auto& road = Road("Straight", {Vec3(0, 0, 0), Vec3(0, 0, 100), Vec3(0, 0, 200)});
  Build();
  // Six metres long and centred on z = 120, so its rear face is at 117, in the middle of the
  // northbound lane.
  Block(Vec3(2, 1.5f, 120), Vec3(2.5f, 3, 6), "Parked lorry");
  TrafficCar& front = Car(road, 1, 0, 40.0f);
  TrafficCar& rear = Car(road, 1, 0, 20.0f);
  float minGap = 1e9f;
  // 50 s, enough for both cars to arrive and stop. The smallest gap is kept over the whole run, so
  // passing through and ending up apart would still fail.
  for (int i = 0; i < 2500; ++i) {
    world.Frame(0.02f);
    minGap = std::min(minGap, Gap(rear, front));
  }
  EXPECT_GT(minGap, 4.25f) << "centre to centre: more than one car length (4.1 m)";
  EXPECT_LT(front.speed, 1.0f) << "stopped before the lorry";
  EXPECT_LT(rear.speed, 1.0f) << "and the one behind before it";
  // The position is the car's centre, so about half a car length is taken off the lorry's rear:
  // the centre must stay short of 115 m.
  EXPECT_LT(front.transform().position().z, 117.0f - 2.0f) << "the lorry's rear is at 117 m";
  EXPECT_EQ(rear.behind.get(), &front.transform()) << "the rays see the car ahead";
  EXPECT_EQ(rear.status, StatusCar::Undefined) << "stopped behind a car that is neither waiting nor at lights";
}

TEST_F(TrafficWorld, StopsAtARedStopVolumeAndGoesOnGreen) {
  auto& s = Road("S", {Vec3(0, 0, -100), Vec3(0, 0, -8)});
  auto& n = Road("N", {Vec3(0, 0, 8), Vec3(0, 0, 100)});
  Build();
  // Build marks N as a dead end because nothing follows it. Cleared afterwards, or the car would
  // have only a blocked continuation and stop for that instead of the light.
  n.bloked = false;  // the city goes on beyond its end
  TrafficLight& head = Head("HeadS", Vec3(2, 1, -9));
  head.SetStatus("1");
  TrafficCar& car = Car(s, 1, 0, 40.0f);
  ASSERT_TRUE(RunUntil([&] { return car.status == StatusCar::stoppedAtTrafficLights; }, 30.0f));
  // The status can change while the car is still rolling, so it gets time to settle before speed
  // and place are checked.
  Run(3.0f);
  EXPECT_LT(car.speed, 0.5f);
  EXPECT_LT(car.transform().position().z, -9.5f - 1.9f) << "the nose stays behind the stop line";
  EXPECT_GT(car.transform().position().z, -18.0f) << "and close to it";
  head.SetStatus("3");
  // Having N as the current road is not enough, as that can already hold while crossing. Node 1
  // means the entry is behind the car.
  ASSERT_TRUE(RunUntil([&] { return car.atualWayScript.get() == &n && car.currentNode >= 1; }, 20.0f))
      << "green: on through the junction";
  EXPECT_EQ(car.status, StatusCar::transitingNormally);
}

TEST_F(TrafficWorld, CarsMeetingAtAnEntryTakeTurns) {
  auto& s = Road("S", {Vec3(0, 0, -100), Vec3(0, 0, -8)});
  auto& e = Road("E", {Vec3(8, 0, 0), Vec3(100, 0, 0)});
  auto& n = Road("N", {Vec3(0, 0, 8), Vec3(0, 0, 100)});
  // One entry rules out both directions, so S cannot turn into E and E cannot turn into S.
  s.doNotConnectTo.emplace_back(&e);  // both can only go north
  Build();
  n.bloked = false;  // the city goes on beyond its end
  ASSERT_EQ(s.nextWay1.size(), 1u);
  ASSERT_EQ(e.nextWay0.size(), 1u);
  // Equal distances to the junction: both arrive together.
  TrafficCar& a = Car(s, 1, 0, 62.0f);
  // Both lanes are 92 m long, so starting at 62 m leaves each car 30 m to its end.
  TrafficCar& b = Car(e, 0, 0, 62.0f);
  bool waited = false;
  float minGap = 1e9f;
  for (int i = 0; i < 1500; ++i) {
    world.Frame(0.02f);
    minGap = std::min(minGap, Gap(a, b));
    // Either car may be the one that yields. The flag is accumulated because the waiting status is
    // gone again by the end of the run.
    waited |=
        a.status == StatusCar::waitingForAnotherVehicleToPass || b.status == StatusCar::waitingForAnotherVehicleToPass;
    auto inside = [](const TrafficCar& c) {
      const Vec3 p = c.transform().position();
      // The square reaches 7 m from the centre while the roads end at 8 m, so a car waiting at its
      // entry is not counted as inside.
      return std::fabs(p.x) < 7.0f && std::fabs(p.z) < 7.0f;
    };
    ASSERT_FALSE(inside(a) && inside(b)) << "both in the junction at once, t=" << i * 0.02f;
  }
  EXPECT_TRUE(waited) << "one of them waited for the other";
  EXPECT_GT(minGap, 3.0f) << "no crash";
  EXPECT_EQ(a.atualWayScript.get(), &n);
  EXPECT_EQ(b.atualWayScript.get(), &n);
  EXPECT_GE(a.currentNode, 1);
  EXPECT_GE(b.currentNode, 1);
}

TEST_F(TrafficWorld, OnlyContinuationBlokedStopsTheCarAndMarksItsRoad) {
  auto& a = Road("A", {Vec3(0, 0, 0), Vec3(0, 0, 60)}, true);
  auto& b = Road("B", {Vec3(0, 0, 70), Vec3(0, 0, 100)}, true);  // leads nowhere
  Build();
  // Building the links marks only B, which has no continuation. A's mark has to come from the car
  // that finds its way blocked.
  ASSERT_FALSE(a.bloked);
  ASSERT_TRUE(b.bloked);
  TrafficCar& car = Car(a, 1, 0, 20.0f);
  ASSERT_TRUE(RunUntil([&] { return car.status == StatusCar::bloked; }, 30.0f));
  EXPECT_TRUE(a.bloked) << "the dead end spreads back";
  Run(5.0f);
  EXPECT_LT(Magnitude(car.GetComponent<RigidBody>()->velocity()), 0.2f) << "held on its brakes";
  // B begins at z = 70, so the car must have stopped in the 10 m gap at the latest.
  EXPECT_LT(car.transform().position().z, 66.0f) << "stopped before the dead end";
}

TEST_F(TrafficWorld, LeftTurnBlinksTheLeftIndicatorUntilTheNewLane) {
  auto& s = Road("S", {Vec3(0, 0, -100), Vec3(0, 0, -8)});
  auto& n = Road("N", {Vec3(0, 0, 8), Vec3(0, 0, 100)});
  auto& e = Road("E", {Vec3(8, 0, 0), Vec3(100, 0, 0)});
  auto& w = Road("W", {Vec3(-100, 0, 0), Vec3(-8, 0, 0)});
  // With N and E ruled out, the left turn into W is the only choice, so the route does not depend
  // on how a car picks among several.
  s.doNotConnectTo = {Ref<BramletWaypointsContainer>(&n), Ref<BramletWaypointsContainer>(&e)};
  Build();
  w.bloked = false;  // the city goes on beyond its end
  TrafficCar& car = Car(s, 1, 0, 60.0f);
  ASSERT_TRUE(car.LightLeft && car.LightRight);
  world.Frame(0.02f);  // Init hides the template's lamps
  bool leftOn = false, leftOff = false, rightOn = false;
  ASSERT_TRUE(RunUntil(
      [&] {
        // W as the current road with node 0 ahead is the stretch across the junction, when the
        // indicator should be working.
        if (car.atualWayScript.get() == &w && car.currentNode == 0) {
          EXPECT_TRUE(car.toSignalLeft);
          (car.LightLeft->activeSelf() ? leftOn : leftOff) = true;
        }
        rightOn |= car.LightRight->activeSelf();
        return car.atualWayScript.get() == &w && car.currentNode >= 1;
      },
      40.0f));
  // Both states must have been seen: a lamp that stayed lit would leave leftOff false.
  EXPECT_TRUE(leftOn && leftOff) << "blinking";
  EXPECT_FALSE(rightOn);
  EXPECT_FALSE(car.LightLeft->activeSelf()) << "off once in the new lane";
  EXPECT_FALSE(car.toSignalLeft);
  Run(8.0f);
  EXPECT_LT(std::fabs(car.transform().position().z - 2.0f), 1.0f) << "westbound on W keeps right: z = +2";
  EXPECT_LT(car.transform().position().x, -40.0f);
}

TEST_F(TrafficWorld, LeftHandTrafficDrivesOnTheLeft) {
  auto& road = Road("Straight", {Vec3(0, 0, 0), Vec3(0, 0, 100), Vec3(0, 0, 200)});
  Build(1);
  TrafficCar& car = Car(road, 1, 0, 10.0f);
  Run(10.0f);
  EXPECT_GT(car.transform().position().z, 50.0f);
  // The mirror image of the right-hand case: the same side 1 lane, with its centre moved from x =
  // 2 to x = -2.
  EXPECT_NEAR(car.transform().position().x, -2.0f, 0.5f) << "northbound keeps to the left, x = -2";
}

struct RayCase {
  float speed;  // km/h, as measured by the car
  float gap;    // m from the ray origins to the obstacle
  float brake;  // expected result; < 0: 216 * speed / distance
  const char* why;
};

class Rays : public TrafficWorld, public ::testing::WithParamInterface<RayCase> {};

// Calls the ray step by itself on a car with a set speed and a set distance, so the returned brake
// can be compared with a formula.
TEST_P(Rays, BrakeFromTheObstacleAhead) {
  const RayCase c = GetParam();
  auto& road = Road("Straight", {Vec3(0, 0, 0), Vec3(0, 0, 100)});
  Build();
  TrafficCar& car = Car(road, 1, 0, 20.0f);
  world.Frame(0.02f);  // Start: ray origins in place
  const float noseZ = car.mRayC1->position().z;
  // The block is 1 m deep, so its centre goes half a metre beyond the wanted gap to put the near
  // face exactly there.
  Block(Vec3(2, 1, noseZ + c.gap + 0.5f), Vec3(3, 2, 1));
  // No time passes, so the car keeps its place and the gap stays exact. The speed is set after
  // this frame, so the value measured by the car does not replace it.
  world.Frame(0.0f);
  car.speed = c.speed;
  car.steer = 0.0f;
  const float b = car.FixedRaycasts();
  // At 20 km/h and 3 m this is 216 * 20 / 3 = 1440; at 3 km/h and 5 m it is 129.6.
  const float expected = c.brake >= 0.0f ? c.brake : 216.0f * c.speed / c.gap;
  // Two percent of the result, plus a small constant so that an expected zero does not demand
  // exact equality.
  EXPECT_NEAR(b, expected, expected * 0.02f + 0.01f) << c.why;
}

INSTANTIATE_TEST_SUITE_P(Cases, Rays,
                         ::testing::Values(RayCase{20.0f, 0.5f, 20000.0f, "closer than 1 m: full brake"},
                                           RayCase{0.3f, 3.0f, 20000.0f, "almost stopped: hold"},
                                           RayCase{20.0f, 3.0f, -1.0f, "in reach: proportional"},
                                           RayCase{2.0f, 5.0f, 0.0f, "slow: the rays reach 4 m only"},
                                           RayCase{3.0f, 5.0f, -1.0f, "from 3 km/h they reach 6 m"},
                                           RayCase{30.0f, 6.5f, 0.0f, "beyond 6 m nothing"}));

TEST_F(TrafficWorld, SpeedLimitBrakeAndDriveTorque) {
  auto& road = Road("Straight", {Vec3(0, 0, 0), Vec3(0, 0, 100)});
  Build();
  TrafficCar& car = Car(road, 1, 0, 20.0f);
  world.Frame(0.02f);
  auto* body = car.GetComponent<RigidBody>();
  const struct {
    float kmh, brake, torque;
    const char* why;
  } cases[] = {
      {29.995f, 0.0f, 0.0f, "at the limit: no brake and no drive"},
      {15.0f, 0.0f, 1800.0f, "half the limit: half the drive"},
      {35.0f, 550.0f, 0.0f, "5 km/h over: half the limit brake"},
      {40.0f, 1000.0f, 0.0f, "10 km/h over: full limit brake"},
      {60.0f, 1000.0f, 0.0f, "and no more beyond"},
  };
  for (const auto& c : cases) {
    // km/h to m/s: 15 km/h is about 4.17 m/s. Set along the car's own forward axis, so all of it
    // is forward speed.
    body->SetVelocity(car.transform().forward() * (c.kmh / 3.6f));
    // Brake values carry over from one call to the next, so they are cleared for each case.
    car.brake = 0.0f;
    car.brake2 = 0.0f;
    car.iRC = 0.0f;  // keep the slow checks out of this step
    car.MoveCar();
    EXPECT_NEAR(car.brake, c.brake, 1.0f) << c.why;
    EXPECT_NEAR(car.motorTorque, c.torque, 1.0f) << c.why;
  }
}

TEST_F(TrafficWorld, StuckInViewIsRemovedAfter30sFarAndUnseenAtTheSecondCheck) {
  auto& road = Road("Straight", {Vec3(0, 0, 0), Vec3(0, 0, 100), Vec3(0, 0, 200)});
  TrafficSystem& ts = System();
  Build();
  GameObject& player = Player(Vec3(8, 0.7f, 25));
  Block(Vec3(2, 1.5f, 40), Vec3(2.5f, 3, 6), "Parked lorry");
  TrafficCar& stuck = Car(road, 1, 0, 20.0f);
  // The far one is 250 m away behind a wall.
  auto& far = Road("Far", {Vec3(250, 0, 0), Vec3(250, 0, 100), Vec3(250, 0, 200)});
  // This road is made after Build, so its waypoints are gathered and its direction set by hand
  // before a car is put on it.
  far.GetWaypoints();
  far.InvertNodesDirection(0);
  // Stands at x = 200, between the player at x = 8 and the far lane at about 252, and is long and
  // high enough to cover the line of sight.
  Block(Vec3(200, 5, 50), Vec3(2, 10, 300), "Wall");
  TrafficCar& gone = Car(far, 1, 0, 20.0f);
  for (TrafficCar* c : {&stuck, &gone}) {
    // The check needs the player, the system and the distance, so they are set before it is
    // started. The far car is about 244 m off, beyond the 200 m limit; the stuck one is near.
    c->player = &player.transform();
    c->tSystem = &ts;
    c->distanceToSelfDestroy = 200.0f;
    c->ActivateSelfDestructWhenAwayFromThePlayer();
  }
  // Taken while both cars exist. Once a car is removed its reference tests false, whereas `stuck`
  // and `gone` may no longer be used.
  Ref<GameObject> stuckObj = &stuck.gameObject(), goneObj = &gone.gameObject();
  Run(9.0f);
  EXPECT_TRUE(goneObj) << "far and unseen at one check is not enough";
  Run(2.0f);
  EXPECT_FALSE(goneObj) << "removed at the second check in a row";
  Run(20.0f);
  // 31 s have passed in all, but the car first had to drive up to the lorry, so it has been stuck
  // for less than 30 s.
  EXPECT_TRUE(stuckObj) << "not yet 30 s stuck";
  Run(10.0f);
  EXPECT_FALSE(stuckObj) << "stuck more than 30 s in the player's view";
}
