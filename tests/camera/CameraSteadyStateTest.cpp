// The rig's frame and late steps and the anchors' steps must not allocate: this program counts every
// heap allocation made while they run, in each view, once the view has settled.

#include <gtest/gtest.h>

#include "CameraTestWorld.h"
#include "camera/MainCar_CinematicCamera.h"
#include "camera/MainCar_FixedCamera.h"
#include "platform/input/InputModule.h"
#include "tests/support/AllocationCounter.h"

namespace {

using namespace platform;
using Mode = MainCar_Camera::CameraMode;

using CameraSteadyState = CameraTestWorld;

TEST_F(CameraSteadyState, FrameAndLateStepsDoNotAllocateInAnyView) {
  settings->controllerType = MainCar_Settings::ControllerType::Keyboard;
  InputModule& input = world.Module<InputModule>();
  ASSERT_TRUE(input.LoadMap(CITYDRIVE_ASSETS_DIR "/Input/InputMap.json"));
  input.InjectAxisOverride("Mouse X", 0.0f);  // read every frame; held still so the wall stays behind the view
  MainCar_FixedCamera& fixed = SpawnFixedAnchor(Vec3(6, 1, 20));
  MainCar_CinematicCamera& cinematic = SpawnCinematicAnchor(Vec3(0, 1, 10));
  MainCarControllerVV3& car = SpawnVehicle();
  AddDrawnBox(car.transform(), Vec3(0), Vec3(2, 1.5f, 4.5f));
  AddWall(Vec3(0, 0, -4.0f), Vec3(20, 20, 0.5f));  // the chase view's wall avoidance hits it every step
  MainCar_Camera& rig = SpawnRig([](MainCar_Camera& r) { r.useTopCameraMode = true; });
  rig.SetTarget(&car.gameObject());
  car.speed = 40.0f;
  Seconds(3.5f);  // the auto focus has finished

  const Mode views[] = {Mode::TPS, Mode::FPS, Mode::WHEEL, Mode::FIXED, Mode::CINEMATIC, Mode::TOP};
  for (Mode view : views) {
    SCOPED_TRACE(static_cast<int>(view));
    rig.ChangeCamera(view);
    Frames(5);
    ASSERT_EQ(rig.cameraMode, view);
    long worst = 0;
    for (int i = 0; i < 50; ++i) {
      world.Frame(kFrame);
      allocation_counter::Begin();
      rig.Update();
      rig.LateUpdate();
      fixed.LateUpdate();
      cinematic.Update();
      worst = std::max(worst, allocation_counter::End());
    }
    EXPECT_EQ(worst, 0) << "allocations in one frame's camera steps";
    if (view == Mode::TPS) {
      EXPECT_NEAR(rig.transform().position().z, -3.75f + 0.2f, 0.05f) << "the line test met the wall in every step";
    }
  }
}

}  // namespace
