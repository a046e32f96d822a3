/*
 * Gathers the touch controls into one input record for the player vehicle. Awake registers the
 * collector and installs the hook through which the input manager reaches the record; scene
 * manager events and Start run CheckController, which switches the whole control set on or off.
 * Under Mobile, Update then narrows the set to the chosen steering method through Arrange, reads
 * the controls and writes the record. Arrange has to come before the readings, because hiding a
 * control clears its value and it also sets the tilt input.
 */
#include "ui/MainCar_MobileButtons.h"

#include <cmath>

#include "platform/input/InputModule.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/RectTransform.h"
#include "scene/MainCar_SceneManager.h"
#include "ui/MainCar_UIController.h"
#include "ui/MainCar_UIJoystick.h"
#include "ui/MainCar_UISteeringWheelController.h"
#include "vehicle/MainCarControllerVV3.h"
#include "vehicle/MainCar_InputManager.h"

using namespace platform;
using Method = MainCar_Settings::MobileController;

Ref<MainCar_MobileButtons> MainCar_MobileButtons::instance;

namespace {

// The input manager's view of the touch controls, every frame: the collector that woke in the active world,
// never a scene search (a collector registers itself on Awake).
MainCar_Inputs* MobileInputs() {
  // Looked up on every call, so the installed hook yields nullptr rather than a stale pointer once
  // the collector is gone or another world is active.
  MainCar_MobileButtons* m = MainCar_MobileButtons::Awoken();
  return m ? &m->inputs : nullptr;
}

// Shows or hides a control only when its state differs (hiding disables it, which clears its value).
void Show(Component* c, bool shown) {
  if (c && c->gameObject().activeSelf() != shown) c->gameObject().SetActive(shown);
}
void Show(GameObject* go, bool shown) {
  if (go && go->activeSelf() != shown) go->SetActive(shown);
}
bool Shown(const Component* c) { return c && c->gameObject().activeSelf(); }

}  // namespace

// A cached collector counts only if it belongs to the active world; otherwise the search result
// replaces it, even when that is nullptr.
MainCar_MobileButtons* MainCar_MobileButtons::Instance() {
  World* w = World::Active();
  if (!w) return nullptr;
  if (MainCar_MobileButtons* cached = instance.get(); cached && &cached->world() == w) return cached;
  MainCar_MobileButtons* found = w->FindObjectOfType<MainCar_MobileButtons>();
  instance = found;
  return found;
}

MainCar_MobileButtons* MainCar_MobileButtons::Awoken() {
  MainCar_MobileButtons* cached = instance.get();
  return cached && &cached->world() == World::Active() ? cached : nullptr;
}

MainCar_Settings& MainCar_MobileButtons::Settings() {
  if (!MainCarSettingsInstance) MainCarSettingsInstance = MainCar_Settings::Instance();
  return MainCarSettingsInstance ? *MainCarSettingsInstance : MainCar_Settings::Fallback();
}

float MainCar_MobileButtons::GetInput(const MainCar_UIController* control) { return control ? control->input : 0.0f; }

Vec2 MainCar_MobileButtons::GetInput(const MainCar_UIJoystick* stick) { return stick ? stick->inputVector : Vec2(0); }

void MainCar_MobileButtons::CalibrateTilt() {
  // Only the x reading is kept, the same axis TiltSteer subtracts it from. Before Awake has
  // fetched the input module this does nothing.
  if (input_) tiltCalibration = input_->acceleration().x;
}

// The dead zone is cut out and the remainder rescaled, so steering grows from 0 at its edge
// without a jump. With a dead zone of 0.05, a scaled tilt of 0.525 gives (0.525 - 0.05) / 0.95 =
// 0.5, and -0.525 gives -0.5. The result is not clamped here.
float MainCar_MobileButtons::TiltSteer(float accelerationX) {
  const float v = (accelerationX - tiltCalibration) * Settings().gyroSensitivity;
  // The upper limit keeps the divisor below at 0.05 or more.
  const float dz = Clamp(tiltDeadZone, 0.0f, 0.95f);
  const float a = std::fabs(v);
  if (a <= dz) return 0.0f;
  return Sign(v) * (a - dz) / (1.0f - dz);
}

// ---- lifecycle ----

void MainCar_MobileButtons::Awake() {
  instance = this;
  MainCar_InputManager::mobileInputsHook = &MobileInputs;
  input_ = &world().Module<InputModule>();
}

void MainCar_MobileButtons::OnEnable() {
  // Each Add is matched by a Remove in OnDisable, so the events hold no handler of a disabled
  // collector.
  MainCar_SceneManager::OnControllerChanged.Add(this, &MainCar_MobileButtons::OnControllerOrVehicleChanged);
  MainCar_SceneManager::OnVehicleChanged.Add(this, &MainCar_MobileButtons::OnControllerOrVehicleChanged);
}

void MainCar_MobileButtons::OnDisable() {
  MainCar_SceneManager::OnControllerChanged.Remove(this, &MainCar_MobileButtons::OnControllerOrVehicleChanged);
  MainCar_SceneManager::OnVehicleChanged.Remove(this, &MainCar_MobileButtons::OnControllerOrVehicleChanged);
}

void MainCar_MobileButtons::OnDestroy() {
  // Another collector may have registered since; its entry must survive this one's destruction.
  if (instance.get() == this) instance = nullptr;
}

void MainCar_MobileButtons::Start() {
  // The brake's place is recorded here because the Gyro layout moves the button, and PutBrakeBack
  // needs the original to return to.
  if (MainCar_UIController* brake = brakeButton.get())
    if (RectTransform* rt = brake->GetComponent<RectTransform>())
      orgBrakeButtonPos = Vec3(rt->anchoredPosition.x, rt->anchoredPosition.y, 0.0f);
  CheckController();
}

// Under Mobile this shows the controls of all steering methods at once; the next Update hides
// those the current method doesn't use.
void MainCar_MobileButtons::CheckController() {
  MainCar_SceneManager* manager = MainCar_SceneManager::Instance();
  if (!manager || !manager->activePlayerVehicle) return;
  const bool mobile = Settings().controllerType == MainCar_Settings::ControllerType::Mobile;
  Show(gasButton.get(), mobile);
  Show(leftButton.get(), mobile);
  Show(rightButton.get(), mobile);
  Show(brakeButton.get(), mobile);
  Show(steeringWheel.get(), mobile);
  Show(handbrakeButton.get(), mobile);
  Show(joystick.get(), mobile);
  Show(NOSButton.get(), mobile && canUseNos);
  Show(NOSButtonSteeringWheel.get(), mobile && canUseNos);
  // The Mobile case leaves these two as they are.
  if (!mobile) {
    Show(gradualGasButton.get(), false);
    Show(gearButton.get(), false);
  }
}

// ---- every frame ----

void MainCar_MobileButtons::PutBrakeBack() {
  if (MainCar_UIController* brake = brakeButton.get())
    if (RectTransform* rt = brake->GetComponent<RectTransform>())
      rt->anchoredPosition = Vec2(orgBrakeButtonPos.x, orgBrakeButtonPos.y);
}

void MainCar_MobileButtons::KeepNosInStep(MainCar_UIController* shown, MainCar_UIController* hidden) {
  Show(shown, canUseNos);
  // The other layout's boost button would sit on top of this layout's controls.
  Show(hidden, false);
}

// Runs every frame, so a changed steering method takes effect without an event. Each case hides
// the other methods' controls, and those without tilt zero gyroInput, which no control would clear
// for them.
void MainCar_MobileButtons::Arrange(Method method) {
  MainCar_UISteeringWheelController* wheel = steeringWheel.get();
  MainCar_UIJoystick* stick = joystick.get();
  MainCar_UIController* left = leftButton.get();
  MainCar_UIController* right = rightButton.get();
  switch (method) {
    case Method::TouchScreen: {
      gyroInput = 0.0f;
      Show(wheel, false);
      KeepNosInStep(NOSButton.get(), NOSButtonSteeringWheel.get());
      Show(stick, false);
      // Has to be read before the button is shown. The brake goes back only on the frame the left
      // button reappears, not on every frame; the wheel and joystick cases use their own control
      // the same way.
      const bool leftWasHidden = left && !Shown(left);
      Show(left, true);
      Show(right, true);
      if (leftWasHidden) PutBrakeBack();
      break;
    }
    case Method::Gyro: {
      gyroInput = input_ ? TiltSteer(input_->acceleration().x) : 0.0f;
      Show(wheel, false);
      KeepNosInStep(NOSButton.get(), NOSButtonSteeringWheel.get());
      Show(stick, false);
      Show(left, false);
      Show(right, false);
      // Without steering buttons the brake takes the left button's place. Once the centres match
      // the offset is zero, so repeating this each frame leaves it there.
      MainCar_UIController* brake = brakeButton.get();
      RectTransform* brakeRt = brake ? brake->GetComponent<RectTransform>() : nullptr;
      RectTransform* leftRt = left ? left->GetComponent<RectTransform>() : nullptr;
      // Centre on centre: the two buttons may be pivoted at different corners.
      if (brakeRt && leftRt)
        brakeRt->SetPosition(brakeRt->position() + leftRt->screenRect().center() - brakeRt->screenRect().center());
      break;
    }
    case Method::SteeringWheel: {
      gyroInput = 0.0f;
      const bool wheelWasHidden = wheel && !Shown(wheel);
      Show(wheel, true);
      KeepNosInStep(NOSButtonSteeringWheel.get(), NOSButton.get());
      Show(stick, false);
      Show(left, false);
      Show(right, false);
      if (wheelWasHidden) PutBrakeBack();
      break;
    }
    case Method::Joystick: {
      gyroInput = 0.0f;
      Show(wheel, false);
      KeepNosInStep(NOSButton.get(), NOSButtonSteeringWheel.get());
      const bool stickWasHidden = stick && !Shown(stick);
      Show(stick, true);
      Show(left, false);
      Show(right, false);
      if (stickWasHidden) PutBrakeBack();
      break;
    }
    default:
      break;
  }
}

void MainCar_MobileButtons::Update() {
  MainCar_Settings& s = Settings();
  if (s.controllerType != MainCar_Settings::ControllerType::Mobile) return;

  // 1. The layout of the steering method, re-read every frame.
  Arrange(s.mobileController);

  // 2. Readings.
  throttleInput = GetInput(gasButton.get()) + GetInput(gradualGasButton.get());
  brakeInput = GetInput(brakeButton.get());
  leftInput = GetInput(leftButton.get());
  rightInput = GetInput(rightButton.get());
  handbrakeInput = GetInput(handbrakeButton.get());
  // Both boost buttons feed one value, so the sum is limited to 1.
  boostInput = Clamp(GetInput(NOSButton.get()) + GetInput(NOSButtonSteeringWheel.get()), 0.0f, 1.0f);
  // Without a wheel or a joystick its field keeps the last value, which is 0 from the start.
  if (const MainCar_UISteeringWheelController* wheel = steeringWheel.get()) steeringWheelInput = wheel->input;
  if (const MainCar_UIJoystick* stick = joystick.get()) joystickInput = stick->inputHorizontal();

  // 3. Into the record, only for a registered player vehicle.
  MainCar_SceneManager* manager = MainCar_SceneManager::Instance();
  const MainCarControllerVV3* vehicle = manager ? manager->activePlayerVehicle.get() : nullptr;
  // Without a vehicle the record and canUseNos keep their last contents.
  if (!vehicle) return;
  // Set after Arrange has run, so the boost buttons follow a change of vehicle one frame later.
  canUseNos = vehicle->useNOS;
  inputs.throttleInput = throttleInput;
  inputs.brakeInput = brakeInput;
  // The sources can simply be added because Arrange leaves one steering method active. Left counts
  // negative: right 1 with left 0.25 steers 0.75, and both fully pressed cancel out.
  inputs.steerInput = rightInput - leftInput + steeringWheelInput + gyroInput + joystickInput;
  inputs.handbrakeInput = handbrakeInput;
  inputs.boostInput = boostInput;
}
