#pragma once

#include <memory>
#include <vector>

#include "platform/assets/AssetRef.h"
#include "platform/physics/WheelFrictionCurve.h"
#include "platform/physics/WheelHit.h"
#include "platform/scene/Scene.h"
#include "vehicle/MainCar_Core.h"
#include "vehicle/MainCar_GroundMaterials.h"

namespace platform {
class AudioClip;
class AudioSource;
class ParticleSystem;
class RigidBody;
class TerrainData;
class WheelCollider;
}  // namespace platform

class MainCarControllerVV3;
class MainCar_Settings;
class Main_SkidmarksManager;

// The game's wrapper of one physics wheel: decides the wheel's roles (driven, steered, braked,
// handbraked), reshapes its friction every physics step from the ground under it, the selected preset
// and the handbrake, passes the controller's torques on through traction control and ABS, steers with
// an Ackermann correction and moves the visible wheel model.
class Main_WheelCollider : public MainCar_Core {
 private:
  MainCar_Settings* MainCarSettingsInstance = nullptr;
  MainCar_GroundMaterials* MainCarGroundMaterialsInstance = nullptr;
  platform::Ref<platform::WheelCollider> _wheelCollider;

 public:
  platform::WheelHit wheelHit;  // last ground hit
  bool isGrounded = false;
  platform::Ref<MainCarControllerVV3> carController;
  platform::Ref<platform::RigidBody> rigid;
  std::vector<platform::Ref<Main_WheelCollider>> allWheelColliders;
  platform::Ref<platform::Transform> wheelModel;  // visible wheel; its pivot once started
  bool canPower = false;
  float powerMultiplier = 1.0f;
  bool canSteer = false;
  float steeringMultiplier = 1.0f;
  bool canBrake = false;
  float brakingMultiplier = 1.0f;
  bool canHandbrake = false;
  float handbrakeMultiplier = 1.0f;
  float camber = 0.0f;          // degrees, visual only
  float offset = 0.05f;         // sideways distance between the model's pivot and the wheel
  float wheelRPM2Speed = 0.0f;  // km/h, wheel surface speed
  platform::Ref<Main_SkidmarksManager> skidmarksManager;
  int lastSkidmark = -1;  // this wheel's previous mark section, -1 when the trail is broken
  float wheelSlipAmountForward = 0.0f;
  float wheelSlipAmountSideways = 0.0f;
  float totalSlip = 0.0f;  // smoothed combined slip
  platform::WheelFrictionCurve forwardFrictionCurve;
  platform::WheelFrictionCurve sidewaysFrictionCurve;
  platform::Ref<platform::AudioSource> audioSource;   // looping skid sound
  platform::AssetRef<platform::AudioClip> audioClip;  // skid sound of the current ground
  float audioVolume = 1.0f;
  int groundIndex = 0;                                                     // into the ground table's frictions
  std::vector<platform::Ref<platform::ParticleSystem>> allWheelParticles;  // one per ground entry
  bool emission = false;                                                   // scratch: the emission switch last written
  float tractionHelpedSidewaysStiffness = 1.0f;
  float minForwardStiffness = 0.75f;
  float maxForwardStiffness = 1.0f;
  float minSidewaysStiffness = 0.75f;
  float maxSidewaysStiffness = 1.0f;
  std::shared_ptr<platform::TerrainData> mTerrainData;
  int alphamapWidth = 0;
  int alphamapHeight = 0;
  std::vector<float> mSplatmapData;  // weights [row][column][layer], row-major
  float mNumTextures = 0.0f;
  float bumpForce = 0.0f;
  float oldForce = 0.0f;

  // ---- properties ----
  MainCar_Settings& MainCarSettings();
  // The ground table; nullptr when it cannot be loaded (the wheel then keeps its authored grip).
  MainCar_GroundMaterials* MainCarGroundMaterials();
  // The ground table's surface materials and their entries (the same table, by other names).
  MainCar_GroundMaterials* physicsMaterials() { return MainCarGroundMaterials(); }
  std::vector<MainCar_GroundMaterials::GroundMaterialFrictions>* physicsFrictions();
  // The physics wheel on the same object, found on first use.
  platform::WheelCollider* wheelCollider();
  const platform::WheelCollider* wheelCollider() const;

  // ---- operations ----
  // Traction control, speed limit and the 1 N·m dead band, then the physics wheel's motor torque.
  void ApplyMotorTorque(float torque);
  // ABS and the dead band, then the physics wheel's brake torque.
  void ApplyBrakeTorque(float torque);
  // Ackermann-corrected steering angle from the input (-1..1) and the vehicle's lock in degrees.
  void ApplySteering(float steerInput, float angle);
  // Friction-curve shape from the selected preset (stiffness is left to the ground table).
  void CheckBehavior();
  // A copy of `curve` with the four shape values replaced.
  static platform::WheelFrictionCurve SetFrictionCurves(const platform::WheelFrictionCurve& curve, float extremumSlip,
                                                        float extremumValue, float asymptoteSlip, float asymptoteValue);
  // Some wheel of the vehicle slides more than this wheel's ground allows.
  bool isSkidding() const;
  // No drive: the vehicle is above its top speed or its engine is off.
  bool OverTorque() const;
  // Index into the ground table of the ground under the wheel (0 when nothing matches).
  int GetGroundMaterialIndex() const;
  // Keeps the active terrain's texture-weight map for ground lookups.
  void GetTerrainData();
  // Column (x) and row (y) in the terrain's weight map for a world position.
  platform::Vec2 ConvertToSplatMapCoordinate(const platform::Vec3& position) const;

  // ---- per-step work, in the order FixedUpdate runs it (public so tools and tests can drive it) ----
  // Grip from the ground entry, the handbrake and the preset, written to the physics wheel.
  void Frictions();
  // Slip amounts, their smoothed total and the skid-mark trail.
  void SkidMarks();
  // Skid sound from the slip, and a bump sound on a sudden rise of the suspension force.
  void Audio();
  // Dust: only the current ground's emitter runs, and only while the wheel skids.
  void Particles();

  // ---- lifecycle ----
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  bool IsFrontLeft() const;
  bool IsFrontRight() const;
  bool IsRearLeft() const;
  bool IsRearRight() const;
  bool IsFront() const { return IsFrontLeft() || IsFrontRight(); }
  bool IsRear() const { return IsRearLeft() || IsRearRight(); }
  void WheelAlign();
  void Drift();
  void StabilityBraking();
  void MakeModelPivot();
  void CreateAudio();
  void CreateParticles();
  // Hooks of the skid marks; empty until the skid-mark renderer fills them.
  void FindSkidmarksManager();
  void AddSkidMark();
};
