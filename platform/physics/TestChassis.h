#pragma once

#include <array>
#include <string>

#include "platform/core/Math.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Object.h"

namespace platform {

class GameObject;
class RigidBody;
class World;

/// A plain four-wheel car built in code, for tests and benchmarks: a 1 400 kg box body (1.8 x 0.5 x
/// 4.2 m, centre of mass 0.2 m below the box centre) on four WheelColliders of radius 0.34 m.
///
/// Suspension: 0.3 m of travel; spring 45 000 N/m relaxed a quarter of the way in (targetPosition
/// 0.25), damper 4 500 N s/m. A quarter of the weight (3 434 N) compresses the spring 7.6 cm past
/// that point, so the car rests with the wheels at mid travel (15 cm each way for bumps and droop);
/// that is a 1.8 Hz ride at 0.57 of critical damping. Friction curves are the wheel defaults.
class TestChassis {
 public:
  static constexpr float kMass = 1400.0f;            // kg
  static constexpr float kWheelRadius = 0.34f;       // m
  static constexpr float kWheelMass = 20.0f;         // kg
  static constexpr float kTravel = 0.3f;             // m
  static constexpr float kSpring = 45000.0f;         // N/m
  static constexpr float kDamper = 4500.0f;          // N s/m
  static constexpr float kTargetPosition = 0.25f;    // of kTravel
  static constexpr float kHalfTrack = 0.8f;          // m, wheel x from the centre line
  static constexpr float kHalfWheelbase = 1.35f;     // m, wheel z from the middle
  static constexpr float kWheelTop = -0.1f;          // m, top of wheel travel below the root
  static constexpr float kCenterOfMassY = -0.2f;     // m, below the root
  static constexpr Vec3 kBoxSize{1.8f, 0.5f, 4.2f};  // m

  enum Wheel { kFrontLeft = 0, kFrontRight = 1, kRearLeft = 2, kRearRight = 3 };

  /// Builds the car in `world` with its root at `position`, facing `rotation` * +z.
  TestChassis(World& world, const Vec3& position, const Quat& rotation = IdentityQuat(),
              const std::string& name = "TestChassis");

  GameObject* root() const;
  RigidBody* body() const;
  /// One wheel by Wheel index 0-3 (nullptr for another index or once destroyed).
  WheelCollider* wheel(int index) const;

  /// Motor torque on every wheel, N m.
  void SetMotorTorque(float torque);
  /// Brake torque on every wheel, N m.
  void SetBrakeTorque(float torque);
  /// Steer angle of the two front wheels, degrees (+ right).
  void SetSteerAngle(float degrees);
  /// Ground cast of every wheel.
  void SetCastMode(WheelCollider::CastMode mode);
  /// Same friction curves on every wheel.
  void SetFriction(const WheelFrictionCurve& forward, const WheelFrictionCurve& sideways);

  /// Body velocity along its own forward axis, m/s.
  float ForwardSpeed() const;

  /// Suspension compression at rest on flat ground under `gravity` (m/s^2): target + quarter weight / spring.
  static float RestCompression(float gravity = 9.81f);
  /// Height of the root above flat ground at rest, m.
  static float RestHeight(float gravity = 9.81f);

 private:
  Ref<GameObject> root_;
  Ref<RigidBody> body_;
  std::array<Ref<WheelCollider>, 4> wheels_;
};

}  // namespace platform
