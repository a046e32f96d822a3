/*
 * Fills one input record from the controller family selected in the settings. GetInputs takes the
 * shared settings or the fallback, then reads keyboard and gamepad through the handles from
 * GetBindings, and touch controls through the installed hook. When a branch has no source to read,
 * the record keeps its previous values. Clutch and gear are not written here.
 */
#include "vehicle/MainCar_InputManager.h"

#include <cmath>

#include "platform/core/Math.h"
#include "platform/input/Input.h"
#include "platform/scene/World.h"
#include "vehicle/MainCar_Settings.h"

using platform::Clamp;
using platform::Input;

const MainCar_InputBindings* MainCar_InputManager::GetBindings(const MainCar_Settings& settings) {
  platform::World* world = platform::World::Active();
  return world ? world->Module<MainCar_InputBindings>().Resolve(settings) : nullptr;
}

MainCar_Inputs& MainCar_InputManager::GetInputs() {
  // The record belongs to the active world, so one world's inputs never reach the next.
  MainCar_Inputs& inputs = platform::World::ActiveLocal<MainCar_Inputs>();
  // Fetched anew on each call, so a changed controllerType takes effect at the next one.
  MainCar_Settings* settings = MainCar_Settings::Instance();
  if (!settings) settings = &MainCar_Settings::Fallback();
  const MainCar_InputBindings* b = nullptr;
  switch (settings->controllerType) {
    case MainCar_Settings::ControllerType::Keyboard: {
      // Without an active world there are no handles, and the record stays as it was.
      if (!(b = GetBindings(*settings))) break;
      const float vertical = b->module->GetAxis(b->vertical);
      // One axis serves both pedals: 0.7 gives throttle 0.7 and brake 0, while -0.4 gives throttle
      // 0 and brake 0.4.
      inputs.throttleInput = Clamp(vertical, 0.0f, 1.0f);
      inputs.brakeInput = std::fabs(Clamp(vertical, -1.0f, 0.0f));
      inputs.steerInput = Clamp(b->module->GetAxis(b->horizontal), -1.0f, 1.0f);
      inputs.handbrakeInput = b->module->GetKey(settings->handbrakeKB) ? 1.0f : 0.0f;
      inputs.boostInput = b->module->GetKey(settings->boostKB) ? 1.0f : 0.0f;
      break;
    }
    case MainCar_Settings::ControllerType::Mobile: {
      // Both a hook that is not installed and one that returns null end up here as null. The
      // fields are copied one by one, so clutchInput and gearInput in the shared record survive.
      if (const MainCar_Inputs* mobile = mobileInputsHook ? mobileInputsHook() : nullptr) {
        inputs.throttleInput = mobile->throttleInput;
        inputs.brakeInput = mobile->brakeInput;
        inputs.steerInput = mobile->steerInput;
        inputs.handbrakeInput = mobile->handbrakeInput;
        inputs.boostInput = mobile->boostInput;
      }
      break;
    }
    case MainCar_Settings::ControllerType::XBox360One: {
      if (!(b = GetBindings(*settings))) break;
      // Throttle and brake have an axis each, so unlike on the keyboard both can be applied at
      // once. The values are not clamped.
      inputs.throttleInput = b->module->GetAxis(b->xboxTriggerRight);
      inputs.brakeInput = b->module->GetAxis(b->xboxTriggerLeft);
      inputs.steerInput = b->module->GetAxis(b->xboxHorizontal);
      inputs.handbrakeInput = b->module->GetButton(b->xboxHandbrake) ? 1.0f : 0.0f;
      inputs.boostInput = b->module->GetButton(b->xboxBoost) ? 1.0f : 0.0f;
      break;
    }
    case MainCar_Settings::ControllerType::LogitechSteeringWheel:
    case MainCar_Settings::ControllerType::Custom:
      break;  // left for an outside writer: the record keeps its last values
  }
  return inputs;
}

// These queries go straight to Input, whatever controllerType says, and leave the shared record
// alone.
bool MainCar_InputManager::GetKeyDown(platform::KeyCode key) { return Input::GetKeyDown(key); }
bool MainCar_InputManager::GetKeyUp(platform::KeyCode key) { return Input::GetKeyUp(key); }
bool MainCar_InputManager::GetKey(platform::KeyCode key) { return Input::GetKey(key); }
bool MainCar_InputManager::GetButtonDown(std::string_view name) { return Input::GetButtonDown(name); }
bool MainCar_InputManager::GetButtonUp(std::string_view name) { return Input::GetButtonUp(name); }
bool MainCar_InputManager::GetButton(std::string_view name) { return Input::GetButton(name); }
