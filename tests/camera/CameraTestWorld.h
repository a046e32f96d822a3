#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "camera/MainCar_Camera.h"
#include "camera/MainCar_CinematicCamera.h"
#include "camera/MainCar_FixedCamera.h"
#include "platform/scene/Scene.h"
#include "vehicle/MainCarControllerVV3.h"
#include "vehicle/MainCar_Settings.h"

// A world with physics and fresh settings for the camera suites. Vehicles are still (a kinematic body
// whose controller is switched off), so a test sets speed, direction and pose itself and the rig sees
// exactly that. Frames are 1/60 s.
class CameraTestWorld : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;
  // Half-size of every test vehicle's box, metres.
  static constexpr float kHalfWidth = 1.0f;
  static constexpr float kHalfHeight = 0.75f;
  static constexpr float kHalfLength = 2.25f;

  struct VehicleOptions {
    bool hood = true;   // a MainCar_HoodCamera child 1 m up
    bool wheel = true;  // a MainCar_WheelCamera child 2 m to the right, 1.5 m ahead
    platform::Vec3 position{0.0f};
    platform::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  };

  void SetUp() override;
  void TearDown() override;

  MainCarControllerVV3& SpawnVehicle(const VehicleOptions& options);
  MainCarControllerVV3& SpawnVehicle() { return SpawnVehicle(VehicleOptions{}); }
  // Rig root "Rig" > "Pivot" > "Camera" (the render camera); `author` runs before it wakes.
  MainCar_Camera& SpawnRig(const std::function<void(MainCar_Camera&)>& author = {});
  MainCar_FixedCamera& SpawnFixedAnchor(const platform::Vec3& position);
  MainCar_CinematicCamera& SpawnCinematicAnchor(const platform::Vec3& position);
  // A static box collider.
  platform::GameObject& AddWall(const platform::Vec3& center, const platform::Vec3& size, int layer = 0);
  // A drawn unit cube scaled to `size` below `parent` (CameraTestMeshes.cpp).
  platform::GameObject& AddDrawnBox(platform::Transform& parent, const platform::Vec3& localPosition,
                                    const platform::Vec3& size);

  void Frames(int n) { world.RunFrames(n, kFrame); }
  void Seconds(float s) { world.RunFor(s, kFrame); }

  std::shared_ptr<MainCar_Settings> settings;
  std::unique_ptr<platform::World> worldOwner = std::make_unique<platform::World>();
  platform::World& world = *worldOwner;
};
