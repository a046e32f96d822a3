#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Scene.h"
#include "vehicle/MainCar_Settings.h"

class MainCarControllerVV3;

// The facade for vehicle operations used by spawners, menus, trigger volumes and the dashboard: spawn a
// vehicle, register it as the player's, set its control and engine, record and replay, choose preset and
// controller, switch the camera and move the player vehicle. Operations only; main thread only.
//
// The scene manager sits above the vehicle library, so the operations that belong to it go through
// SceneManagerHooks, which the scene manager installs when its library starts. A hook left empty falls
// back as follows:
//   - registering keeps a minimal record of the player vehicle (activePlayerVehicle()) and sets its
//     control and engine; deregistering takes control away and forgets it; no camera follows;
//   - Transport moves that recorded vehicle;
//   - SetBehavior and SetController write the settings asset (SetBehavior also raises
//     MainCar_Settings::OnBehaviorChanged); a preset index out of range is refused with an error,
//     a controller index out of range is stored and leaves the type (MainCar_Settings::SelectController);
//   - record, replay and camera changes do nothing and say so once each with a warning.
class MainCar {
 public:
  // Entry points of the scene manager; any may be left empty.
  struct SceneManagerHooks {
    void (*registerPlayer)(MainCarControllerVV3* vehicle) = nullptr;
    void (*registerPlayerControl)(MainCarControllerVV3* vehicle, bool isControllable) = nullptr;
    void (*registerPlayerControlEngine)(MainCarControllerVV3* vehicle, bool isControllable, bool engineState) = nullptr;
    void (*deRegisterPlayer)() = nullptr;
    // The scene manager's active player vehicle, or nullptr.
    MainCarControllerVV3* (*activePlayerVehicle)() = nullptr;
    void (*record)() = nullptr;
    void (*play)() = nullptr;
    void (*stop)() = nullptr;
    void (*setBehavior)(int behaviorIndex) = nullptr;
    void (*setController)(int controllerIndex) = nullptr;
    void (*changeCamera)() = nullptr;
    void (*transport)(const platform::Vec3& position, const platform::Quat& rotation) = nullptr;
  };

  MainCar() = delete;

  // Installs the scene manager's entry points in the active world and for worlds made later (an
  // all-empty set restores the fallbacks). The hooks and the fallback's registered vehicle belong to
  // the world, so they go with it.
  static void SetSceneManagerHooks(const SceneManagerHooks& hooks);
  // The entry points installed now.
  static const SceneManagerHooks& sceneManagerHooks();

  // Clones `vehicleTemplate`'s object in the active world at the given world pose and activates the
  // clone; canControl := isControllable; registers it as the player vehicle when asked; then the engine
  // state := isEngineRunning, whatever the clone woke up with. nullptr (with an error) without a template
  // or a world.
  static MainCarControllerVV3* SpawnMainCar(const MainCarControllerVV3* vehicleTemplate, const platform::Vec3& position,
                                            const platform::Quat& rotation, bool registerAsPlayerVehicle,
                                            bool isControllable, bool isEngineRunning);

  // The vehicle becomes the active player vehicle (the camera follows it once the scene manager is in).
  static void RegisterPlayerVehicle(MainCarControllerVV3* vehicle);
  // As above, with canControl := isControllable.
  static void RegisterPlayerVehicle(MainCarControllerVV3* vehicle, bool isControllable);
  // As above, then the vehicle's SetEngine(engineState).
  static void RegisterPlayerVehicle(MainCarControllerVV3* vehicle, bool isControllable, bool engineState);
  // The former player vehicle loses control and is forgotten.
  static void DeRegisterPlayerVehicle();
  // The active player vehicle: the scene manager's when installed, else the one registered here;
  // reads empty once that vehicle is destroyed.
  static platform::Ref<MainCarControllerVV3> activePlayerVehicle();

  // canControl := isControllable.
  static void SetControl(MainCarControllerVV3* vehicle, bool isControllable);
  // true: the vehicle's StartEngine(); false: fuelInput := 0 and engineRunning := false.
  static void SetEngine(MainCarControllerVV3* vehicle, bool engineState);
  // The settings' mobileController := mobileController.
  static void SetMobileController(MainCar_Settings::MobileController mobileController);

  // Record, Play and Stop of every recorder (scene manager only).
  static void StartStopRecord();
  static void StartStopReplay();
  static void StopRecordReplay();
  // Selects behaviour preset `behaviorIndex` and raises the behaviour-changed event.
  static void SetBehavior(int behaviorIndex);
  // Sets the controller type by index (0 Keyboard .. 4 Custom) and raises the controller-changed event.
  static void SetController(int controllerIndex);
  // Next camera mode of the player camera (scene manager only).
  static void ChangeCamera();
  // With an active player vehicle: zero its linear and angular velocity, then put it at the world pose.
  static void Transport(const platform::Vec3& position, const platform::Quat& rotation);

 private:
  static SceneManagerHooks& Hooks();
  static platform::Ref<MainCarControllerVV3>& Registered();
};
