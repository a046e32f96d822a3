#pragma once

#include <string_view>

#include "platform/input/KeyCode.h"
#include "vehicle/MainCar_InputBindings.h"
#include "vehicle/MainCar_Inputs.h"

class MainCar_Settings;

// Samples the device family chosen in the settings into one shared input record, which every
// player-controlled vehicle fetches once per frame; and passes key and button queries through.
class MainCar_InputManager {
 public:
  // Refills and returns the shared record (the active world's: the same object on every call while
  // that world lives, never replaced).
  static MainCar_Inputs& GetInputs();
  // The active world's handles for the settings' names; nullptr without a world.
  static const MainCar_InputBindings* GetBindings(const MainCar_Settings& settings);

  // Pass-through queries: pressed this frame, released this frame, held. The named ones look names
  // up; per-frame game code uses GetBindings instead.
  static bool GetKeyDown(platform::KeyCode key);
  static bool GetKeyUp(platform::KeyCode key);
  static bool GetKey(platform::KeyCode key);
  static bool GetButtonDown(std::string_view name);
  static bool GetButtonUp(std::string_view name);
  static bool GetButton(std::string_view name);

  // The touch controls' record, installed by the touch-control layer (which sits above the vehicle
  // library); while it returns nullptr the shared record is left unchanged under Mobile.
  static inline MainCar_Inputs* (*mobileInputsHook)() = nullptr;
};
