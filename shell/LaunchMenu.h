#pragma once

#include <string>

#include "platform/scene/Scene.h"

namespace platform {
class Text;
}
class MenuArt;
class PageController;
class SettingsPage;
class VehicleSelect;

// Builds the menu scene's screens in code and wires them to the shell's components: the showroom
// arrows and plate (VehicleSelect, found in the scene), Play / Rate / Privacy (PageController), the
// settings page, the rating prompt with its star widget, the start-up loading overlay (ADS) and the
// scene-load progress panel. Widgets carry stable names ("NextArrow", "PrevArrow", "Play", "Settings",
// "Rate", "Privacy", ...) for input scripts.
class LaunchMenu : public platform::Component {
 public:
  static constexpr const char* kCarNames[5] = {"CITY HATCH", "METRO SEDAN", "URBAN SUV", "STREET COUPE",
                                               "POLICE CRUISER"};

  platform::Ref<VehicleSelect> showroom;
  platform::Ref<PageController> pages;
  platform::Ref<SettingsPage> settingsPage;
  platform::Ref<platform::Text> carName;
  platform::Ref<MenuArt> carDots;

  void Awake() override;
  /// Keeps the plate on the car on show (only rewrites it when the car changes).
  void Update() override;

 private:
  int shownId_ = -1;
};
