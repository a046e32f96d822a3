#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/assets/AssetRef.h"
#include "platform/scene/Scene.h"
#include "vehicle/MainCar_Core.h"
#include "vehicle/MainCar_EngineCurve.h"
#include "vehicle/MainCar_Inputs.h"
#include "vehicle/MainCar_Settings.h"

namespace platform {
class RigidBody;
class AudioSource;
class AudioClip;
class MeshFilter;
class ParticleSystem;
}  // namespace platform

class Main_WheelCollider;
class MainCar_TruckTrailer;

// The drivable vehicle: one per vehicle root, beside its rigid body. Holds the whole vehicle state
// (conditioned inputs, engine, gearbox, fuel, heat, boost, assists, damage and sound data, light
// switches) and drives its wheels every physics step.
//
// Units: speeds in km/h, engine speed in rpm, torques in N·m, angles in degrees, times in seconds.
class MainCarControllerVV3 : public MainCar_Core {
 public:
  // One gear of the gear table.
  class Gear {
   public:
    float maxRatio = 0.0f;           // the gear's ratio
    int maxSpeed = 0;                // km/h, nominal top speed of the gear
    int targetSpeedForNextGear = 0;  // km/h, where the automatic gearbox leaves this gear upwards
    void SetGear(float ratio, int speed, int targetSpeed) {
      maxRatio = ratio;
      maxSpeed = speed;
      targetSpeedForNextGear = targetSpeed;
    }
  };
  // Physics sub-step counts of the vehicle's wheels below and above a body speed.
  struct ConfigureVehicleSubsteps {
    float speedThreshold = 10.0f;
    int stepsBelowThreshold = 5;
    int stepsAboveThreshold = 5;
  };
  enum class WheelType : int32_t { FWD = 0, RWD = 1, AWD = 2, BIASED = 3 };
  enum class SteeringWheelRotateAround : int32_t { XAxis = 0, YAxis = 1, ZAxis = 2 };
  enum class IndicatorsOn : int32_t { Off = 0, Right = 1, Left = 2, All = 3 };
  enum class AudioType : int32_t { OneSource = 0, TwoSource = 1, ThreeSource = 2, Off = 3 };
  // Undamaged vertex positions of one deformable mesh.
  struct originalMeshVerts {
    std::vector<platform::Vec3> meshVerts;
  };
  using onMainCarPlayerSpawned = void(MainCarControllerVV3*);
  using onMainCarPlayerDestroyed = void(MainCarControllerVV3*);
  using onMainCarPlayerCollision = void(MainCarControllerVV3*, const platform::Collision&);

  // ---- wiring and wheels ----
 private:
  MainCar_Settings* MainCarSettingsInstance = nullptr;

 public:
  bool canControl = true;
  bool isGrounded = false;
  platform::Ref<platform::Transform> FrontLeftWheelTransform;
  platform::Ref<platform::Transform> FrontRightWheelTransform;
  platform::Ref<platform::Transform> RearLeftWheelTransform;
  platform::Ref<platform::Transform> RearRightWheelTransform;
  std::vector<platform::Ref<platform::Transform>> ExtraRearWheelsTransform;
  platform::Ref<Main_WheelCollider> FrontLeftWheelCollider;
  platform::Ref<Main_WheelCollider> FrontRightWheelCollider;
  platform::Ref<Main_WheelCollider> RearLeftWheelCollider;
  platform::Ref<Main_WheelCollider> RearRightWheelCollider;
  std::vector<platform::Ref<Main_WheelCollider>> ExtraRearWheelsCollider;
  std::vector<platform::Ref<Main_WheelCollider>> allWheelColliders;
  bool overrideWheels = true;
  int poweredWheels = 0;
  bool applyEngineTorqueToExtraRearWheelColliders = true;
  ConfigureVehicleSubsteps configureVehicleSubsteps;
  platform::Ref<platform::Transform> SteeringWheel;
  platform::Quat orgSteeringWheelRot{1, 0, 0, 0};
  SteeringWheelRotateAround steeringWheelRotateAround = SteeringWheelRotateAround::XAxis;
  float steeringWheelAngleMultiplier = 11.0f;
  WheelType wheelTypeChoise = WheelType::RWD;
  bool externalController = false;
  platform::Ref<platform::RigidBody> rigid;
  platform::Ref<platform::Transform> COM;

  // ---- handling and engine ----
  float brakeTorque = 2000.0f;
  float steerAngle = 40.0f;
  float highspeedsteerAngle = 5.0f;
  float highspeedsteerAngleAtspeed = 200.0f;
  float antiRollFrontHorizontal = 1000.0f;
  float antiRollRearHorizontal = 1000.0f;
  float antiRollVertical = 0.0f;
  float downForce = 25.0f;
  bool useCounterSteering = true;
  float counterSteeringFactor = 0.5f;
  float speed = 0.0f;
  float maxspeed = 240.0f;
  float resetTime = 0.0f;
  float orgSteerAngle = 0.0f;
  MainCar_EngineCurve engineTorqueCurve;
  bool autoGenerateEngineRPMCurve = true;
  float maxEngineTorque = 250.0f;
  float maxEngineTorqueAtRPM = 5000.0f;
  float minEngineRPM = 1000.0f;
  float maxEngineRPM = 7000.0f;
  float engineRPM = 0.0f;
  float engineInertia = 0.15f;
  bool useRevLimiter = true;
  bool useExhaustFlame = true;
  bool engineRunning = false;
  float oldEngineTorque = 0.0f;
  float oldMaxTorqueAtRPM = 0.0f;
  float oldMinEngineRPM = 0.0f;
  float oldMaxEngineRPM = 0.0f;
  bool useFuelConsumption = false;
  float fuelTankCapacity = 62.0f;  // litres
  float fuelTank = 62.0f;
  float fuelConsumptionRate = 0.1f;
  bool useEngineHeat = false;
  float engineHeat = 15.0f;  // degrees, kept within [15, 120]
  float engineCoolingWaterThreshold = 60.0f;
  float engineHeatRate = 1.0f;
  float engineCoolRate = 1.0f;

  // ---- gearbox ----
  std::vector<Gear> gears;
  int totalGears = 6;
  int currentGear = 0;  // 0 is first gear and also the gear used in reverse
  bool NGear = false;   // neutral held
  float finalRatio = 3.23f;
  float gearShiftingDelay = 0.35f;
  float gearShiftingThreshold = 0.75f;
  float clutchInertia = 0.25f;
  float gearShiftUpRPM = 5750.0f;
  bool changingGear = false;
  int direction = 1;  // 1 forward, -1 reverse, 0 neutral
  bool canGoReverseNow = false;
  float launched = 0.0f;  // pull-away measure, 0..1
  bool semiAutomaticGear = false;

  // ---- sound ----
  AudioType audioType = AudioType::OneSource;
  bool autoCreateEngineOffSounds = true;
  platform::Ref<platform::AudioSource> engineStartSound;
  platform::Ref<platform::AudioSource> engineSoundHigh;
  platform::Ref<platform::AudioSource> engineSoundMed;
  platform::Ref<platform::AudioSource> engineSoundLow;
  platform::Ref<platform::AudioSource> engineSoundIdle;
  platform::Ref<platform::AudioSource> gearShiftingSound;
  platform::Ref<platform::AudioSource> engineSoundHighOff;
  platform::Ref<platform::AudioSource> engineSoundMedOff;
  platform::Ref<platform::AudioSource> engineSoundLowOff;
  platform::Ref<platform::AudioSource> crashSound;
  platform::Ref<platform::AudioSource> reversingSound;
  platform::Ref<platform::AudioSource> windSound;
  platform::Ref<platform::AudioSource> brakeSound;
  platform::Ref<platform::AudioSource> NOSSound;
  platform::Ref<platform::AudioSource> turboSound;
  platform::Ref<platform::AudioSource> blowSound;
  platform::AssetRef<platform::AudioClip> engineStartClip;
  platform::AssetRef<platform::AudioClip> engineClipHigh;
  platform::AssetRef<platform::AudioClip> engineClipMed;
  platform::AssetRef<platform::AudioClip> engineClipLow;
  platform::AssetRef<platform::AudioClip> engineClipIdle;
  platform::AssetRef<platform::AudioClip> engineClipHighOff;
  platform::AssetRef<platform::AudioClip> engineClipMedOff;
  platform::AssetRef<platform::AudioClip> engineClipLowOff;
  float minEngineSoundPitch = 0.75f;
  float maxEngineSoundPitch = 1.75f;
  float minEngineSoundVolume = 0.05f;
  float maxEngineSoundVolume = 0.85f;
  float idleEngineSoundVolume = 0.85f;

  // ---- inputs and switches ----
  MainCar_Inputs* inputs = nullptr;  // the record last fetched from the input layer
  float throttleInput = 0.0f;        // 0..1
  float brakeInput = 0.0f;           // 0..1
  float steerInput = 0.0f;           // -1 (left) .. 1 (right)
  float clutchInput = 0.0f;          // 0 engaged .. 1 disengaged
  float handbrakeInput = 0.0f;       // 0..1
  float boostInput = 0.0f;           // nitrous request 0..1
  float idleInput = 0.0f;            // how far below idle the engine runs, 0..1
  float fuelInput = 0.0f;            // 1 while the engine is switched on
  bool cutGas = false;               // rev limiter holds the throttle at 0
  bool permanentGas = false;         // throttle forced to 1
  bool lowBeamHeadLightsOn = false;
  bool highBeamHeadLightsOn = false;
  IndicatorsOn indicatorsOn = IndicatorsOn::Off;
  float indicatorTimer = 0.0f;  // seconds; the indicators blink on it

  // ---- damage ----
  bool useDamage = true;
  std::vector<originalMeshVerts> originalMeshData;
  std::vector<platform::Ref<platform::MeshFilter>> deformableMeshFilters;
  uint32_t damageFilter = 0xffffffffu;  // layer mask of objects that cause damage
  float randomizeVertices = 1.0f;
  float damageRadius = 0.5f;
  float minimumVertDistanceForDamagedMesh = 0.002f;
  bool repairNow = false;
  bool repaired = true;
  float maximumDamage = 0.5f;
  float minimumCollisionForce = 5.0f;
  float damageMultiplier = 1.0f;
  int maximumContactSparkle = 5;
  std::vector<platform::Ref<platform::ParticleSystem>> contactSparkeList;
  platform::Ref<platform::GameObject> allContactParticles;
  platform::Vec3 localVector{0};
  platform::Quat rot{1, 0, 0, 0};

  // ---- assists ----
  float oldRotation = 0.0f;
  platform::Ref<platform::Transform> velocityDirection;
  platform::Ref<platform::Transform> steeringDirection;
  float velocityAngle = 0.0f;
  float angle = 0.0f;
  float angularVelo = 0.0f;
  bool ABS = true;
  bool TCS = true;
  bool ESP = true;
  bool steeringHelper = true;
  bool tractionHelper = true;
  bool angularDragHelper = false;
  float ABSThreshold = 0.35f;
  float TCSStrength = 1.0f;
  float ESPThreshold = 0.5f;
  float ESPStrength = 0.25f;
  float steerHelperLinearVelStrength = 0.1f;
  float steerHelperAngularVelStrength = 0.1f;
  float tractionHelperStrength = 0.1f;
  float angularDragHelperStrength = 0.1f;
  bool ABSAct = false;
  bool TCSAct = false;
  bool ESPAct = false;
  float frontSlip = 0.0f;
  float rearSlip = 0.0f;
  bool underSteering = false;
  bool overSteering = false;
  bool driftingNow = false;
  float driftAngle = 0.0f;

  // ---- boost ----
  float turboBoost = 0.0f;          // turbo pressure, 0..30
  float NoS = 100.0f;               // nitrous left, 0..100
  float NoSConsumption = 25.0f;     // per second while boosting
  float NoSRegenerateTime = 10.0f;  // seconds since the last boost
  bool useNOS = false;
  bool useTurbo = false;

  // Raised at the end of a player vehicle's first enabled frame (not for externally controlled ones).
  static platform::Event<MainCarControllerVV3*> OnMainCarPlayerSpawned;
  // Raised when a vehicle is destroyed.
  static platform::Event<MainCarControllerVV3*> OnMainCarPlayerDestroyed;
  // Raised on hard collisions of the active player vehicle.
  static platform::Event<MainCarControllerVV3*, const platform::Collision&> OnMainCarPlayerCollision;

  platform::Ref<MainCar_TruckTrailer> attachedTrailer;  // set by the trailer when it couples

  // Hooks filled by the subsystems that sit above the vehicle library and so cannot be called from it
  // directly. Each is optional; an unset hook skips its step.
  // Uncouples vehicle.attachedTrailer (the trailer subsystem).
  static inline void (*detachTrailerHook)(MainCarControllerVV3& vehicle) = nullptr;
  // Re-parents a player camera rig found under the vehicle so it outlives the vehicle (the camera).
  static inline void (*detachCameraRigHook)(MainCarControllerVV3& vehicle) = nullptr;

  // ---- properties ----
  // The shared settings, fetched on first use (built-in defaults when the asset cannot be loaded).
  MainCar_Settings& MainCarSettings();
  bool runEngineAtAwake();
  // Externally controlled vehicles always reverse automatically and shift automatically.
  bool autoReverse();
  bool automaticGear();
  // Read-through views of the settings' shared clips and spark template.
  const std::vector<platform::AssetRef<platform::AudioClip>>& gearShiftingClips() {
    return MainCarSettings().gearShiftingClips;
  }
  const std::vector<platform::AssetRef<platform::AudioClip>>& crashClips() { return MainCarSettings().crashClips; }
  const platform::AssetRef<platform::AudioClip>& reversingClip() { return MainCarSettings().reversingClip; }
  const platform::AssetRef<platform::AudioClip>& windClip() { return MainCarSettings().windClip; }
  const platform::AssetRef<platform::AudioClip>& brakeClip() { return MainCarSettings().brakeClip; }
  const platform::AssetRef<platform::AudioClip>& NOSClip() { return MainCarSettings().NOSClip; }
  const platform::AssetRef<platform::AudioClip>& turboClip() { return MainCarSettings().turboClip; }
  const std::string& contactSparkle() { return MainCarSettings().contactParticles; }

  // ---- operations ----
  // Starts the engine-start routine when the engine is not running.
  void StartEngine();
  // instantStart: the engine runs at once; otherwise the start routine runs (1 s).
  void StartEngine(bool instantStart);
  void KillEngine();
  void KillOrStartEngine();
  void SetEngine(bool state);
  void SetCanControl(bool state) { canControl = state; }
  // Parked exhaust preview: control, forced throttle and a kinematic body all follow state.
  void PreviewSmokeParticle(bool state);
  void DetachTrailer();
  // Manual and dashboard shifting; gear -1 is reverse.
  void GearShiftUp();
  void GearShiftDown();
  void GearShiftTo(int gear);
  // Rebuilds the torque curve from maxEngineTorque, maxEngineTorqueAtRPM and maxEngineRPM.
  void CreateEngineCurve();
  // Rebuilds the gear table from totalGears, maxspeed and gearShiftingThreshold.
  void InitGears();
  // Applies the selected behaviour preset (on creation and whenever the selection changes).
  void CheckBehavior();
  // Damage repair step; a repair is requested by setting repairNow. Filled by the damage model.
  void Repair();

  // ---- per-step work, in the order FixedUpdate runs it (public so tools and tests can drive it) ----
  void Engine();
  void Wheels();
  void GearBox();
  void Clutch();
  void RevLimiter();
  void Turbo();
  void NOS();
  void Fuel();
  void EngineHeat();
  // ---- steering and driving assists (public so tools and tests can drive them) ----
  // Per frame: turns the steering-wheel model by the steering input times the lock and multiplier.
  void OtherVisuals();
  // Per step: couples the wheels' suspension travel across each axle and along each side.
  void AntiRollBars();
  // Per step: drift flag and drift angle from the rear-right wheel's sideways slip.
  void DriftVariables();
  // Per step: turns the velocity toward the heading and damps yaw; needs every wheel on the ground.
  void SteerHelper();
  // Per step: softens a front tyre's sideways grip while it is steered against the sideslip.
  void TractionHelper();
  // Per step: angular drag that grows with speed.
  void AngularDragHelper();
  // Per step: under- and over-steer detection from the axles' sideways slips (the argument is unused).
  void ESPCheck(float steering);
  // Per step: the selected preset's extra yaw torque from steering, throttle and direction.
  void PresetRelativeTorque();
  // ---- per-frame work, in the order Update runs it ----
  void Inputs();
  void AutomaticReverse();
  void ResetCar();
  // The ratio of currentGear, 0 when the table has no such gear.
  float CurrentGearRatio() const;
  // The stability control brakes this wheel itself this step (its axle is the one it acts on).
  bool StabilityBrakes(const Main_WheelCollider& wheel) const;

  // ---- lifecycle ----
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  void FixedUpdate() override;
  // Hard collisions: raises OnMainCarPlayerCollision for the active player vehicle (the camera shakes
  // on it), then dents, sparks and the crash sound (MainCar_Damage).
  void OnCollisionEnter(const platform::Collision& collision) override;

 private:
  // Reads the discrete commands (lights, engine, indicators, neutral, manual shifts) of the device family.
  void GetExternalInputs();
  // Timed gear change; gear -1 is reverse. Any other gear selects forward, unless keepDirection (the
  // automatic shifts) keeps a reverse engaged while the change ran.
  platform::Routine ChangeGear(int gear, bool keepDirection = false);
  platform::Routine StartEngineDelayed();
  platform::Routine AnnounceSpawn();
  // Sum of the physics rpm of the driven wheels.
  float PoweredWheelsRPM() const;
  // Plays one clip picked at random from `clips` on `source` (nothing for an empty list).
  static void PlayRandomClip(platform::AudioSource& source,
                             const std::vector<platform::AssetRef<platform::AudioClip>>& clips);

  // Steps of the vehicle audio (MainCar_VehicleAudio) and damage (MainCar_Damage).
  void CreateAudios();
  void EngineSounds();
  void Audio();
  void ReversingSound();
  void InitDamage();

  bool gearTableWarned_ = false;
};
