/*
 * Checks that the hood camera switches its body's interpolation off for one physics step and then
 * on again. The first test runs the helper shared with the wheel camera; the second reaches the
 * same effect through the rig, by entering the hood view.
 */
#include "CameraTestWorld.h"
#include "FixShakeCases.h"
#include "camera/MainCar_HoodCamera.h"

using namespace platform;

namespace {

TEST(MainCarHoodCamera, FixShakeClearsInterpolationForOnePhysicsStep) {
  ExpectFixShakeTogglesInterpolation<MainCar_HoodCamera>();
}

using MainCarHoodCameraInRig = CameraTestWorld;

TEST_F(MainCarHoodCameraInRig, EnteringTheHoodViewFixesTheShake) {
  MainCarControllerVV3& car = SpawnVehicle();
  auto* hood = car.GetComponentInChildren<MainCar_HoodCamera>();
  RigidBody* body = hood->gameObject().AddComponent<RigidBody>();
  // Kinematic, so gravity does not pull the hood object away from the car.
  body->SetKinematic(true);
  body->interpolate = true;
  MainCar_Camera& rig = SpawnRig();
  rig.SetTarget(&car.gameObject());
  world.RunFrames(1, 0.02f);
  // Called without a mode, this steps on from the starting view, and the next one is the hood.
  rig.ChangeCamera();
  world.RunFrames(1, 0.02f);  // the late step anchors the rig on the hood and starts the fix
  ASSERT_EQ(rig.transform().parent(), &hood->transform());
  world.RunFrames(1, 0.02f);
  EXPECT_FALSE(body->interpolate);
  world.RunFrames(1, 0.02f);
  EXPECT_TRUE(body->interpolate);
}

}  // namespace
