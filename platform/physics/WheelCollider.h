#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/PhysicsStepListener.h"
#include "platform/physics/WheelFrictionCurve.h"
#include "platform/physics/WheelHit.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace platform {

class Collider;
class PhysicsWorld;
class RigidBody;

/// A suspension wheel: a ground cast, a spring-damper and a tyre with its own spin, on a child object
/// of a RigidBody's object. It runs inside each physics tick (a PhysicsStepListener, registered while
/// enabled) and pushes the body with the suspension and tyre forces; it has no collision shape.
///
/// Geometry: `center` (in the wheel object's frame) is the wheel centre at full compression, the top
/// of travel. The cast starts there and runs along the body's down axis for suspensionDistance +
/// radius, so the wheel centre can hang up to suspensionDistance below `center`.
///
/// Suspension, with x the compression (0 fully extended, suspensionDistance fully compressed):
///   force = spring * (x - targetPosition * suspensionDistance) + damper * dx/dt, never below 0.
/// targetPosition is where along the travel the spring is relaxed (0 = full extension, an ordinary
/// spring); the car rests load / spring beyond it. dx/dt is the change of compression since the last
/// tick on the same ground (so bumps and ramps are damped), the body's own approach speed on the first
/// tick of a contact. Bump stop: over the last fifth of the travel (at least 2 cm) a progressive, fully
/// damping stop removes a growing share of the contact point's approach (all of it at full travel,
/// judged where the tick would end); there the wheel is a solid strut and the body lands on it, an
/// overlap past full travel being pushed out over a few ticks. The stops of a body's wheels are solved
/// together as sequential impulses; the tyre grips with the stop's load (up to two corner weights).
/// The suspension force acts along the contact normal (never along the ground: only the tyre pushes
/// there), the tyre forces in the ground plane, all at the contact point raised by forceAppPointDistance
/// along the body's up axis; a dynamic body under the wheel gets the opposite force.
///
/// Tyre and spin: see TyreModel.h. Each tick is split into sub-steps (ConfigureVehicleSubsteps) that
/// re-run tyre and spin against the tick's single ground cast; the suspension force depends only on
/// that cast and the compression rate, so it is the same in every sub-step. The averaged forces are
/// applied. Along the rolling direction a braked wheel holds the body's pull shared among the body's
/// braked wheels only (free-rolling wheels pass theirs on). While static grip holds the wheel, its
/// contact point is remembered and gently pulled back to, so a parked car does not creep by rounding
/// over minutes. On a kinematic body the wheel casts, reports and rolls with the ground but pushes
/// nothing. A body put to sleep stays asleep until a motor torque is applied.
///
/// The sprung mass is the body's mass shared among its wheels so that the shares balance about the
/// centre of mass; it is recomputed when a wheel is enabled or disabled, or the mass, the centre of
/// mass, `center` or the wheel object's local position changes.
class WheelCollider final : public Component, public PhysicsStepListener {
 public:
  /// How the wheel finds the ground.
  enum class CastMode {
    Ray,     // the wheel's centre line only (cheapest; a tyre can dip into kerb edges and ramp feet)
    Sphere,  // a sphere of the wheel radius swept down (rides up kerbs and stays out of slopes)
  };

  /// Suspension spring and damper.
  struct Spring {
    float spring = 35000.0f;      // N/m
    float damper = 4500.0f;       // N s/m
    float targetPosition = 0.5f;  // 0..1 of suspensionDistance where the spring is relaxed (0 = full extension)
  };

  WheelCollider() = default;
  WheelCollider(const WheelCollider& other) = default;
  ~WheelCollider() override;

  // ---- settings ----
  float radius = 0.5f;              // m, > 0
  float mass = 20.0f;               // kg, > 0; spin inertia is 1/2 mass radius^2
  float suspensionDistance = 0.3f;  // m of travel, >= 0
  Spring suspensionSpring;
  float forceAppPointDistance = 0.0f;                                  // m above the contact point where the forces act
  float wheelDampingRate = 0.25f;                                      // N m s: spin damping torque per rad/s, >= 0
  WheelFrictionCurve forwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};    // grip against forward slip
  WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};  // grip against slip angle (radians)
  Vec3 center{0.0f};  // m, wheel centre at full compression in the object's frame
  CastMode castMode = CastMode::Ray;

  // ---- inputs, read every tick ----
  float motorTorque = 0.0f;  // N m on the axle, + drives forward
  float brakeTorque = 0.0f;  // N m, >= 0; holds the wheel still up to this torque
  float steerAngle = 0.0f;   // degrees about the body's up axis, + turns right

  /// Sub-steps per tick for the whole vehicle (every wheel on this wheel's body): stepsBelowThreshold
  /// while the body moves slower than speedThreshold (m/s), stepsAboveThreshold otherwise. Counts
  /// must be 1 or more and the threshold finite and >= 0; bad values are refused with an error.
  void ConfigureVehicleSubsteps(float speedThreshold, int stepsBelowThreshold, int stepsAboveThreshold);
  /// The sub-step setting this wheel runs with.
  float substepSpeedThreshold() const { return rt_.substepThreshold; }
  int substepsBelowThreshold() const { return rt_.stepsBelow; }
  int substepsAboveThreshold() const { return rt_.stepsAbove; }

  // ---- readings, from the last tick ----
  /// Wheel spin in revolutions per minute, + rolling forward.
  float rpm() const;
  /// Wheel spin in rad/s, + rolling forward.
  float angularVelocity() const { return rt_.omega; }
  /// True when the last tick's cast found ground within reach.
  bool isGrounded() const { return rt_.grounded; }
  /// Fills `hit` and returns true when grounded; otherwise returns false and leaves `hit` empty.
  bool GetGroundHit(WheelHit& hit) const;
  /// Where the visible wheel goes: its centre, and the body's rotation turned by steer and spin.
  void GetWorldPose(Vec3& position, Quat& rotation) const;
  /// Compression of the suspension, m: 0 fully extended, suspensionDistance fully compressed (the hard
  /// limit lets it pass that only by the little the last tick's forces carried it on).
  float compression() const { return rt_.compression; }
  /// Share of the body's mass this wheel carries at rest, kg (from the wheel layout and centre of mass).
  float sprungMass() const { return rt_.sprungMass; }
  /// The body this wheel pushes, or nullptr when there is none.
  RigidBody* attachedRigidbody() const;

  /// Finds the body and registers with the physics world.
  void OnEnable() override;
  /// Complains once when there is still no body.
  void Start() override;
  /// Unregisters; the wheel reads as not grounded.
  void OnDisable() override;
  /// The wheel's work inside one physics tick of dt seconds.
  void OnPhysicsSubstep(float dt) override;

 private:
  // The settings a tick runs with: the fields above when they are valid, else the last valid ones.
  struct Settings {
    float radius = 0.5f;
    float mass = 20.0f;
    float suspensionDistance = 0.3f;
    Spring spring;
    float forceAppPointDistance = 0.0f;
    float dampingRate = 0.25f;
    WheelFrictionCurve forward;
    WheelFrictionCurve sideways;
    Vec3 center{0.0f};
  };

  // Per-instance run-time state; a copy (Instantiate) starts afresh.
  struct Runtime {
    Runtime() = default;
    Runtime(const Runtime&) {}
    Runtime& operator=(const Runtime&) { return *this; }

    PhysicsWorld* physics = nullptr;
    Ref<RigidBody> body;
    bool registered = false;
    bool haveSettings = false;
    bool reportedSettings = false;  // an invalid-settings error was logged and not yet cleared
    bool reportedInputs = false;
    bool reportedNoBody = false;
    Settings active;

    // Vehicle sub-stepping (shared by the body's wheels through ConfigureVehicleSubsteps).
    float substepThreshold = 5.0f;
    int stepsBelow = 3;
    int stepsAbove = 1;
    bool substepsConfigured = false;

    // Sprung mass and what it was computed from.
    bool sprungDirty = true;
    float sprungMass = 0.0f;
    int vehicleWheels = 1;  // wheels on the body when the shares were computed
    float sprungForMass = -1.0f;
    Vec3 sprungForCom{0.0f};
    Vec3 sprungForCenter{0.0f};
    Vec3 sprungForPlace{0.0f};  // the wheel object's local position

    // Last tick.
    bool grounded = false;
    float omega = 0.0f;
    float spinAngle = 0.0f;  // degrees about the axle, for the pose
    float compression = 0.0f;
    float lastCompression = 0.0f;
    const Collider* lastGround = nullptr;
    WheelHit hit;
    Ref<Collider> ground;

    // The body's wheels (this one among them), from the last sprung-mass computation.
    std::vector<WheelCollider*> siblings;
    // This wheel's bump-stop contact, valid in the tick numbered bumpTick: where, along which normal,
    // the contact-point speed along it the stop aims for, the mass one impulse there meets, and the
    // impulse applied so far this tick.
    uint64_t bumpTick = 0;
    Vec3 bumpPoint{0.0f};
    Vec3 bumpNormal{0.0f};
    Vec3 bumpGroundVelocity{0.0f};
    float bumpTarget = 0.0f;
    float bumpMass = 0.0f;
    float bumpImpulse = 0.0f;

    // Static-grip anchor (world point on static ground) and which directions it holds.
    bool anchorForward = false;
    bool anchorSideways = false;
    Vec3 anchor{0.0f};
  };

  bool RefreshSettings();
  float SanitisedInput(float value);
  void Register();
  void Unregister();
  void ResolveBody();
  // Takes the sub-step setting of an already configured wheel of the same body, when this has none.
  void AdoptVehicleSubsteps();
  void MarkVehicleDirty();
  static void ComputeSprungMasses(RigidBody& body);
  // Sequential impulses over the bump-stop contacts of the body's wheels cast this tick.
  void SolveBumpStops(RigidBody& body, uint64_t tick);
  void Airborne(float dt, float motor, float brake);

  Runtime rt_;
};

}  // namespace platform
