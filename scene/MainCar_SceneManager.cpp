/*
 * Tracks the player's vehicle, the camera rig and the vehicle list from announcements, and turns
 * key presses and facade calls into operations on them. Awake reads the settings and caches the
 * input module that Update needs; OnEnable then subscribes to the spawn and destroy events. A
 * spawned vehicle passes through JoinFleet and, if the flag allows, RegisterPlayer, which stores
 * it and points the camera at it. Update later notices the changed reference and raises
 * OnVehicleChanged. The hooks, the events and the cached instance are static, so they are shared
 * by the managers of all worlds.
 */
#include "scene/MainCar_SceneManager.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "camera/MainCar_Camera.h"
#include "platform/assets/Resources.h"
#include "platform/input/InputModule.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Application.h"
#include "platform/render/Camera.h"
#include "vehicle/MainCar.h"
#include "vehicle/MainCarControllerVV3.h"

using namespace platform;

Event<> MainCar_SceneManager::OnControllerChanged;
Event<> MainCar_SceneManager::OnVehicleChanged;
Ref<MainCar_SceneManager> MainCar_SceneManager::instance;

namespace {

constexpr const char* kObjectName = "_MainCarSceneManager";
constexpr float kSlowMotionScale = 0.2f;

}  // namespace

// Resolved anew on each call, so callers do not hold on to an asset. The result is writable:
// SetBehavior and SetController change whichever object is returned here, the fallback included.
MainCar_Settings& MainCar_SceneManager::Settings() {
  if (MainCar_Settings* s = MainCar_Settings::Instance()) return *s;
  return MainCar_Settings::Fallback();
}

MainCar_SceneManager* MainCar_SceneManager::Instance() {
  World* w = World::Active();
  if (!w) return nullptr;
  // A manager of another world (an earlier scene in tools and tests) is not this scene's.
  if (MainCar_SceneManager* cached = instance.get(); cached && &cached->world() == w) return cached;
  // Reached when nothing is cached or the cached manager belongs to another world. Searching
  // before creating lets a manager placed in the scene, with its authored flags, win over a
  // default one.
  MainCar_SceneManager* found = w->FindObjectOfType<MainCar_SceneManager>();
  if (!found) found = w->CreateObject(kObjectName)->AddComponent<MainCar_SceneManager>();
  instance = found;
  return found;
}

// ---- lifecycle ----

void MainCar_SceneManager::Awake() {
  MainCar_Settings& s = Settings();
  if (s.overrideFPS) Application::SetTargetFrameRate(s.maxFPS);
  // The panel is optional: an empty template name gives a warning, and a template that fails to
  // load becomes nullptr through ValueOr, so start-up goes on without a panel.
  if (s.useTelemetry) {
    if (s.MainCarTelemetry.empty())
      Log::Warning(
          "useTelemetry is set but the settings name no MainCarTelemetry template; no telemetry panel is made");
    else if (GameObject* panel = Resources::LoadTemplate(world(), s.MainCarTelemetry).ValueOr(nullptr))
      world().Instantiate(*panel, Vec3(0.0f), IdentityQuat());
  }
  // Asked once, here, so the dashboard hooks have to be installed before the manager awakes for a
  // dashboard to be found.
  if (dashboard.find) activePlayerCanvas = dashboard.find(world());
  // Taken before Update can apply slow motion; otherwise the slowed scale could be stored as the
  // one to return to.
  orgTimeScale = Time::timeScale();
  if (s.lockAndUnlockCursor) Application::SetCursorLocked(true);
  if (s.useVR) Log::Warning("useVR is set but this platform has no VR rendering; the game renders to the screen");

  // A rig enabled before this manager existed had no one to announce itself to: take it as if it had announced now.
  if (!activePlayerCamera)
    if (MainCar_Camera* rig = MainCar_Camera::Announced(); rig && &rig->world() == &world()) activePlayerCamera = rig;

  // Update uses input_ without a null check and relies on this assignment having run first.
  input_ = &world().Module<InputModule>();
  cancelButton_ = input_->ButtonId("Cancel");
}

void MainCar_SceneManager::OnEnable() {
  MainCarControllerVV3::OnMainCarPlayerSpawned.Add(this, &MainCar_SceneManager::OnPlayerSpawned);
  MainCarControllerVV3::OnMainCarPlayerDestroyed.Add(this, &MainCar_SceneManager::OnPlayerDestroyed);
  MainCar_Camera::OnZeltCameraSpawned.Add(this, &MainCar_SceneManager::OnCameraSpawned);
  // seam: Main_AICarController fills this: its OnMainCarAISpawned / OnMainCarAIDestroyed join and leave the fleet with
  // the AI's carController.
}

// Mirrors OnEnable pair by pair: a subscription added there needs its removal here, or a disabled
// manager would go on receiving it. The vehicle list and the active references are kept.
void MainCar_SceneManager::OnDisable() {
  MainCarControllerVV3::OnMainCarPlayerSpawned.Remove(this, &MainCar_SceneManager::OnPlayerSpawned);
  MainCarControllerVV3::OnMainCarPlayerDestroyed.Remove(this, &MainCar_SceneManager::OnPlayerDestroyed);
  MainCar_Camera::OnZeltCameraSpawned.Remove(this, &MainCar_SceneManager::OnCameraSpawned);
}

void MainCar_SceneManager::Update() {
  // Polling the reference means that several registrations between two frames raise one event, for
  // the last vehicle. Deregistering raises none, and since lastActivePlayerVehicle still holds the
  // old vehicle, registering that same one again raises none either.
  if (MainCarControllerVV3* vehicle = activePlayerVehicle.get()) {
    if (vehicle != lastActivePlayerVehicle.get()) {
      lastActivePlayerVehicle = activePlayerVehicle;
      OnVehicleChanged.Invoke();
    }
  }

  if (disableUIWhenNoPlayerVehicle) CheckCanvas();

  const MainCar_Settings& s = Settings();
  if (input_->GetKeyDown(s.recordKB)) Record();
  if (input_->GetKeyDown(s.playbackKB)) Play();
  // Held: slow motion every frame. Released: the scale of creation, not the one the key interrupted.
  if (input_->GetKey(s.slowMotionKB)) Time::SetTimeScale(kSlowMotionScale);
  // With orgTimeScale 1.0, holding the key gives 0.2 and releasing it gives 1.0, even if the scale
  // was 0.5 just before the key went down.
  if (input_->GetKeyUp(s.slowMotionKB)) Time::SetTimeScale(orgTimeScale);
  // This only releases the cursor; the lock is set in Awake and not restored here.
  if (input_->GetButtonDown(cancelButton_)) Application::SetCursorLocked(false);

  activeMainCamera = Camera::main();
  // seam: MainCar_Recorder fills this: with allRecorders non-empty, recordMode = the first recorder's mode.
}

// ---- player vehicle ----

bool MainCar_SceneManager::Activate(MainCarControllerVV3* playerVehicle) {
  if (!playerVehicle) {
    Log::Warning("RegisterPlayer was given no vehicle; the active player vehicle stays as it was");
    return false;
  }
  // Only the reference changes here; OnVehicleChanged follows from the next Update that sees the
  // difference.
  activePlayerVehicle = playerVehicle;
  return true;
}

void MainCar_SceneManager::RegisterPlayer(MainCarControllerVV3* playerVehicle) {
  // A refused vehicle ends the call before the camera, the customization or the panel is touched,
  // so the previous player stays fully in place.
  if (!Activate(playerVehicle)) return;
  CameraFollow(*playerVehicle);
  if (loadCustomizationAtFirst && customization.loadStats) customization.loadStats(playerVehicle);
  // Last, so that the panel is refreshed after the stored customization has been applied to the
  // vehicle.
  RefreshCustomizer();
}

void MainCar_SceneManager::RegisterPlayer(MainCarControllerVV3* playerVehicle, bool isControllable) {
  if (!Activate(playerVehicle)) return;
  playerVehicle->canControl = isControllable;
  CameraFollow(*playerVehicle);
  RefreshCustomizer();
}

void MainCar_SceneManager::RegisterPlayer(MainCarControllerVV3* playerVehicle, bool isControllable, bool engineState) {
  if (!Activate(playerVehicle)) return;
  playerVehicle->canControl = isControllable;
  playerVehicle->SetEngine(engineState);
  CameraFollow(*playerVehicle);
  RefreshCustomizer();
}

void MainCar_SceneManager::DeRegisterPlayer() {
  // Control has to be taken away before the next line drops the reference, as the vehicle cannot
  // be reached through it afterwards. The camera's target is removed even when no vehicle was
  // active.
  if (MainCarControllerVV3* vehicle = activePlayerVehicle.get()) vehicle->canControl = false;
  activePlayerVehicle = nullptr;
  if (MainCar_Camera* rig = activePlayerCamera.get()) rig->RemoveTarget();
}

void MainCar_SceneManager::Transport(const Vec3& position, const Quat& rotation) {
  MainCarControllerVV3* vehicle = activePlayerVehicle.get();
  if (!vehicle) return;
  // Velocities are cleared before the move so that a car travelling at speed does not carry that
  // motion on from its new place. A vehicle without a rigid body is still moved.
  if (RigidBody* body = vehicle->rigid.get()) {
    body->SetVelocity(Vec3(0.0f));
    body->SetAngularVelocity(Vec3(0.0f));
  }
  vehicle->transform().SetPositionAndRotation(position, rotation);
}

void MainCar_SceneManager::CameraFollow(MainCarControllerVV3& vehicle) {
  if (MainCar_Camera* rig = activePlayerCamera.get()) rig->SetTarget(&vehicle.gameObject());
}

// Both hook sets start with null function pointers, so each call site tests its pointer first.
// Installing a set replaces the whole previous one, including members left null.
MainCar_SceneManager::CustomizationHooks MainCar_SceneManager::customization;

void MainCar_SceneManager::SetCustomizationHooks(const CustomizationHooks& hooks) { customization = hooks; }

MainCar_SceneManager::DashboardHooks MainCar_SceneManager::dashboard;
void MainCar_SceneManager::SetDashboardHooks(const DashboardHooks& hooks) { dashboard = hooks; }

void MainCar_SceneManager::RefreshCustomizer() {
  if (customization.refreshPanel) customization.refreshPanel();
}

// ---- recorders ----

void MainCar_SceneManager::Record() {
  // seam: MainCar_Recorder fills this: Record() on every entry of allRecorders, in list order.
}

void MainCar_SceneManager::Play() {
  // seam: MainCar_Recorder fills this: Play() on every entry of allRecorders, in list order.
}

void MainCar_SceneManager::Stop() {
  // seam: MainCar_Recorder fills this: Stop() on every entry of allRecorders, in list order.
}

Routine MainCar_SceneManager::CheckMissingRecorders() {
  co_await NextPhysicsStep{};
  // seam: MainCar_Recorder fills this: collect allRecorders anew and destroy those whose carController is gone.
  co_await NextPhysicsStep{};
  // seam: MainCar_Recorder fills this: collect allRecorders anew (the destroyed ones are gone by now).
}

// ---- settings choices ----

void MainCar_SceneManager::SetBehavior(int behaviorIndex) {
  MainCar_Settings& s = Settings();
  const int presets = static_cast<int>(s.behaviorTypes.size());
  // With three presets, 0 to 2 pass while -1 and 3 are refused; with an empty list every index is
  // refused.
  if (behaviorIndex < 0 || behaviorIndex >= presets) {
    Log::Error("SetBehavior: there is no behaviour preset " + std::to_string(behaviorIndex) + "; the settings have " +
               std::to_string(presets) + " (indices 0 to " + std::to_string(presets - 1) +
               "); the selected behaviour stays " + std::to_string(s.behaviorSelectedIndex));
    return;
  }
  // Both settings are written before the event is raised, so that handlers reading them see the
  // new preset.
  s.overrideBehavior = true;
  s.behaviorSelectedIndex = behaviorIndex;
  OnBehaviorChanged.Invoke();
}

void MainCar_SceneManager::SetController(int controllerIndex) {
  Settings().SelectController(controllerIndex);
  // Raised for every index, including one that leaves the controller type unchanged.
  OnControllerChanged.Invoke();
}

void MainCar_SceneManager::ChangeCamera() {
  if (MainCar_Camera* rig = activePlayerCamera.get()) rig->ChangeCamera();
}

void MainCar_SceneManager::CheckCanvas() {
  if (!dashboard.showFor) return;
  const MainCarControllerVV3* v = activePlayerVehicle.get();
  // The null test comes first and guards the other three. A vehicle that exists but has canControl
  // false, sits on an inactive object or is disabled counts the same as no vehicle.
  dashboard.showFor(activePlayerCanvas, v && v->canControl && v->gameObject().activeInHierarchy() && v->enabled());
}

// ---- fleet ----

void MainCar_SceneManager::JoinFleet(MainCarControllerVV3* vehicle) {
  if (!vehicle) return;
  // Announcing the same vehicle twice must not list it twice, so entries are compared by the
  // object they point to. The recorder check below runs in either case.
  const bool listed = std::any_of(allVehicles.begin(), allVehicles.end(),
                                  [vehicle](const Ref<MainCarControllerVV3>& v) { return v.get() == vehicle; });
  if (!listed) {
    allVehicles.emplace_back(vehicle);
    // seam: MainCar_Recorder fills this: collect allRecorders anew, then add a recorder for `vehicle` to this object
    // unless one drives it.
  }
  StartCoroutine(CheckMissingRecorders());
}

// A vehicle that was never listed changes nothing beyond the clearing of dead entries, so repeated
// calls do no harm.
void MainCar_SceneManager::LeaveFleet(MainCarControllerVV3* vehicle) {
  // Entries whose vehicle is already gone go too: the list holds live vehicles only.
  std::erase_if(allVehicles, [vehicle](const Ref<MainCarControllerVV3>& v) { return !v || v.get() == vehicle; });
  StartCoroutine(CheckMissingRecorders());
}

// ---- announcements ----

void MainCar_SceneManager::OnPlayerSpawned(MainCarControllerVV3* vehicle) {
  // The vehicle joins the list before it can become the player. The flag is tested for each
  // announcement, so while it is set a later spawn takes over from an earlier one.
  JoinFleet(vehicle);
  if (registerFirstVehicleAsPlayer) RegisterPlayer(vehicle);
}

void MainCar_SceneManager::OnPlayerDestroyed(MainCarControllerVV3* vehicle) { LeaveFleet(vehicle); }

// Only stores the rig, replacing an earlier one; a null argument clears it. Targets are handed
// over when a vehicle is registered.
void MainCar_SceneManager::OnCameraSpawned(GameObject* rig) {
  activePlayerCamera = rig ? rig->GetComponent<MainCar_Camera>() : nullptr;
}

// The lambdas capture nothing and look the manager up on each call, so the hooks stay valid when
// the active world changes. A call may therefore create a manager, and does nothing when no world
// exists. The behaviour and controller choices are static and need no manager.
void MainCar_SceneManager::ConnectFacade() {
  MainCar::SceneManagerHooks hooks;
  hooks.registerPlayer = [](MainCarControllerVV3* v) {
    if (auto* m = Instance()) m->RegisterPlayer(v);
  };
  hooks.registerPlayerControl = [](MainCarControllerVV3* v, bool controllable) {
    if (auto* m = Instance()) m->RegisterPlayer(v, controllable);
  };
  hooks.registerPlayerControlEngine = [](MainCarControllerVV3* v, bool controllable, bool engine) {
    if (auto* m = Instance()) m->RegisterPlayer(v, controllable, engine);
  };
  hooks.deRegisterPlayer = [] {
    if (auto* m = Instance()) m->DeRegisterPlayer();
  };
  hooks.activePlayerVehicle = []() -> MainCarControllerVV3* {
    auto* m = Instance();
    return m ? m->activePlayerVehicle.get() : nullptr;
  };
  hooks.record = [] {
    if (auto* m = Instance()) m->Record();
  };
  hooks.play = [] {
    if (auto* m = Instance()) m->Play();
  };
  hooks.stop = [] {
    if (auto* m = Instance()) m->Stop();
  };
  hooks.setBehavior = [](int index) { SetBehavior(index); };
  hooks.setController = [](int index) { SetController(index); };
  hooks.changeCamera = [] {
    if (auto* m = Instance()) m->ChangeCamera();
  };
  hooks.transport = [](const Vec3& position, const Quat& rotation) {
    if (auto* m = Instance()) m->Transport(position, rotation);
  };
  MainCar::SetSceneManagerHooks(hooks);
}
