#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace platform {
class Button;
class Slider;
}  // namespace platform

class MainCar_Settings;

// One on-screen pedal or button with a value that rises while a finger holds it and falls after,
// or, on a slider, follows the finger and springs back to 0 on release.
class MainCar_UIController : public platform::Component {
 public:
  MainCar_Settings* MainCarSettingsInstance = nullptr;  // fetched on first use
  platform::Ref<platform::Button> button;               // on the same object, taken at creation
  platform::Ref<platform::Slider> slider;               // on the same object, taken at creation
  float input = 0.0f;                                   // 0..1
  bool pressing = false;                                // a finger is on the control

  // Rise rate, 1/s: the settings' UIButtonSensitivity.
  float sensitivity();
  // Fall rate, 1/s: the settings' UIButtonGravity.
  float gravity();

  // Sets pressing directly (keyboard shortcuts, scripted taps).
  void OnPress(bool isPressed);

  void Awake() override;
  void OnDisable() override;
  void Update() override;
  void OnPointerDown(const platform::PointerEventData& e) override;
  void OnPointerUp(const platform::PointerEventData& e) override;

 private:
  MainCar_Settings& Settings();
  int fingers_ = 0;  // pointers holding the control; it lets go when the last one lifts
};
