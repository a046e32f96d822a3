#pragma once

#include <string_view>

#include "platform/core/Math.h"
#include "platform/input/Gamepad.h"
#include "platform/input/KeyCode.h"
#include "platform/input/Touch.h"

namespace platform {

class InputModule;

/// Static view of the current InputModule, for components. When no module exists yet, the first
/// query creates one in the active world; with no world every query reads idle.
/// Positions are screen pixels, origin bottom-left, y up.
class Input {
 public:
  /// The module queries go to, or nullptr without a world.
  static InputModule* module();

  /// Held now.
  static bool GetKey(KeyCode key);
  /// Pressed this frame.
  static bool GetKeyDown(KeyCode key);
  /// Released this frame.
  static bool GetKeyUp(KeyCode key);
  /// Any key or mouse button held.
  static bool anyKey();
  /// Text typed this frame ('\b' backspace, '\n' return).
  static std::string_view inputString();

  /// Named axis from the input map, smoothed.
  static float GetAxis(std::string_view name);
  /// Named axis without smoothing.
  static float GetAxisRaw(std::string_view name);
  /// Named button held now.
  static bool GetButton(std::string_view name);
  /// Named button went down this frame.
  static bool GetButtonDown(std::string_view name);
  /// Named button came up this frame.
  static bool GetButtonUp(std::string_view name);

  /// Pointer position, pixels.
  static Vec2 mousePosition();
  /// Pointer motion this frame, pixels.
  static Vec2 mouseDelta();
  /// Wheel notches this frame.
  static Vec2 mouseScrollDelta();
  /// Held now; 0 left, 1 right, 2 middle.
  static bool GetMouseButton(int button);
  /// Pressed this frame.
  static bool GetMouseButtonDown(int button);
  /// Released this frame.
  static bool GetMouseButtonUp(int button);

  /// Fingers on the screen this frame.
  static int touchCount();
  /// The i-th finger this frame (an idle touch, with an error logged, when out of range).
  static Touch GetTouch(int index);

  /// In g; flat, screen up reads (0, 0, -1).
  static Vec3 acceleration();

  /// Connected gamepads.
  static int gamepadCount();
  /// Sticks -1..1, triggers 0..1.
  static float GetGamepadAxis(GamepadAxis axis, int pad = 0);
  /// Held now.
  static bool GetGamepadButton(GamepadButton button, int pad = 0);
  /// Pressed this frame.
  static bool GetGamepadButtonDown(GamepadButton button, int pad = 0);
  /// Released this frame.
  static bool GetGamepadButtonUp(GamepadButton button, int pad = 0);
};

}  // namespace platform
