#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Scene.h"
#include "vehicle/MainCarControllerVV3.h"
#include "vehicle/MainCar_GroundMaterials.h"
#include "vehicle/MainCar_Settings.h"
#include "vehicle/Main_WheelCollider.h"

namespace platform {
class Collider;
}

// A four-wheel vehicle built in code the way a template would be: a 1 400 kg box body on four physics
// wheels, each with its Main_WheelCollider and a wheel model, and the controller wired to all of them.
class VehicleTestRig {
 public:
  enum Wheel { kFrontLeft = 0, kFrontRight = 1, kRearLeft = 2, kRearRight = 3 };
  static constexpr float kMass = 1400.0f;
  static constexpr float kHalfTrack = 0.8f;
  static constexpr float kHalfWheelbase = 1.35f;
  static constexpr float kWheelRadius = 0.34f;

  // `author` sets controller values before the vehicle wakes, as a template's stored values would.
  VehicleTestRig(platform::World& world, const platform::Vec3& position,
                 const platform::Quat& rotation = platform::IdentityQuat(),
                 const std::function<void(MainCarControllerVV3&)>& author = {});

  MainCarControllerVV3& car() const { return *car_; }
  platform::RigidBody& body() const { return *body_; }
  platform::GameObject& root() const { return *root_; }
  Main_WheelCollider& wheel(int i) const { return *wheels_[static_cast<size_t>(i)]; }
  platform::WheelCollider& physicsWheel(int i) const { return *physicsWheels_[static_cast<size_t>(i)]; }
  // Forward velocity along the body's own axis, m/s.
  float ForwardVelocity() const;

  // Height of the root above flat ground when the suspension has settled, m.
  static float RestHeight();

 private:
  platform::Ref<platform::GameObject> root_;
  platform::Ref<MainCarControllerVV3> car_;
  platform::Ref<platform::RigidBody> body_;
  std::array<platform::Ref<Main_WheelCollider>, 4> wheels_;
  std::array<platform::Ref<platform::WheelCollider>, 4> physicsWheels_;
};

// A world with physics, a flat asphalt ground and fresh settings and ground-table instances (no preset
// selected, so vehicles keep their authored handling). Shared state is put back after each test.
class VehicleWorld : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A static box whose top face is at `topY`, covering x/z within `halfSize` of `center`.
  platform::Collider* MakeGround(std::shared_ptr<platform::PhysicMaterial> material, const platform::Vec3& center,
                                 float halfSize, float topY = 0.0f);
  // A vehicle standing on the ground at the origin, facing +z.
  VehicleTestRig& SpawnVehicle(const std::function<void(MainCarControllerVV3&)>& author = {},
                               const platform::Vec3& position = platform::Vec3(0),
                               const platform::Quat& rotation = platform::IdentityQuat());
  // Runs frames of one physics step each.
  void Run(float seconds) { world.RunFor(seconds, 0.02f); }

  std::shared_ptr<MainCar_Settings> settings;
  std::shared_ptr<MainCar_GroundMaterials> grounds;
  std::shared_ptr<platform::PhysicMaterial> asphalt;
  std::unique_ptr<platform::World> worldOwner = std::make_unique<platform::World>();
  platform::World& world = *worldOwner;
  std::vector<std::unique_ptr<VehicleTestRig>> rigs;
};
