#pragma once

#include <cstdint>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace platform {
class Dropdown;
class Graphic;
class Text;
}  // namespace platform

class MainCar_DashboardInputs;
class MainCar_Settings;

// The HUD canvas: shows the HUD groups of its display type, and writes the digital readouts, the
// recording state and the warning lamps after all frame updates.
class MainCar_UIDashboardDisplay : public platform::Component {
 public:
  enum class DisplayType : int32_t { Full = 0, Customization = 1, TopButtonsOnly = 2, Off = 3 };

  platform::Ref<MainCar_DashboardInputs> inputs;  // on the same object; without it the display switches off
  DisplayType displayType = DisplayType::Full;
  platform::Ref<platform::GameObject> topButtons, controllerButtons, gauges, customizationMenu;
  platform::Ref<platform::Text> RPMLabel, KMHLabel, GearLabel, recordingLabel;
  // Warning lamps, lit by colour: any graphic (an image, an icon, a label).
  platform::Ref<platform::Graphic> ABS, ESP, Park, Headlights, leftIndicator, rightIndicator, heatIndicator,
      fuelIndicator, rpmIndicator;
  platform::Ref<platform::Dropdown> mobileControllers;  // steering-method selector, for touch control only

  void SetDisplayType(DisplayType type) { displayType = type; }
  // The steering-method selector is usable only under touch control.
  void CheckController();

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void Update() override;
  void LateUpdate() override;

 private:
  MainCar_Settings& Settings();
  MainCar_Settings* settings_ = nullptr;
  // Label text last written, so an unchanged reading does not rebuild the string.
  int shownRpm_ = -1, shownSpeed_ = -1, shownGear_ = -100;
  bool shownMph_ = false;
};
