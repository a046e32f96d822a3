#pragma once

#include <cstdint>
#include <vector>

#include "platform/scene/Scene.h"
#include "vehicle/MainCar_Settings.h"

namespace platform {
class Camera;
class InputModule;
}  // namespace platform

class MainCarControllerVV3;
class MainCar_Camera;
// seam: the recorder and replay component defines MainCar_Recorder; until it lands no recorder exists.
class MainCar_Recorder;
class MainCar_UIDashboardDisplay;

// The one per-scene component that knows which vehicle the player drives. It keeps every live vehicle
// (player and AI) with one recorder each, holds the player camera rig, the dashboard canvas and the
// scene's main camera, applies the behaviour and controller choices to the settings asset and serves
// the keyboard shortcuts for recording, playback, slow motion and cursor release.
//
// Every frame (Update), in this order: announce a changed player vehicle, keep the dashboard in step,
// record / playback keys, slow motion, cursor release, refresh the main camera, mirror the recorders' mode.
class MainCar_SceneManager : public platform::Component {
 public:
  // Numbered as the recorder's own mode.
  enum class RecordMode : int32_t { Neutral = 0, Play = 1, Record = 2 };

  using onControllerChanged = void();
  using onBehaviorChanged = void();
  using onVehicleChanged = void();
  // Raised after SetController has changed the controller type.
  static platform::Event<> OnControllerChanged;
  // Raised after SetBehavior has selected a preset. The settings asset's own event under the manager's
  // name: vehicles and wheels, which sit below this library, subscribe to it as MainCar_Settings's.
  static inline platform::Event<>& OnBehaviorChanged = MainCar_Settings::OnBehaviorChanged;
  // Raised in the first frame that sees a different active player vehicle.
  static platform::Event<> OnVehicleChanged;

  platform::Ref<MainCarControllerVV3> activePlayerVehicle;       // none while no player vehicle
  platform::Ref<MainCarControllerVV3> lastActivePlayerVehicle;   // the active vehicle of the last frame that had one
  platform::Ref<MainCar_Camera> activePlayerCamera;              // the rig that last announced itself
  platform::Ref<MainCar_UIDashboardDisplay> activePlayerCanvas;  // the dashboard found at creation
  platform::Ref<platform::Camera> activeMainCamera;              // the scene's main camera, refreshed every frame
  bool registerFirstVehicleAsPlayer = true;                      // every spawned player vehicle becomes the active one
  bool disableUIWhenNoPlayerVehicle = false;                     // dashboard Off while no controllable player vehicle
  bool loadCustomizationAtFirst = true;  // one-argument RegisterPlayer applies the stored customization
  std::vector<platform::Ref<MainCar_Recorder>> allRecorders;     // recorders on this object and its children
  RecordMode recordMode = RecordMode::Neutral;                   // mirror of the first recorder's mode
  float orgTimeScale = 1.0f;                                     // time scale slow motion returns to
  std::vector<platform::Ref<MainCarControllerVV3>> allVehicles;  // every live announced vehicle, once each

  // The scene's manager: the cached one, else the first in the active world, else a new one on a new
  // object "_MainCarSceneManager". nullptr only when no world exists.
  static MainCar_SceneManager* Instance();
  /// Points the vehicle facade `MainCar` at this manager's operations (register, record, camera,
  /// transport, behaviour and controller choice). Called once at start-up; safe to call again.
  static void ConnectFacade();

  // The game shell sits above this library: it installs how a vehicle's stored customization is applied
  // and how the customizer panel refreshes (either may stay empty).
  struct CustomizationHooks {
    void (*loadStats)(MainCarControllerVV3* vehicle) = nullptr;
    void (*refreshPanel)() = nullptr;
  };
  static void SetCustomizationHooks(const CustomizationHooks& hooks);

  // The dashboard lives in the driver-interface library, which builds on this one: it installs how the
  // scene's dashboard is found and how its display mode follows the player vehicle (empty: no dashboard).
  struct DashboardHooks {
    platform::Ref<MainCar_UIDashboardDisplay> (*find)(platform::World& world) = nullptr;
    // Full (a Customization dashboard stays so) while `playerControllable`, else Off.
    void (*showFor)(const platform::Ref<MainCar_UIDashboardDisplay>& dashboard, bool playerControllable) = nullptr;
  };
  static void SetDashboardHooks(const DashboardHooks& hooks);

  // ---- player vehicle ----
  // Makes `playerVehicle` the active one, hands it to the camera rig and, with loadCustomizationAtFirst,
  // applies its stored customization. A null vehicle is refused with a warning.
  void RegisterPlayer(MainCarControllerVV3* playerVehicle);
  // As above with canControl := isControllable; never loads the customization.
  void RegisterPlayer(MainCarControllerVV3* playerVehicle, bool isControllable);
  // As above, then the vehicle's SetEngine(engineState) before the camera gets it.
  void RegisterPlayer(MainCarControllerVV3* playerVehicle, bool isControllable, bool engineState);
  // Takes control away from the active vehicle, forgets it and takes the camera rig's target away.
  void DeRegisterPlayer();
  // Zeroes the active vehicle's linear and angular velocity, then puts it at the world pose given.
  // Nothing happens without an active vehicle.
  void Transport(const platform::Vec3& position, const platform::Quat& rotation);

  // ---- recorders: the recorder's operation of the same name on every entry of allRecorders, in order ----
  void Record();
  void Play();
  void Stop();

  // ---- settings choices ----
  // Selects behaviour preset `behaviorIndex` of the settings asset (override on) and raises
  // OnBehaviorChanged. An index outside the preset list is refused with an error; nothing changes.
  static void SetBehavior(int behaviorIndex);
  // Stores the index and sets the controller type: 0 Keyboard, 1 Mobile, 2 XBox360One,
  // 3 LogitechSteeringWheel, 4 Custom; any other index is stored but leaves the type as it is.
  // Then raises OnControllerChanged.
  static void SetController(int controllerIndex);

  // Next view of the player camera rig, when there is one.
  void ChangeCamera();
  // Dashboard Full (a Customization dashboard stays so) while a controllable, active player vehicle
  // is registered, else Off.
  void CheckCanvas();
  // Two physics steps: drop recorders whose vehicle is gone, then collect the survivors.
  platform::Routine CheckMissingRecorders();

  // ---- lifecycle ----
  // Frame rate, telemetry panel, dashboard, time scale to restore, cursor lock, VR switch.
  void Awake() override;
  // Listens to the vehicle and camera-rig announcements while enabled.
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  static MainCar_Settings& Settings();
  // Every announced vehicle, player or AI: listed once, given a recorder, recorders checked.
  void JoinFleet(MainCarControllerVV3* vehicle);
  void LeaveFleet(MainCarControllerVV3* vehicle);
  // Makes `playerVehicle` the active one; false (with a warning) for a null vehicle.
  bool Activate(MainCarControllerVV3* playerVehicle);
  // The camera rig follows `vehicle`, when there is a rig.
  void CameraFollow(MainCarControllerVV3& vehicle);
  // The customizer panel re-reads the player vehicle, when the scene has one.
  void RefreshCustomizer();

  void OnPlayerSpawned(MainCarControllerVV3* vehicle);
  void OnPlayerDestroyed(MainCarControllerVV3* vehicle);
  void OnCameraSpawned(platform::GameObject* rig);

  static platform::Ref<MainCar_SceneManager> instance;
  static CustomizationHooks customization;
  static DashboardHooks dashboard;

  // The world's input module and its "Cancel" button, resolved at creation so the frame step looks no name up.
  platform::InputModule* input_ = nullptr;
  int cancelButton_ = 0;  // InputId
};
