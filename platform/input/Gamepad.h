#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

/// Analog controls of a standard gamepad, in SDL_GameController's order. Sticks read -1..1 (x right,
/// y down, as SDL reports them), triggers 0..1.
enum class GamepadAxis : uint8_t { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };

/// Buttons of a standard gamepad (Xbox layout names), in SDL_GameController's order.
enum class GamepadButton : uint8_t {
  A,
  B,
  X,
  Y,
  Back,
  Guide,
  Start,
  LeftStick,
  RightStick,
  LeftShoulder,
  RightShoulder,
  DPadUp,
  DPadDown,
  DPadLeft,
  DPadRight,
  Count
};

inline constexpr int kGamepadAxisCount = static_cast<int>(GamepadAxis::Count);
inline constexpr int kGamepadButtonCount = static_cast<int>(GamepadButton::Count);

/// "leftx", "lefty", "rightx", "righty", "triggerleft", "triggerright".
std::string_view GamepadAxisName(GamepadAxis axis);
/// Parses an axis name, case-insensitive; SDL's spellings "lefttrigger"/"righttrigger" are taken too.
bool GamepadAxisFromName(std::string_view name, GamepadAxis& out);
/// SDL's button names: "a", "b", "x", "y", "back", "guide", "start", "leftstick", "rightstick",
/// "leftshoulder", "rightshoulder", "dpup", "dpdown", "dpleft", "dpright".
std::string_view GamepadButtonName(GamepadButton button);
/// Parses a button name, case-insensitive.
bool GamepadButtonFromName(std::string_view name, GamepadButton& out);

}  // namespace platform
