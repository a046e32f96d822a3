#pragma once

#include <string>

#include "platform/core/Math.h"
#include "platform/scene/Scene.h"

namespace platform {
class Dropdown;
class InputField;
class Slider;
class Toggle;
}  // namespace platform
class MainCar_ColorPickerBySliders;
class MainCarControllerVV3;
class MenuBuilder;

// The customization panel: four menus (wheels, configuration, steering assistances, colours) whose
// sliders, toggles, input fields and dropdown drive MainCar_Customization for the scene's active player
// vehicle, and a refresh (CheckUIs) that sets every control from that vehicle.
class MainCar_CustomizerExample : public platform::Component {
 public:
  platform::Ref<platform::GameObject> wheelsMenu, configurationMenu, steeringAssistancesMenu, colorsMenu;
  platform::Ref<platform::Slider> frontCamber, rearCamber, frontSuspensionDistances, rearSuspensionDistances,
      frontSuspensionDampers, rearSuspensionDampers, frontSuspensionSprings, rearSuspensionSprings,
      gearShiftingThreshold, clutchThreshold;
  platform::Ref<platform::Toggle> TCS, ABS, ESP, SH, counterSteering, steeringSensitivity, NOS, turbo, exhaustFlame,
      revLimiter, transmission;
  platform::Ref<platform::InputField> maxSpeed, maxBrake, maxTorque;
  platform::Ref<platform::Dropdown> drivetrainMode;
  platform::Ref<platform::GameObject> panel;  // the whole panel, shown while customizing

  /// The scene's panel (found once and remembered), or nullptr.
  static MainCar_CustomizerExample* Instance();
  /// Builds the panel (hidden) under `canvas`, wired to the actions below.
  static MainCar_CustomizerExample* Build(const MenuBuilder& ui, platform::GameObject* canvas);

  void CheckUIs();
  void OpenMenu(platform::GameObject* activeMenu);
  void CloseAllMenus();
  void SetCustomizationMode(bool state);

  void SetFrontCambersBySlider(const platform::Slider& slider);
  void SetRearCambersBySlider(const platform::Slider& slider);
  void TogglePreviewSmokeByToggle(const platform::Toggle& toggle);
  void TogglePreviewExhaustFlameByToggle(const platform::Toggle& toggle);
  void SetSmokeColorByColorPicker(const MainCar_ColorPickerBySliders& picker);
  void SetHeadlightColorByColorPicker(const MainCar_ColorPickerBySliders& picker);
  /// Rim i of the changeable-wheels list, i the slider value truncated; an index outside the list is
  /// refused with a warning.
  void ChangeWheelsBySlider(const platform::Slider& slider);
  void SetFrontSuspensionTargetsBySlider(const platform::Slider& slider);
  void SetRearSuspensionTargetsBySlider(const platform::Slider& slider);
  void SetAllSuspensionTargetsByButton(float strength);
  void SetFrontSuspensionDistancesBySlider(const platform::Slider& slider);
  void SetRearSuspensionDistancesBySlider(const platform::Slider& slider);
  void SetGearShiftingThresholdBySlider(const platform::Slider& slider);
  void SetClutchThresholdBySlider(const platform::Slider& slider);
  void SetFrontSuspensionsSpringForceBySlider(const platform::Slider& slider);
  void SetRearSuspensionsSpringForceBySlider(const platform::Slider& slider);
  void SetFrontSuspensionsSpringDamperBySlider(const platform::Slider& slider);
  void SetRearSuspensionsSpringDamperBySlider(const platform::Slider& slider);
  void SetDriveTrainModeByDropdown(const platform::Dropdown& dropdown);
  void SetCounterSteeringByToggle(const platform::Toggle& toggle);
  void SetNOSByToggle(const platform::Toggle& toggle);
  void SetTurboByToggle(const platform::Toggle& toggle);
  void SetExhaustFlameByToggle(const platform::Toggle& toggle);
  void SetRevLimiterByToggle(const platform::Toggle& toggle);
  void SetESP(const platform::Toggle& toggle);
  void SetABS(const platform::Toggle& toggle);
  void SetTCS(const platform::Toggle& toggle);
  void SetSH(const platform::Toggle& toggle);
  void SetSHStrength(const platform::Slider& slider);
  void SetMaximumSpeedByInputField(platform::InputField& field);
  void SetMaximumTorqueByInputField(platform::InputField& field);
  void SetMaximumBrakeByInputField(platform::InputField& field);
  /// The number in `stringValue` (digits, sign, decimal point, "," as thousands separator), or 0 when it
  /// is not one. `defaultValue` is not used: a field that is not a number counts as 0.
  static float StringToFloat(const std::string& stringValue, float defaultValue);
  void RepairCar();
  void SetTransmission(const platform::Toggle& toggle);
  void SaveStats();
  void LoadStats();
  void ResetStats();

  void Start() override { CheckUIs(); }

 private:
  static MainCarControllerVV3* Vehicle();
  static platform::Ref<MainCar_CustomizerExample> instance;
};
