#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/input/Gamepad.h"
#include "platform/input/InputMap.h"
#include "platform/input/KeyCode.h"
#include "platform/input/Touch.h"
#include "platform/scene/World.h"

union SDL_Event;

namespace platform {

/// Handle of a named axis or button, stable for the module's life (across map reloads); cache it
/// in Awake and query by handle in per-frame code.
using InputId = int;

/// Keyboard, mouse, touches, gamepads and the accelerometer, sampled once per frame in BeginFrame.
///
/// Order inside BeginFrame: last frame's one-frame flags clear, SDL's queue is drained (when SDL's
/// event subsystem is running), then scripted input queued since the last frame is applied through
/// the same event path, then the named axes and buttons are updated from the result. Every event,
/// real or scripted, reaches the listeners after the module has taken it in.
///
/// Screen positions are pixels (SDL window points), origin bottom-left, y up.
class InputModule final : public WorldModule {
 public:
  explicit InputModule(World& world);
  ~InputModule() override;
  InputModule(const InputModule&) = delete;
  InputModule& operator=(const InputModule&) = delete;

  /// The most recently created module still alive (the static Input facade reads it).
  static InputModule* Current();

  /// Samples every device for this frame (see the order above).
  void BeginFrame() override;

  // ---- input map ----
  /// Replaces the named axes and buttons from a JSON file; on error the old map stays (see InputMap).
  Result<void> LoadMap(const std::string& path);
  /// Same from text; `source` names it in errors.
  Result<void> LoadMapFromText(std::string_view json, std::string_view source);
  /// The map in force (empty until one loads).
  const InputMap& map() const { return map_; }

  // ---- raw events ----
  using EventListener = std::function<void(const SDL_Event&)>;
  /// Every SDL event taken this frame is passed on in order (ImGui, window resize, quit).
  uint64_t AddEventListener(EventListener listener);
  /// Stops passing events to the listener with that id.
  void RemoveEventListener(uint64_t id);

  // ---- screen ----
  /// Size of the window in points; tracked from SDL window events, 1280x720 until a window reports.
  Vec2 screenSize() const { return screenSize_; }
  /// Sets the size used to place touches and flip mouse y (tools, tests, the app before its first resize).
  void SetScreenSize(Vec2 size);

  // ---- keyboard ----
  /// Held now.
  bool GetKey(KeyCode key) const { return (keys_[Index(key)] & kHeld) != 0; }
  /// Pressed this frame.
  bool GetKeyDown(KeyCode key) const { return (keys_[Index(key)] & kDown) != 0; }
  /// Released this frame.
  bool GetKeyUp(KeyCode key) const { return (keys_[Index(key)] & kUp) != 0; }
  /// Any key or mouse button held.
  bool anyKey() const;
  /// Text typed this frame, UTF-8, with '\b' for each backspace and '\n' for each return (repeats included).
  const std::string& inputString() const { return inputString_; }
  /// Starts or stops SDL text input (the on-screen keyboard on phones).
  void SetTextInputActive(bool active);
  /// Whether SetTextInputActive(true) is in force.
  bool textInputActive() const { return textInputActive_; }

  // ---- named axes and buttons ----
  /// Handle for a name; a name the map lacks gets a handle that reads 0 until a map provides it.
  InputId AxisId(std::string_view name);
  InputId ButtonId(std::string_view name);
  /// Smoothed value, -1..1 for digital sources; unknown names read 0 with one error in the log.
  float GetAxis(std::string_view name);
  /// Same by handle, without the lookup (per-frame code).
  float GetAxis(InputId id) const;
  /// Without smoothing: -1, 0 or 1 from digital sources, analog sources after their dead zone.
  float GetAxisRaw(std::string_view name);
  float GetAxisRaw(InputId id) const;
  /// Held now; unknown names read released with one error in the log.
  bool GetButton(std::string_view name);
  bool GetButton(InputId id) const;
  /// Went down this frame (a second source going down while one is held does not count).
  bool GetButtonDown(std::string_view name);
  bool GetButtonDown(InputId id) const;
  /// Came up this frame.
  bool GetButtonUp(std::string_view name);
  bool GetButtonUp(InputId id) const;

  // ---- mouse ----
  /// Pointer position in pixels, origin bottom-left.
  Vec2 mousePosition() const { return mousePosition_; }
  /// Motion this frame, pixels (y up).
  Vec2 mouseDelta() const { return mouseDelta_; }
  /// Wheel notches this frame (y away from the player is positive).
  Vec2 mouseScrollDelta() const { return mouseScroll_; }
  /// True once a real mouse has reported; touch-synthesised mouse events never count.
  bool mousePresent() const { return mousePresent_; }
  /// Held now; 0 left, 1 right, 2 middle.
  bool GetMouseButton(int button) const { return (MouseFlags(button) & kHeld) != 0; }
  /// Pressed this frame.
  bool GetMouseButtonDown(int button) const { return (MouseFlags(button) & kDown) != 0; }
  /// Released this frame.
  bool GetMouseButtonUp(int button) const { return (MouseFlags(button) & kUp) != 0; }

  // ---- touches ----
  /// Fingers reported this frame, ended ones included for the frame they end in.
  int touchCount() const { return static_cast<int>(touches_.size()); }
  /// The i-th touch this frame in the order fingers went down; an out-of-range index logs an error
  /// and returns an idle touch.
  const Touch& GetTouch(int index) const;

  // ---- accelerometer ----
  /// Acceleration in g, device axes; a device lying flat, screen up, reads (0, 0, -1). Without a
  /// sensor, keys tilt a stand-in (see standInTiltLeft/Right).
  Vec3 acceleration() const { return acceleration_; }
  /// True once a real (or scripted) accelerometer has reported.
  bool hasAccelerometer() const { return hasAccelerometer_; }
  /// Keys that tilt the stand-in accelerometer left (negative x) and right; without them a gamepad's left
  /// stick tilts it in proportion.
  KeyCode standInTiltLeft = KeyCode::J;
  KeyCode standInTiltRight = KeyCode::L;
  float standInMaxTilt = 30.0f;     // degrees; 30 degrees reads 0.5 g on x
  float standInTiltSpeed = 120.0f;  // degrees per second, both towards a key's side and back to level

  // ---- gamepads ----
  /// Connected (and scripted) gamepads, in the order they appeared.
  int gamepadCount() const { return static_cast<int>(pads_.size()); }
  /// Sticks -1..1, triggers 0..1, 0 for a missing pad; no dead zone (the map's axes have theirs).
  float GetGamepadAxis(GamepadAxis axis, int pad = 0) const;
  /// Held now on that pad.
  bool GetGamepadButton(GamepadButton button, int pad = 0) const { return (PadFlags(button, pad) & kHeld) != 0; }
  /// Pressed this frame on that pad.
  bool GetGamepadButtonDown(GamepadButton button, int pad = 0) const { return (PadFlags(button, pad) & kDown) != 0; }
  /// Released this frame on that pad.
  bool GetGamepadButtonUp(GamepadButton button, int pad = 0) const { return (PadFlags(button, pad) & kUp) != 0; }
  /// The controller's name as SDL reports it ("Scripted gamepad" for injected ones), "" for a missing pad.
  const std::string& gamepadName(int pad) const;

  // ---- scripted input: queued, applied at the next BeginFrame as SDL events ----
  /// A key press or release.
  void InjectKeyDown(KeyCode key);
  void InjectKeyUp(KeyCode key);
  /// Text as if typed (SDL text input events).
  void InjectText(std::string_view utf8);
  /// Holds the named axis at `value` (GetAxis and GetAxisRaw) until cleared.
  void InjectAxisOverride(std::string_view name, float value);
  /// Lets the named axis follow its devices again.
  void ClearAxisOverride(std::string_view name);
  /// A finger landing, moving and lifting at screen positions (SDL finger events).
  void InjectTouchBegin(int fingerId, Vec2 position);
  void InjectTouchMove(int fingerId, Vec2 position);
  void InjectTouchEnd(int fingerId, Vec2 position);
  /// The mouse moving to a screen position (whole pixels, as SDL reports them).
  void InjectMouseMove(Vec2 position);
  /// Moves the mouse to `position`, then presses or releases `button` (0 left, 1 right, 2 middle).
  void InjectMouseButton(int button, bool down, Vec2 position);
  /// Wheel notches, y away from the player positive.
  void InjectMouseWheel(Vec2 notches);
  /// Sticks -1..1, triggers 0..1. A pad index past the connected ones adds a scripted pad.
  void InjectGamepadAxis(int pad, GamepadAxis axis, float value);
  /// A pad button press or release; pad indices as for InjectGamepadAxis.
  void InjectGamepadButton(int pad, GamepadButton button, bool down);
  /// The pad at that index being unplugged.
  void InjectGamepadRemoved(int pad);
  /// Acceleration in g, as acceleration() will read it.
  void InjectAcceleration(Vec3 g);
  /// Any SDL event, as if SDL had delivered it (window events, touch-synthesised mouse events).
  void InjectEvent(const SDL_Event& event);

 private:
  enum Flag : uint8_t { kHeld = 1, kDown = 2, kUp = 4 };
  struct Impl;  // SDL controller and sensor handles, the scripted event queue

  struct AxisSlot {
    std::string name;
    int def = -1;  // index into map_.axes(), -1 when the map has no such axis
    float value = 0.0f;
    float raw = 0.0f;
    float digital = 0.0f;  // eased state of the keys and gamepad buttons
    bool overridden = false;
    float overrideValue = 0.0f;
    bool reported = false;  // the missing-axis error has been logged
  };
  struct ButtonSlot {
    std::string name;
    int def = -1;
    uint8_t flags = 0;
    bool reported = false;
  };
  struct TouchRecord {
    Touch touch;
    int64_t sdlFinger = 0;
    Vec2 framePosition{0};  // position at the start of the frame
    bool moved = false;
    bool endPending = false;  // lifted in the frame it went down: reported Ended next frame
  };
  struct Pad {
    int32_t instanceId = 0;
    std::string name;
    std::array<float, kGamepadAxisCount> axes{};
    std::array<uint8_t, kGamepadButtonCount> buttons{};
  };
  struct PendingOverride {
    int slot;
    bool set;
    float value;
  };
  struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using NameIndex = std::unordered_map<std::string, int, StringHash, std::equal_to<>>;

  static size_t Index(KeyCode key) {
    const auto i = static_cast<size_t>(key);
    return i < static_cast<size_t>(kKeyCodeCount) ? i : 0;
  }
  uint8_t MouseFlags(int button) const { return button >= 0 && button < 3 ? mouseButtons_[button] : 0; }
  uint8_t PadFlags(GamepadButton button, int pad) const;

  void InitSdlDevices();
  void ProcessEvent(const SDL_Event& e);
  void SetKey(KeyCode key, bool down);
  void SetMouseButton(int button, bool down);
  static void SetFlags(uint8_t& flags, bool down);
  void ReleaseEverything();
  void FingerDown(int64_t finger, Vec2 position, float pressure);
  void FingerMotion(int64_t finger, Vec2 position, float pressure);
  void FingerUp(int64_t finger, Vec2 position);
  Pad* FindPad(int32_t instanceId);
  int32_t PadInstanceForInjection(int pad);
  void UpdateTouchesAfterEvents();
  void UpdateStandInTilt(float dt);
  void UpdateAxes(float dt);
  void UpdateButtons();
  /// Takes a loaded map, or logs why it was refused and keeps the current one.
  Result<void> UseMap(Result<InputMap> loaded);
  void BindSlots();
  float AnalogValue(const InputAxisDef& def) const;
  bool KeyOrButtonHeld(const std::vector<KeyCode>& keys, const std::vector<GamepadButton>& buttons) const;
  bool KeyOrButtonPressedThisFrame(const std::vector<KeyCode>& keys, const std::vector<GamepadButton>& buttons) const;
  Vec2 TouchToScreen(float x, float y) const;
  int SlotForAxis(std::string_view name);
  int SlotForButton(std::string_view name);
  const AxisSlot* AxisSlotFor(std::string_view name);
  const ButtonSlot* ButtonSlotFor(std::string_view name);
  void Queue(const SDL_Event& e);

  std::unique_ptr<Impl> impl_;
  bool sdlChecked_ = false;
  bool ownsSdlSubsystems_ = false;
  Event<const SDL_Event&> listeners_;

  InputMap map_;
  std::vector<AxisSlot> axisSlots_;
  std::vector<ButtonSlot> buttonSlots_;
  NameIndex axisIndex_, buttonIndex_;

  std::array<uint8_t, kKeyCodeCount> keys_{};
  std::string inputString_;
  bool textInputActive_ = false;

  Vec2 screenSize_{1280, 720};
  Vec2 mousePosition_{0};
  Vec2 mouseDelta_{0};
  Vec2 mouseScroll_{0};
  Vec2 injectedMouse_{0};  // where scripted mouse events last left the pointer
  bool mousePresent_ = false;
  std::array<uint8_t, 3> mouseButtons_{};

  std::vector<TouchRecord> touches_;
  std::vector<Pad> pads_;
  int32_t nextScriptedPad_ = 0;

  Vec3 acceleration_{0, 0, -1};
  bool hasAccelerometer_ = false;
  float standInAngle_ = 0.0f;

  std::vector<PendingOverride> pendingOverrides_;
};

}  // namespace platform
