#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/AssetRef.h"
#include "platform/core/Event.h"
#include "platform/input/KeyCode.h"
#include "vehicle/BehaviorType.h"

namespace platform {
class AudioClip;
class AudioMixerGroup;
}  // namespace platform

template <class T>
class MainCar_SharedAsset;

// The global settings asset every vehicle part reads: physics step, controller family, key and axis
// names, behaviour presets, shared clips and templates. Loaded once by resource path and shared by
// reference, so a change at run time is seen by every reader at once.
class MainCar_Settings {
 public:
  enum class ControllerType : int32_t {
    Keyboard = 0,
    Mobile = 1,
    XBox360One = 2,
    LogitechSteeringWheel = 3,
    Custom = 4
  };
  enum class Units : int32_t { KMH = 0, MPH = 1 };
  enum class UIType : int32_t { UI = 0, NGUI = 1, None = 2 };
  enum class MobileController : int32_t { TouchScreen = 0, Gyro = 1, SteeringWheel = 2, Joystick = 3 };

  static constexpr const char* kResourcePath = "MainCar Assets/MainCar_Settings";

  // The shared asset, loaded on first call and cached; nullptr when it cannot be loaded (tried again
  // after Resources::SetRoot).
  static MainCar_Settings* Instance();
  // Replaces the cached asset (tests and tools); nullptr forgets it so the next Instance() loads again.
  static void SetInstance(std::shared_ptr<MainCar_Settings> settings);
  // A settings object with the built-in defaults, for readers when the asset cannot be loaded.
  static MainCar_Settings& Fallback();

  // Raised after the selected behaviour preset changed; vehicles and wheels re-apply it.
  static platform::Event<> OnBehaviorChanged;

  // Stores the index as controllerSelectedIndex and, for 0 to 4, sets controllerType to the type of
  // that value; any other index leaves the type as it is. The one copy behind every SetController.
  void SelectController(int controllerIndex);

  int controllerSelectedIndex = 0;
  int behaviorSelectedIndex = 0;
  bool overrideBehavior = true;
  bool overrideFPS = true;
  bool overrideFixedTimeStep = true;
  float fixedTimeStep = 0.02f;      // seconds
  float maxAngularVelocity = 6.0f;  // rad/s
  int maxFPS = 60;
  bool useFixedWheelColliders = true;
  bool lockAndUnlockCursor = true;
  ControllerType controllerType = ControllerType::Keyboard;
  std::vector<BehaviorType> behaviorTypes;

  std::string verticalInput = "Vertical";
  std::string horizontalInput = "Horizontal";
  std::string mouseXInput = "Mouse X";
  std::string mouseYInput = "Mouse Y";
  platform::KeyCode handbrakeKB = platform::KeyCode::Space;
  platform::KeyCode startEngineKB = platform::KeyCode::I;
  platform::KeyCode lowBeamHeadlightsKB = platform::KeyCode::L;
  platform::KeyCode highBeamHeadlightsKB = platform::KeyCode::K;
  platform::KeyCode rightIndicatorKB = platform::KeyCode::E;
  platform::KeyCode leftIndicatorKB = platform::KeyCode::Q;
  platform::KeyCode hazardIndicatorKB = platform::KeyCode::Z;
  platform::KeyCode shiftGearUp = platform::KeyCode::LeftShift;
  platform::KeyCode shiftGearDown = platform::KeyCode::LeftControl;
  platform::KeyCode NGear = platform::KeyCode::N;
  platform::KeyCode boostKB = platform::KeyCode::F;
  platform::KeyCode slowMotionKB = platform::KeyCode::G;
  platform::KeyCode changeCameraKB = platform::KeyCode::C;
  platform::KeyCode recordKB = platform::KeyCode::R;
  platform::KeyCode playbackKB = platform::KeyCode::P;
  platform::KeyCode lookBackKB = platform::KeyCode::B;
  platform::KeyCode trailerAttachDetach = platform::KeyCode::T;

  std::string Xbox_verticalInput = "Xbox_Vertical";
  std::string Xbox_horizontalInput = "Xbox_Horizontal";
  std::string Xbox_triggerLeftInput = "Xbox_TriggerLeft";
  std::string Xbox_triggerRightInput = "Xbox_TriggerRight";
  std::string Xbox_mouseXInput = "Xbox_MouseX";
  std::string Xbox_mouseYInput = "Xbox_MouseY";
  std::string Xbox_handbrakeKB = "Xbox_B";
  std::string Xbox_startEngineKB = "Xbox_Y";
  std::string Xbox_lowBeamHeadlightsKB = "Xbox_LB";
  std::string Xbox_highBeamHeadlightsKB = "Xbox_RB";
  std::string Xbox_indicatorKB = "Xbox_DPadHorizontal";
  std::string Xbox_hazardIndicatorKB = "Xbox_DPadVertical";
  std::string Xbox_shiftGearUp = "Xbox_RB";
  std::string Xbox_shiftGearDown = "Xbox_LB";
  std::string Xbox_boostKB = "Xbox_A";
  std::string Xbox_changeCameraKB = "Xbox_Back";
  std::string Xbox_lookBackKB = "Xbox_ClickRight";
  std::string Xbox_trailerAttachDetach = "Xbox_ClickLeft";

  // Logitech wheel button numbers; carried for the wheel's own driver, nothing here reads them.
  int LogiSteeringWheel_handbrakeKB = 0;
  int LogiSteeringWheel_startEngineKB = 0;
  int LogiSteeringWheel_lowBeamHeadlightsKB = 0;
  int LogiSteeringWheel_highBeamHeadlightsKB = 0;
  int LogiSteeringWheel_hazardIndicatorKB = 0;
  int LogiSteeringWheel_shiftGearUp = 0;
  int LogiSteeringWheel_shiftGearDown = 0;
  int LogiSteeringWheel_boostKB = 0;
  int LogiSteeringWheel_changeCameraKB = 0;
  int LogiSteeringWheel_lookBackKB = 0;

  bool useVR = false;
  bool useAutomaticGear = true;
  bool runEngineAtAwake = true;
  bool autoReverse = true;
  bool autoReset = true;
  // Templates are named by resource path (Resources::LoadTemplate); empty means none.
  std::string contactParticles;  // spark effect cloned for collisions
  Units units = Units::KMH;
  UIType uiType = UIType::UI;
  bool useTelemetry = false;
  MobileController mobileController = MobileController::TouchScreen;
  float UIButtonSensitivity = 3.0f;
  float UIButtonGravity = 5.0f;
  float gyroSensitivity = 2.0f;
  bool useLightsAsVertexLights = true;
  bool useLightProjectorForLightingEffect = false;
  bool setTagsAndLayers = false;
  std::string MainCarLayer;
  std::string MainCarTag;
  bool tagAllChildrenGameobjects = false;
  std::string chassisJoint;
  std::string exhaustGas;
  std::string skidmarksManager;  // cloned by the first wheel that finds no skid-mark manager in the scene
  std::string projector;
  int projectorIgnoreLayer = 0;  // layer mask
  std::string headLights;
  std::string brakeLights;
  std::string reverseLights;
  std::string indicatorLights;
  std::string lightTrailers;
  std::string mirrors;
  std::string MainCarMainCamera;
  std::string hoodCamera;
  std::string cinematicCamera;
  std::string MainCarCanvas;
  std::string MainCarTelemetry;
  bool dontUseAnyParticleEffects = false;
  bool dontUseSkidmarks = false;
  platform::AssetRef<platform::AudioMixerGroup> audioMixer;  // output group of every vehicle sound
  std::vector<platform::AssetRef<platform::AudioClip>> gearShiftingClips;
  std::vector<platform::AssetRef<platform::AudioClip>> crashClips;
  platform::AssetRef<platform::AudioClip> reversingClip;
  platform::AssetRef<platform::AudioClip> windClip;
  platform::AssetRef<platform::AudioClip> brakeClip;
  platform::AssetRef<platform::AudioClip> indicatorClip;
  platform::AssetRef<platform::AudioClip> bumpClip;
  platform::AssetRef<platform::AudioClip> NOSClip;
  platform::AssetRef<platform::AudioClip> turboClip;
  std::vector<platform::AssetRef<platform::AudioClip>> blowoutClip;
  std::vector<platform::AssetRef<platform::AudioClip>> exhaustFlameClips;
  float maxGearShiftingSoundVolume = 0.25f;
  float maxCrashSoundVolume = 1.0f;
  float maxWindSoundVolume = 0.1f;
  float maxBrakeSoundVolume = 0.1f;

  ControllerType selectedControllerType() const { return controllerType; }
  void SetSelectedControllerType(ControllerType type) { controllerType = type; }
  // The preset that overrides vehicle handling, or nullptr when none is selected (override off, or an
  // index outside the list).
  const BehaviorType* selectedBehaviorType() const;

 private:
  static MainCar_SharedAsset<MainCar_Settings>& Cached();
};
