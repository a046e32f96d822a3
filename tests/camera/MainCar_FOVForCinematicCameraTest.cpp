/*
 * Follows an animated field of view along its whole path: the component's FOV goes to the anchor
 * above it, and from there to the rig while the cinematic view is on. The second test breaks the
 * first link by leaving out the anchor, which must give a warning and no crash.
 */
#include "CameraTestWorld.h"
#include "camera/MainCar_FOVForCinematicCamera.h"

using namespace platform;
using Mode = MainCar_Camera::CameraMode;

namespace {

using MainCarFOVForCinematicCamera = CameraTestWorld;

TEST_F(MainCarFOVForCinematicCamera, AnimatedFieldOfViewReachesTheRigThroughTheAnchor) {
  MainCarControllerVV3& car = SpawnVehicle();
  MainCar_CinematicCamera& anchor = SpawnCinematicAnchor(Vec3(0, 1, 10));
  GameObject* animated = world.CreateObject("Animated", &anchor.transform());
  world.CreateObject("Deeper", &animated->transform());
  // The anchor is looked up while the component is being added, since the next check runs before
  // any frame.
  auto* fov = animated->transform().GetChild(0)->gameObject().AddComponent<MainCar_FOVForCinematicCamera>();
  EXPECT_EQ(fov->cinematicCamera.get(), &anchor) << "found two levels up";

  MainCar_Camera& rig = SpawnRig();
  rig.SetTarget(&car.gameObject());
  rig.ChangeCamera(Mode::CINEMATIC);
  Frames(2);
  // 30 is what the component holds before the test writes to it.
  EXPECT_FLOAT_EQ(anchor.targetFOV, 30.0f);
  fov->FOV = 42.0f;
  Frames(1);
  EXPECT_FLOAT_EQ(anchor.targetFOV, 42.0f);
  EXPECT_FLOAT_EQ(rig.targetFieldOfView, 42.0f) << "the rig takes the anchor's field of view in the cinematic view";
}

TEST_F(MainCarFOVForCinematicCamera, WithoutAnAnchorAboveItWarnsAndDoesNothing) {
  // Opened before the component is added, because the warning comes during that call.
  LogCapture log;
  GameObject* loose = world.CreateObject("Loose");
  auto* fov = loose->AddComponent<MainCar_FOVForCinematicCamera>();
  EXPECT_FALSE(fov->cinematicCamera);
  EXPECT_TRUE(log.Contains("has no MainCar_CinematicCamera above it", LogLevel::Warning));
  Frames(1);
}

}  // namespace
