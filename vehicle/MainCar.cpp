/*
 * Routes vehicle operations to the scene manager's function pointers where they are filled in, and
 * otherwise acts on the vehicle or the settings directly. The pointers and the fallback's player
 * vehicle sit in a FacadeState held by the active world, while a process-wide default set seeds
 * the state of worlds that come later. A hooked operation tests its own pointer first and returns
 * straight after the call, so the checks below it guard the fallback path alone. SetControl,
 * SetEngine and SetMobileController have no hook.
 */
#include "vehicle/MainCar.h"

#include <iterator>
#include <string>

#include "platform/core/Log.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/World.h"
#include "vehicle/MainCarControllerVV3.h"

using namespace platform;

namespace {

// Falls back to the built-in settings object when no asset is loaded, so callers can use the
// reference without a null check.
MainCar_Settings& Settings() {
  MainCar_Settings* s = MainCar_Settings::Instance();
  return s ? *s : MainCar_Settings::Fallback();
}

// One warning per operation for as long as the scene manager has not installed it.
void WarnMissing(bool& warned, const char* operation) {
  if (warned) return;
  warned = true;
  Log::Warning(std::string("MainCar::") + operation + " does nothing: no scene manager has installed its entry points");
}

// Warns on each call with a null vehicle, unlike WarnMissing. Callers must return on false, before
// they store or dereference the pointer.
bool CheckVehicle(const MainCarControllerVV3* vehicle, const char* operation) {
  if (vehicle) return true;
  Log::Warning(std::string("MainCar::") + operation + ": no vehicle given; nothing changes");
  return false;
}

}  // namespace

namespace {

// The hooks installed for worlds made from now on (the scene manager's library installs them once).
MainCar::SceneManagerHooks& DefaultHooks() {
  static MainCar::SceneManagerHooks hooks;
  return hooks;
}

// What the facade holds for one world; it goes with the world.
struct FacadeState {
  // Copied once, when a world's state is first created; later changes to the defaults do not reach
  // a state that already exists.
  MainCar::SceneManagerHooks hooks = DefaultHooks();
  Ref<MainCarControllerVV3> registered;
};

}  // namespace

MainCar::SceneManagerHooks& MainCar::Hooks() { return World::ActiveLocal<FacadeState>().hooks; }

Ref<MainCarControllerVV3>& MainCar::Registered() { return World::ActiveLocal<FacadeState>().registered; }

void MainCar::SetSceneManagerHooks(const SceneManagerHooks& hooks) {
  // Both copies are written: the default serves worlds whose state is not created yet, and the
  // active world's own copy would otherwise keep its old pointers.
  DefaultHooks() = hooks;
  Hooks() = hooks;
}

const MainCar::SceneManagerHooks& MainCar::sceneManagerHooks() { return Hooks(); }

MainCarControllerVV3* MainCar::SpawnMainCar(const MainCarControllerVV3* vehicleTemplate, const Vec3& position,
                                            const Quat& rotation, bool registerAsPlayerVehicle, bool isControllable,
                                            bool isEngineRunning) {
  if (!vehicleTemplate) {
    Log::Error("MainCar::SpawnMainCar: no vehicle template given; nothing is spawned");
    return nullptr;
  }
  World* world = World::Active();
  if (!world) {
    Log::Error("MainCar::SpawnMainCar: there is no active world to spawn \"" + vehicleTemplate->gameObject().name +
               "\" into");
    return nullptr;
  }
  GameObject* clone = world->Instantiate(vehicleTemplate->gameObject(), position, rotation);
  MainCarControllerVV3* vehicle = clone ? clone->GetComponent<MainCarControllerVV3>() : nullptr;
  if (!vehicle) {
    Log::Error("MainCar::SpawnMainCar: cloning \"" + vehicleTemplate->gameObject().name +
               "\" gave no vehicle; nothing is spawned");
    // The clone already exists in the world at this point, so it is removed again rather than left
    // behind without a vehicle.
    if (clone) world->Destroy(clone);
    return nullptr;
  }
  clone->SetActive(true);
  vehicle->canControl = isControllable;
  if (registerAsPlayerVehicle) RegisterPlayerVehicle(vehicle);
  // Last, so it overrides whatever the clone's Awake chose from runEngineAtAwake.
  vehicle->fuelInput = isEngineRunning ? 1.0f : 0.0f;
  // The two engine fields are set directly because StartEngine() would leave the engine off for
  // another second.
  vehicle->engineRunning = isEngineRunning;
  return vehicle;
}

void MainCar::RegisterPlayerVehicle(MainCarControllerVV3* vehicle) {
  if (Hooks().registerPlayer) return Hooks().registerPlayer(vehicle);
  if (!CheckVehicle(vehicle, "RegisterPlayerVehicle")) return;
  Registered() = vehicle;
}

// Each overload looks at its own hook. Filling registerPlayer alone leaves this one and the
// three-argument one on the fallback path.
void MainCar::RegisterPlayerVehicle(MainCarControllerVV3* vehicle, bool isControllable) {
  if (Hooks().registerPlayerControl) return Hooks().registerPlayerControl(vehicle, isControllable);
  if (!CheckVehicle(vehicle, "RegisterPlayerVehicle")) return;
  Registered() = vehicle;
  vehicle->canControl = isControllable;
}

void MainCar::RegisterPlayerVehicle(MainCarControllerVV3* vehicle, bool isControllable, bool engineState) {
  if (Hooks().registerPlayerControlEngine)
    return Hooks().registerPlayerControlEngine(vehicle, isControllable, engineState);
  if (!CheckVehicle(vehicle, "RegisterPlayerVehicle")) return;
  Registered() = vehicle;
  vehicle->canControl = isControllable;
  // Turning the engine on here runs the delayed start, so engineRunning is still false when this
  // call returns for a stopped engine.
  vehicle->SetEngine(engineState);
}

void MainCar::DeRegisterPlayerVehicle() {
  if (Hooks().deRegisterPlayer) return Hooks().deRegisterPlayer();
  // The reference reads null once the vehicle is destroyed, so control is taken only from a
  // vehicle that still exists.
  if (MainCarControllerVV3* former = Registered().get()) former->canControl = false;
  Registered() = nullptr;
}

Ref<MainCarControllerVV3> MainCar::activePlayerVehicle() {
  if (Hooks().activePlayerVehicle) return Hooks().activePlayerVehicle();
  return Registered();
}

void MainCar::SetControl(MainCarControllerVV3* vehicle, bool isControllable) {
  if (!CheckVehicle(vehicle, "SetControl")) return;
  vehicle->canControl = isControllable;
}

void MainCar::SetEngine(MainCarControllerVV3* vehicle, bool engineState) {
  if (!CheckVehicle(vehicle, "SetEngine")) return;
  if (engineState) {
    vehicle->StartEngine();
  } else {
    vehicle->fuelInput = 0.0f;
    vehicle->engineRunning = false;
  }
}

void MainCar::SetMobileController(MainCar_Settings::MobileController mobileController) {
  Settings().mobileController = mobileController;
}

void MainCar::StartStopRecord() {
  static bool warned = false;
  if (Hooks().record) return Hooks().record();
  WarnMissing(warned, "StartStopRecord");
}

void MainCar::StartStopReplay() {
  static bool warned = false;
  if (Hooks().play) return Hooks().play();
  WarnMissing(warned, "StartStopReplay");
}

void MainCar::StopRecordReplay() {
  static bool warned = false;
  if (Hooks().stop) return Hooks().stop();
  WarnMissing(warned, "StopRecordReplay");
}

void MainCar::SetBehavior(int behaviorIndex) {
  if (Hooks().setBehavior) return Hooks().setBehavior(behaviorIndex);
  MainCar_Settings& s = Settings();
  const int presets = static_cast<int>(s.behaviorTypes.size());
  // Checked before anything is written, so a refused index leaves both the override flag and the
  // selection alone. With 3 presets, 0 to 2 pass and 3 is refused.
  if (behaviorIndex < 0 || behaviorIndex >= presets) {
    Log::Error("MainCar::SetBehavior: there is no behaviour preset " + std::to_string(behaviorIndex) +
               "; the settings have " + std::to_string(presets) + "; the selected behaviour stays " +
               std::to_string(s.behaviorSelectedIndex));
    return;
  }
  s.overrideBehavior = true;
  s.behaviorSelectedIndex = behaviorIndex;
  // Raised after both fields are stored, because the enabled vehicles listening to it reapply
  // their behaviour from the settings during the call.
  MainCar_Settings::OnBehaviorChanged.Invoke();
}

void MainCar::SetController(int controllerIndex) {
  if (Hooks().setController) return Hooks().setController(controllerIndex);
  Settings().SelectController(controllerIndex);  // no scene manager, so nobody to tell
}

void MainCar::ChangeCamera() {
  static bool warned = false;
  if (Hooks().changeCamera) return Hooks().changeCamera();
  WarnMissing(warned, "ChangeCamera");
}

void MainCar::Transport(const Vec3& position, const Quat& rotation) {
  if (Hooks().transport) return Hooks().transport(position, rotation);
  MainCarControllerVV3* vehicle = Registered().get();
  if (!vehicle) return;
  // Stops the body first, so the vehicle does not carry its old speed and spin to the new place. A
  // vehicle without a body is still moved.
  if (RigidBody* body = vehicle->rigid.get()) {
    body->SetVelocity(Vec3(0));
    body->SetAngularVelocity(Vec3(0));
  }
  vehicle->transform().SetPositionAndRotation(position, rotation);
}
