/*
 * Pins where a cinematic anchor puts itself once a rig follows a vehicle, and that it stays where
 * it was spawned while the rig has no target. The anchor is never handed the vehicle directly: the
 * tests give it to the rig, step the world and read the anchor's transform. A separate test covers
 * the pivot object, which is made as a child of the anchor unless one is assigned.
 */
#include "CameraTestWorld.h"

using namespace platform;

namespace {

using MainCarCinematicCamera = CameraTestWorld;

TEST_F(MainCarCinematicCamera, MakesItsPivotUnlessOneIsSet) {
  MainCar_CinematicCamera& made = SpawnCinematicAnchor(Vec3(0));
  GameObject* authored = world.CreateObject("Authored");
  MainCar_CinematicCamera& given = SpawnCinematicAnchor(Vec3(5, 0, 0));
  given.pivot = authored;
  Frames(1);
  ASSERT_TRUE(made.pivot);
  EXPECT_EQ(made.pivot->name, "Pivot");
  EXPECT_EQ(made.pivot->transform().parent(), &made.transform());
  EXPECT_EQ(made.pivot->transform().localPosition(), Vec3(0));
  EXPECT_EQ(given.pivot.get(), authored);
}

TEST_F(MainCarCinematicCamera, RunsTenMetresAheadLookingBackKeepingItsOwnPitch) {
  VehicleOptions o;
  o.position = Vec3(3, 0, -4);
  o.rotation = AngleAxis(30.0f, kUp);
  MainCarControllerVV3& car = SpawnVehicle(o);
  MainCar_CinematicCamera& anchor = SpawnCinematicAnchor(Vec3(0, 2, 0));
  anchor.transform().SetRotation(Euler(10, 0, 0));
  MainCar_Camera& rig = SpawnRig();
  rig.SetTarget(&car.gameObject());
  Seconds(4.0f);

  const Vec3 ahead = car.transform().forward();
  const Vec3 toAnchor = anchor.transform().position() - car.transform().position();
  EXPECT_NEAR(Magnitude(toAnchor), 10.0f, 1e-3f);
  // An anchor raised by the 10 degree pitch gives cos 10 = 0.985, so the 0.97 bound admits that
  // but no anchor more than about 14 degrees off the heading.
  EXPECT_GT(Dot(Normalized(toAnchor), ahead), 0.97f)
      << "in front of the vehicle (pitched 10 degrees, so a little above)";
  const Vec3 e = anchor.transform().eulerAngles();
  EXPECT_NEAR(e.x, 10.0f, 0.1f) << "own pitch kept";
  // The sum is 210, so the check relies on the yaw being reported as 210 and not as the equal
  // angle -150.
  EXPECT_NEAR(e.y, 30.0f + 180.0f, 0.1f) << "the vehicle's heading turned round";
  EXPECT_EQ(anchor.targetPosition, anchor.transform().position());
}

TEST_F(MainCarCinematicCamera, StaysPutWithoutAFollowedVehicle) {
  MainCar_CinematicCamera& anchor = SpawnCinematicAnchor(Vec3(1, 2, 3));
  SpawnRig();
  Seconds(0.5f);
  EXPECT_EQ(anchor.transform().position(), Vec3(1, 2, 3));
}

}  // namespace
