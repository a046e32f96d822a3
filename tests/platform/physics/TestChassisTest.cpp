/*
 * Checks the car that TestChassis builds for other physics tests: its wheel layout and mass
 * shares, the height it settles at, and the helpers that set values on its wheels. The expected
 * numbers come from the chassis's own constants and rest functions, so they follow when its
 * geometry changes. The world has to run before sprung mass, compression or ground contact are
 * read, while wheel settings can be read back at once.
 */
#include <gtest/gtest.h>

#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/TestChassis.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics/WheelHit.h"
#include "platform/scene/Scene.h"

namespace platform {
namespace {

class TestChassisFixture : public ::testing::Test {
 protected:
  // The top of the slab is at y = 0, so the root's height can be compared with RestHeight()
  // directly.
  void Ground() {
    GameObject* g = world.CreateObject("Ground");
    g->transform().SetPosition(Vec3(0.0f, -0.5f, 0.0f));
    g->AddComponent<BoxCollider>()->size = Vec3(200.0f, 1.0f, 200.0f);
  }

  World world;
  PhysicsWorld& physics = world.Module<PhysicsWorld>();  // created first, so it steps before anything else
};

TEST_F(TestChassisFixture, BuildsFourWheelsAtTheCornersSharingTheMassEqually) {
  TestChassis car(world, Vec3(0.0f, 5.0f, 0.0f));
  ASSERT_NE(car.body(), nullptr);
  EXPECT_FLOAT_EQ(car.body()->mass(), TestChassis::kMass);
  EXPECT_LT(car.body()->centerOfMass().y, 0.0f) << "centre of mass sits low";
  // Sprung mass is read after one frame. There is no ground in this test, so the shares cannot
  // come from contact loads.
  world.RunFrames(1, Time::fixedDeltaTime());
  float total = 0.0f;
  for (int i = 0; i < 4; ++i) {
    WheelCollider* w = car.wheel(i);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->attachedRigidbody(), car.body());
    EXPECT_FLOAT_EQ(w->radius, TestChassis::kWheelRadius);
    EXPECT_NEAR(w->sprungMass(), TestChassis::kMass / 4.0f, 1e-2f) << "wheel " << i;
    total += w->sprungMass();
  }
  EXPECT_NEAR(total, TestChassis::kMass, 1e-2f);
  // An index past the last wheel gives null.
  EXPECT_EQ(car.wheel(4), nullptr);
  // Wheel order: front left, front right, rear left, rear right.
  const Vec3 fl = car.wheel(TestChassis::kFrontLeft)->transform().localPosition();
  const Vec3 rr = car.wheel(TestChassis::kRearRight)->transform().localPosition();
  EXPECT_LT(fl.x, 0.0f);
  EXPECT_GT(fl.z, 0.0f);
  EXPECT_GT(rr.x, 0.0f);
  EXPECT_LT(rr.z, 0.0f);
}

TEST_F(TestChassisFixture, RestsWhereItsDocumentedGeometrySaysWithTravelBothWays) {
  Ground();
  // Starts 5 cm above its rest height, so it has to drop and settle there by itself.
  TestChassis car(world, Vec3(0.0f, TestChassis::RestHeight() + 0.05f, 0.0f));
  world.RunFor(4.0f, Time::fixedDeltaTime());
  EXPECT_NEAR(car.root()->transform().position().y, TestChassis::RestHeight(), 0.005f);
  const float rest = TestChassis::RestCompression();
  // The springs should rest near the middle of their travel, between 35 % and 65 %, so that a
  // wheel can move both ways before it runs out.
  EXPECT_GT(rest, 0.35f * TestChassis::kTravel) << "room to droop";
  EXPECT_LT(rest, 0.65f * TestChassis::kTravel) << "room for bumps";
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(car.wheel(i)->isGrounded());
    EXPECT_NEAR(car.wheel(i)->compression(), rest, 0.005f) << "wheel " << i;
  }
}

TEST_F(TestChassisFixture, HelpersDriveEveryWheelAndSteerOnlyTheFront) {
  TestChassis car(world, Vec3(0.0f, 5.0f, 0.0f));
  car.SetMotorTorque(120.0f);
  car.SetBrakeTorque(30.0f);
  car.SetSteerAngle(12.0f);
  car.SetCastMode(WheelCollider::CastMode::Sphere);
  for (int i = 0; i < 4; ++i) {
    // Exact comparison is fine here: the helper passes the value on without computing with it.
    EXPECT_EQ(car.wheel(i)->motorTorque, 120.0f);
    EXPECT_EQ(car.wheel(i)->brakeTorque, 30.0f);
    EXPECT_EQ(car.wheel(i)->castMode, WheelCollider::CastMode::Sphere);
    const bool front = i == TestChassis::kFrontLeft || i == TestChassis::kFrontRight;
    // The rear wheels must still read 0, not just something other than 12.
    EXPECT_EQ(car.wheel(i)->steerAngle, front ? 12.0f : 0.0f) << "wheel " << i;
  }
}

}  // namespace
}  // namespace platform
