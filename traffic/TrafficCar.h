#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Object.h"
#include "platform/scene/Transform.h"

namespace platform {
class RigidBody;
class WheelCollider;
}  // namespace platform

namespace Bramlet {

class BramletWaypointsContainer;
class TrafficSystem;

/// Driving state of a traffic car.
enum class StatusCar : int32_t {
  transitingNormally = 0,
  waitingForAnotherVehicleToPass = 1,
  stoppedAtTrafficLights = 2,
  bloked = 3,
  Undefined = 4,
  crashed = 5,
};

/// Named wheel models; the last two exist only on six-wheel vehicles.
struct CarWheelsTransform {
  platform::Ref<platform::Transform> frontRight, frontLeft, backRight, backLeft, backRight2, backLeft2;
};

/// Tuning of a traffic car.
struct CarSetting {
  platform::Ref<platform::Transform> carSteer;  // steering-wheel model
  float springs = 25000.0f;                     // N/m, suspension spring of the physics wheels
  float dampers = 1500.0f;                      // N s/m, suspension damper
  float carPower = 120.0f;                      // full front-wheel drive torque is carPower x 30 (N m)
  float brakePower = 8.0f;                      // N m of brake torque per unit of brake demand
  float limitSpeed = 30.0f;                     // km/h
  float maxSteerAngle = 40.0f;                  // degrees at a target straight to the side
  float curveAdjustment = 0.0f;                 // m; the distance reference moves forward by half of it
};

/// Drives one traffic car along the lanes: steers to the next lane node, holds the speed limit,
/// brakes for what its short forward rays hit (cars, the player, the "Stop" volumes of red lights),
/// picks continuations at lane ends, books junction entries, blinks for turns and removes itself
/// when stuck or far from the player and unseen. Drives a rigid body on four physics wheels.
class TrafficCar : public platform::Component {
 public:
  StatusCar status = StatusCar::transitingNormally;
  platform::Ref<platform::GameObject> BreakLight;                 // shown while braking hard
  platform::Ref<platform::GameObject> LightLeft, LightRight;      // indicators
  bool lightDirection = false;                                    // both indicators present
  platform::Ref<platform::Transform> mRayC1, mRayC2;              // left and right ray origins at the front
  platform::Vec3 mRayCenter{0.0f};                                // unused at run time
  std::vector<platform::Ref<platform::Transform>> wheel;          // models: FR, FL, BR, BL
  std::vector<platform::Ref<platform::WheelCollider>> wCollider;  // physics wheels, same order
  int countWays = 0;                                              // nodes of the current road
  std::vector<platform::Ref<platform::Transform>> nodes;          // the current road's direct children
  int currentNode = 0;                                            // lane node being driven to
  float distanceToNode = 0.0f;                                    // m
  float steer = 0.0f;                                             // degrees
  float speed = 0.0f;                                             // km/h
  float brake = 0.0f;                                             // brake demand (x brakePower = N m)
  float motorTorque = 0.0f;                                       // N m, last drive torque on the front wheels
  platform::Vec3 steerCurAngle{0.0f};                             // rest angles of the steering-wheel model
  platform::Ref<platform::RigidBody> myRigidbody;
  platform::Vec3 relativeVector{0.0f};  // steering target, car space
  CarWheelsTransform wheelsTransforms;
  float timeStoped = 0.0f;                         // s, last time the car moved at 2 km/h or more
  platform::Ref<platform::Transform> myReference;  // steering reference, created at start
  float iRC = 0.0f;                                // step counter for the slow checks
  float brake2 = 0.0f;                             // brake demand from junction waits or a blocked road
  platform::Ref<platform::Transform> atualWay;     // current road's object
  int sideAtual = 0;                               // current lane side
  platform::Ref<BramletWaypointsContainer> atualWayScript;
  bool nodeSteerCarefully = false;   // the current turn crosses oncoming traffic
  bool nodeSteerCarefully2 = false;  // cleared at each lane entry
  platform::Ref<platform::Transform> myOldWay;
  int myOldSideAtual = 0;
  platform::Ref<BramletWaypointsContainer> myOldWayScript;
  platform::Vec3 _avanceNode{0.0f};  // junction point of a careful turn; zero means none
  float countTimeToSignal = 0.0f;    // indicator blink counter (steps)
  bool toSignal = false, toSignalLeft = false, toSignalRight = false;
  platform::Ref<platform::Transform> behind;  // what the forward rays last hit
  platform::Ref<platform::Transform> player;  // set by the traffic system
  platform::Ref<TrafficSystem> tSystem;
  float distanceToSelfDestroy = 0.0f;  // m; 200 when still 0 at activation
  CarSetting carSetting;
  platform::Vec3 shiftCentre{0.0f, -0.05f, 0.0f};  // centre of mass given to the body
  int countC = 0;                                  // consecutive far-and-unseen checks

  void Start() override;
  void FixedUpdate() override;

  void Init();
  void DefineNewPath();
  /// The 0.02 s drive step.
  void MoveCar();
  void VerificaPoints();
  /// Brake demand from the forward rays.
  float FixedRaycasts();
  /// Index of the continuation to take at the lane end.
  int TestWay();

  float GetSpeed() const { return speed; }
  platform::Transform* GetBehind() const { return behind.get(); }
  platform::Vec3 GetNodePosition() const;
  bool Get_avanceNode() const;
  platform::Vec3 GetNodeNextWay(int way, int node) const;
  bool CheckStoped(int way) const;
  float VerifyTraffic(int t, float mts) const;
  bool VerifyNodeSteerCarefully2(int t);
  /// Heading of target seen from origem, 0-360 degrees clockwise from straight ahead.
  static float GetAngulo(const platform::Transform& origem, const platform::Vec3& target);
  bool InTheFieldOfVision(const platform::Vec3& source, const platform::Transform& target) const;
  bool CheckBookAllPathOptions(BramletWaypointsContainer& wayScript, int side);
  bool BookAllPathOptions(BramletWaypointsContainer& wayScript, int side, bool book);

  void ActivateSelfDestructWhenAwayFromThePlayer();
  void SelfDestructWhenAwayFromThePlayer();
  void SelfDestructWhenAwayFromThePlayerInit();
  void Pause(const platform::Vec3& position) { (void)position; }

 private:
  float stepClock_ = 0.0f;  // s of physics time not yet turned into drive steps
  bool driving_ = false;    // Init has run
  bool removed_ = false;    // destruction requested
  void RemoveSelf();
  void Leave();
  /// Takes the lane end: picks a continuation and enters it.
  void EnterNextWay();
};

}  // namespace Bramlet
