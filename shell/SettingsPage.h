#pragma once

#include <array>

#include "platform/scene/Scene.h"
#include "shell/GameSettings.h"

namespace platform {
class Slider;
}
class MenuArt;
class MenuBuilder;

// The settings page: steering method, tilt sensitivity and calibration, units, sound and music volume
// and graphics quality, drawn with icons rather than words. Every change is applied at once and
// stored. Build() makes the page (hidden) under a canvas; Open/Close show and hide it.
class SettingsPage : public platform::Component {
 public:
  GameSettings settings;
  platform::Ref<platform::GameObject> page;  // the modal (scrim and panel)
  std::array<platform::Ref<MenuArt>, 4> steeringButtons;
  std::array<platform::Ref<MenuArt>, 2> unitButtons;
  platform::Ref<platform::Slider> tiltSensitivity, soundVolume, musicVolume, quality;
  platform::Ref<MenuArt> qualityDots;

  /// Builds the page under `canvas` and returns it; the component sits on the page's root.
  static SettingsPage* Build(const MenuBuilder& ui, platform::GameObject* canvas);

  void Open();
  void Close();
  bool isOpen() const;
  void SetSteering(int method);
  void SetUnits(int units);
  /// The phone's current tilt becomes straight ahead.
  void Calibrate();

  /// Reads the stored settings, applies them and shows them on the controls.
  void Start() override;

 private:
  void Changed();
  void Refresh();
};
