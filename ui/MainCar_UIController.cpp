/*
 * Turns presses on a touch control into an input between 0 and 1. Pointer events only keep the
 * finger count and the pressing flag; Update derives the value from them, ramping a plain button
 * up and down over time and taking a slider's position directly.
 */
#include "ui/MainCar_UIController.h"

#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "vehicle/MainCar_Settings.h"

using namespace platform;

MainCar_Settings& MainCar_UIController::Settings() {
  if (!MainCarSettingsInstance) MainCarSettingsInstance = MainCar_Settings::Instance();
  return MainCarSettingsInstance ? *MainCarSettingsInstance : MainCar_Settings::Fallback();
}

float MainCar_UIController::sensitivity() { return Settings().UIButtonSensitivity; }
float MainCar_UIController::gravity() { return Settings().UIButtonGravity; }

void MainCar_UIController::Awake() {
  button = GetComponent<Button>();
  slider = GetComponent<Slider>();
}

// Sets the state outright, discarding any fingers counted so far.
void MainCar_UIController::OnPress(bool isPressed) {
  pressing = isPressed;
  fingers_ = isPressed ? 1 : 0;
}

void MainCar_UIController::OnPointerDown(const PointerEventData&) {
  ++fingers_;
  pressing = true;
}

void MainCar_UIController::OnPointerUp(const PointerEventData&) {
  // With two fingers down, lifting one keeps the control pressed. The floor covers a release
  // arriving after OnDisable has reset the count.
  fingers_ = fingers_ > 0 ? fingers_ - 1 : 0;
  pressing = fingers_ > 0;
}

void MainCar_UIController::OnDisable() {
  input = 0.0f;
  pressing = false;
  fingers_ = 0;
}

void MainCar_UIController::Update() {
  if (Button* b = button.get(); b && !b->interactable) {
    pressing = false;
    fingers_ = 0;
    input = 0.0f;
    return;
  }
  Slider* s = slider.get();
  if (s && !s->interactable) {
    pressing = false;
    fingers_ = 0;
    input = 0.0f;
    s->SetValue(0.0f);
    return;
  }
  if (s) {
    input = pressing ? s->value() : 0.0f;
    // Writing the value back makes a released slider spring to 0.
    s->SetValue(input);
  } else {
    const float dt = Time::deltaTime();
    // At a sensitivity of 5 and 0.02 s frames, a press adds 0.1 per frame and is full after ten.
    input += pressing ? sensitivity() * dt : -gravity() * dt;
  }
  input = Clamp(input, 0.0f, 1.0f);
}
