/*
 * Assembles a box-shaped body with four child wheels and keeps references through which tests
 * drive it. The setters write directly to wheel fields and skip wheels that are gone. The static
 * rest functions derive the settled pose from the same constants the constructor applies, so
 * changing a constant moves both.
 */
#include "platform/physics/TestChassis.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"

namespace platform {

TestChassis::TestChassis(World& world, const Vec3& position, const Quat& rotation, const std::string& name) {
  GameObject* car = world.CreateObject(name);
  car->transform().SetPositionAndRotation(position, rotation);
  BoxCollider* box = car->AddComponent<BoxCollider>();
  box->size = kBoxSize;
  RigidBody* rb = car->AddComponent<RigidBody>();
  rb->SetMass(kMass);
  // An explicit centre replaces the automatic one computed from the colliders.
  rb->SetCenterOfMass(Vec3(0.0f, kCenterOfMassY, 0.0f));
  rb->drag = 0.0f;
  root_ = car;
  body_ = rb;

  const char* names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
  // Entries follow the Wheel enum, which wheel() and SetSteerAngle use as indices: negative x is
  // left, positive z is front.
  const float xs[4] = {-kHalfTrack, kHalfTrack, -kHalfTrack, kHalfTrack};
  const float zs[4] = {kHalfWheelbase, kHalfWheelbase, -kHalfWheelbase, -kHalfWheelbase};
  for (int i = 0; i < 4; ++i) {
    GameObject* go = world.CreateObject(names[i], &car->transform());
    // Relative to the car, so the wheels take on its starting position and rotation.
    go->transform().SetLocalPosition(Vec3(xs[i], kWheelTop, zs[i]));
    WheelCollider* w = go->AddComponent<WheelCollider>();
    w->radius = kWheelRadius;
    w->mass = kWheelMass;
    w->suspensionDistance = kTravel;
    w->suspensionSpring.spring = kSpring;
    w->suspensionSpring.damper = kDamper;
    w->suspensionSpring.targetPosition = kTargetPosition;
    wheels_[i] = w;
  }
}

GameObject* TestChassis::root() const { return root_.get(); }
RigidBody* TestChassis::body() const { return body_.get(); }
WheelCollider* TestChassis::wheel(int index) const { return index >= 0 && index < 4 ? wheels_[index].get() : nullptr; }

void TestChassis::SetMotorTorque(float torque) {
  for (auto& w : wheels_)
    if (w) w->motorTorque = torque;
}

void TestChassis::SetBrakeTorque(float torque) {
  for (auto& w : wheels_)
    if (w) w->brakeTorque = torque;
}

void TestChassis::SetSteerAngle(float degrees) {
  for (int i : {kFrontLeft, kFrontRight})
    if (WheelCollider* w = wheels_[i].get()) w->steerAngle = degrees;
}

void TestChassis::SetCastMode(WheelCollider::CastMode mode) {
  for (auto& w : wheels_)
    if (w) w->castMode = mode;
}

void TestChassis::SetFriction(const WheelFrictionCurve& forward, const WheelFrictionCurve& sideways) {
  for (auto& w : wheels_) {
    if (!w) continue;
    w->forwardFriction = forward;
    w->sidewaysFriction = sideways;
  }
}

float TestChassis::ForwardSpeed() const {
  const RigidBody* rb = body_.get();
  // The projection drops sideways and vertical motion, and is negative in reverse.
  return rb ? Dot(rb->velocity(), rb->rotation() * kForward) : 0.0f;
}

float TestChassis::RestCompression(float gravity) {
  // At 9.81 the preload point is 0.25 * 0.3 = 0.075 m and the load adds 3433.5 / 45000 = 0.0763 m,
  // about 0.151 m in all.
  return kTargetPosition * kTravel + kMass * gravity / 4.0f / kSpring;
}

// Adds the drop from root to top of travel, the extension left and the radius: 0.1 + (0.3 - 0.151)
// + 0.34 is about 0.589 m.
float TestChassis::RestHeight(float gravity) { return -kWheelTop + kTravel - RestCompression(gravity) + kWheelRadius; }

}  // namespace platform
