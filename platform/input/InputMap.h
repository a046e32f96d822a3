#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"
#include "platform/input/Gamepad.h"
#include "platform/input/KeyCode.h"

namespace platform {

/// Which mouse reading drives an axis.
enum class MouseAxis { None, X, Y, Wheel };

/// One named axis. Digital sources (keys, gamepad buttons) ease towards their target at
/// `sensitivity` units/s and back to 0 at `gravity` units/s; the gamepad axis and mouse are read
/// as they are. The axis reads whichever source is furthest from 0.
struct InputAxisDef {
  std::string name;
  std::vector<KeyCode> positiveKeys, negativeKeys;  // first is the primary key, the rest alternates
  std::vector<GamepadButton> positiveButtons, negativeButtons;
  float sensitivity = 3.0f;  // units/s towards the target
  float gravity = 3.0f;      // units/s back to 0 when nothing is held
  bool snap = false;         // jump to 0 first when the opposite direction is pressed
  bool hasGamepadAxis = false;
  GamepadAxis gamepadAxis = GamepadAxis::LeftX;
  /// Readings closer to 0 than this are 0; the rest is rescaled so the axis still reaches 1.
  float deadZone = 0.0f;
  bool invert = false;  // negates the gamepad axis
  MouseAxis mouse = MouseAxis::None;
  float mouseSensitivity = 0.1f;  // axis units per pixel (per wheel notch for the wheel)

  bool hasDigital() const {
    return !positiveKeys.empty() || !negativeKeys.empty() || !positiveButtons.empty() || !negativeButtons.empty();
  }
};

/// One named button: held while any of its keys, gamepad buttons or mouse buttons is held.
struct InputButtonDef {
  std::string name;
  std::vector<KeyCode> keys;
  std::vector<GamepadButton> gamepadButtons;
  std::vector<int> mouseButtons;  // 0 left, 1 right, 2 middle
};

/// The named axes and buttons, read from a JSON file:
///   { "axes": [ { "name": "Horizontal", "positive": ["RightArrow", "D"], "negative": ["LeftArrow", "A"],
///                 "gamepadPositive": ["dpright"], "gamepadNegative": ["dpleft"],
///                 "gamepadAxis": "leftx", "deadZone": 0.19, "invert": false,
///                 "sensitivity": 3, "gravity": 3, "snap": true,
///                 "mouse": "x" | "y" | "wheel", "mouseSensitivity": 0.1 } ],
///     "buttons": [ { "name": "Fire1", "keys": ["LeftControl"], "gamepadButtons": ["a"], "mouseButtons": [0] } ] }
/// Only "name" and one source are required. Unknown fields, unknown key or button names, wrong
/// types, out-of-range numbers and repeated names are refused.
class InputMap {
 public:
  /// Reads a map file, or says what is wrong, naming the file and the entry (not logged).
  static Result<InputMap> Load(const std::string& path);
  /// Same from text; `source` names it in errors.
  static Result<InputMap> Parse(std::string_view json, std::string_view source);

  /// Axes in file order.
  const std::vector<InputAxisDef>& axes() const { return axes_; }
  /// Buttons in file order.
  const std::vector<InputButtonDef>& buttons() const { return buttons_; }
  /// The axis of that name, or nullptr.
  const InputAxisDef* FindAxis(std::string_view name) const;
  /// The button of that name, or nullptr.
  const InputButtonDef* FindButton(std::string_view name) const;

 private:
  std::vector<InputAxisDef> axes_;
  std::vector<InputButtonDef> buttons_;
};

}  // namespace platform
