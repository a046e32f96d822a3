#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Object.h"
#include "vehicle/MainCar_Core.h"
#include "vehicle/MainCar_Inputs.h"
#include "vehicle/MainCar_Settings.h"

namespace platform {
class InputModule;
}

class MainCar_UIController;
class MainCar_UIJoystick;
class MainCar_UISteeringWheelController;

// The touch-control collector: shows the controls of the chosen steering method, reads every pedal,
// button, the wheel, the joystick and the tilt each frame and writes the sum into `inputs`, which the
// input manager copies while the controller type is Mobile. One per scene.
class MainCar_MobileButtons : public MainCar_Core {
 public:
  // The scene's collector: the cached one, else the first in the active world; nullptr without one.
  static MainCar_MobileButtons* Instance();
  // The collector of the active world that has woken, without searching; nullptr when there is none.
  static MainCar_MobileButtons* Awoken();

  MainCar_Settings* MainCarSettingsInstance = nullptr;
  platform::Ref<MainCar_UIController> gasButton;
  platform::Ref<MainCar_UIController> gradualGasButton;  // slider pedal: follows the finger, springs back
  platform::Ref<MainCar_UIController> brakeButton;
  platform::Ref<MainCar_UIController> leftButton;
  platform::Ref<MainCar_UIController> rightButton;
  platform::Ref<MainCar_UISteeringWheelController> steeringWheel;
  platform::Ref<MainCar_UIController> handbrakeButton;
  platform::Ref<MainCar_UIController> NOSButton;               // boost of the button layouts
  platform::Ref<MainCar_UIController> NOSButtonSteeringWheel;  // boost of the wheel layout
  platform::Ref<platform::GameObject> gearButton;              // only ever hidden here
  platform::Ref<MainCar_UIJoystick> joystick;

  MainCar_Inputs inputs;  // read by the input manager under Mobile

  float throttleInput = 0.0f;
  float brakeInput = 0.0f;
  float leftInput = 0.0f;
  float rightInput = 0.0f;
  float steeringWheelInput = 0.0f;
  float handbrakeInput = 0.0f;
  float boostInput = 0.0f;
  float gyroInput = 0.0f;
  float joystickInput = 0.0f;
  bool canUseNos = false;                  // the player vehicle's useNOS
  platform::Vec3 orgBrakeButtonPos{0.0f};  // the brake's anchored position before the first frame

  // Tilt: the reading (g, device x) at the holding angle taken as centre, and the share of full steer
  // around centre that reads 0 (the rest is stretched so a full tilt still steers fully).
  float tiltCalibration = 0.0f;
  float tiltDeadZone = 0.05f;
  // The current holding angle becomes centre.
  void CalibrateTilt();
  // Steer from a tilt reading with the calibration, dead zone and the settings' gyroSensitivity.
  float TiltSteer(float accelerationX);

  // Shows the whole control set under Mobile, hides it otherwise; nothing without a player vehicle.
  void CheckController();
  // A control's value, 0 when it is absent.
  static float GetInput(const MainCar_UIController* control);
  // The joystick's deflection, zero when it is absent.
  static platform::Vec2 GetInput(const MainCar_UIJoystick* stick);

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  MainCar_Settings& Settings();
  void Arrange(MainCar_Settings::MobileController method);
  void KeepNosInStep(MainCar_UIController* shown, MainCar_UIController* hidden);
  void PutBrakeBack();
  void OnControllerOrVehicleChanged() { CheckController(); }

  static platform::Ref<MainCar_MobileButtons> instance;
  platform::InputModule* input_ = nullptr;
};
