#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/Gamepad.h"
#include "platform/input/KeyCode.h"

namespace platform {

/// One timed input event of a script.
struct InputScriptEvent {
  enum class Kind {
    Key,            // key down/up
    GamepadAxis,    // stick -1..1 or trigger 0..1
    GamepadButton,  // button down/up
    Touch,          // finger down/move/up at a screen fraction
    Mouse,          // mouse button down/up or a move, at a screen fraction
    Tilt,           // accelerometer reading, g
    Press,          // finger down on a widget (by object name)
    Drag,           // finger moved to a point of a widget
    Release,        // finger up where it last was
  };
  enum class Phase { Down, Move, Up };

  float time = 0.0f;  // seconds from the start of the run
  Kind kind = Kind::Key;
  Phase phase = Phase::Down;
  KeyCode key = KeyCode::None;
  GamepadAxis axis = GamepadAxis::LeftX;
  GamepadButton button = GamepadButton::A;
  int pad = 0;
  float value = 0.0f;
  int finger = 0;      // finger id, or the mouse button (0 left, 1 right, 2 middle)
  Vec2 at{0.0f};       // Touch/Mouse: screen fraction, origin bottom-left; Press/Drag: offset from the widget's
                       // centre as a fraction of its size
  std::string target;  // Press/Drag: object name or path
  Vec3 tilt{0, 0, -1};
};

/// A list of timed input events, from JSON:
///
///   {"events": [ {"t": 0, "press": "Gas", "finger": 0}, {"t": 5, "release": "Gas", "finger": 0},
///                {"t": 0.5, "touch": "down", "finger": 1, "at": [0.1, 0.2]},
///                {"t": 1, "drag": "Steering Wheel", "finger": 1, "at": [-0.4, 0]},
///                {"t": 0, "key": "W", "down": true}, {"t": 0, "pad_axis": "leftx", "value": 0.5},
///                {"t": 0, "pad_button": "a", "down": true}, {"t": 0, "mouse": "down", "at": [0.5, 0.5]},
///                {"t": 0, "tilt": [0.34, 0, -0.94]}, {"t": 0, "tilt_deg": 20}, {"t": 2, "tap": "Headlights"} ] }
///
/// (a bare array of events works too). "tap" is a press and a release 0.1 s later; "tilt_deg" is a roll
/// to the right by that many degrees. Events play in time order; ties keep the file's order.
class InputScript {
 public:
  std::vector<InputScriptEvent> events;

  /// Parses a script; on error `out` is untouched and `error` names the event and field.
  static bool Parse(std::string_view json, std::string_view source, InputScript& out, std::string& error);
  /// Reads and parses a file.
  static bool Load(const std::string& path, InputScript& out, std::string& error);
};

}  // namespace platform
