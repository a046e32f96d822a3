/*
 * Turns SDL events and scripted input into per-frame state for keys, mouse, touches, gamepads and
 * tilt, and derives the named axes and buttons of the input map from it. BeginFrame drives a
 * frame: it drops last frame's one-frame state, drains SDL's queue and then the scripted queue
 * through ProcessEvent, applies axis overrides, and recomputes touches, tilt, axes and buttons.
 * Scripted input is built as SDL events, so it takes the same path as real input and shows at the
 * next BeginFrame. Names resolve to slots whose indices serve as ids and survive a map change.
 */
#include "platform/input/InputModule.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace platform {
namespace {

// Living modules in order of construction; Current returns the last. As a function-local static it
// exists by the time the first constructor registers itself, whatever the order of static
// initialisation.
std::vector<InputModule*>& LiveModules() {
  static std::vector<InputModule*> live;
  return live;
}

// Scripted pads and the scripted accelerometer use instance ids SDL never hands out.
constexpr int32_t kScriptedPadBase = -1000;
// Doubles as the lower end of the scripted pad ids: FindPad accepts -1000 down to -1999, so this
// id cannot be taken for a pad.
constexpr int32_t kScriptedSensor = -2000;
constexpr SDL_TouchID kScriptedTouchDevice = 0x5C12;

// Sint16 runs down to -32768, and -32768 / 32767 is just below -1, hence the clamp.
float StickValue(Sint16 v) { return Clamp(static_cast<float>(v) / 32767.0f, -1.0f, 1.0f); }

bool IsTrigger(int axis) { return axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT; }

int MouseButtonIndex(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

Uint8 SdlMouseButton(int button) {
  switch (button) {
    case 1:
      return SDL_BUTTON_RIGHT;
    case 2:
      return SDL_BUTTON_MIDDLE;
    default:
      return SDL_BUTTON_LEFT;
  }
}

// Rescales what lies outside the dead zone so the output grows from 0 instead of jumping. With
// deadZone 0.19, a reading of 0.595 gives (0.595 - 0.19) / 0.81 = 0.5, and 1 still gives 1.
float ApplyDeadZone(float v, float deadZone) {
  const float a = std::fabs(v);
  if (a <= deadZone) return 0.0f;
  return Sign(v) * Clamp01((a - deadZone) / (1.0f - deadZone));
}

/// Whichever of the readings is furthest from 0 (the first on ties).
float Strongest(float a, float b, float c) {
  float best = a;
  if (std::fabs(b) > std::fabs(best)) best = b;
  if (std::fabs(c) > std::fabs(best)) best = c;
  return best;
}

}  // namespace

// SDL handles and the scripted event buffers. The deleters close a handle when its entry is erased
// or the module dies. Scripted pads have no entry in controllers; they exist in pads_ alone.
struct InputModule::Impl {
  struct ControllerCloser {
    void operator()(SDL_GameController* c) const { SDL_GameControllerClose(c); }
  };
  struct SensorCloser {
    void operator()(SDL_Sensor* s) const { SDL_SensorClose(s); }
  };
  struct Controller {
    int32_t instanceId;
    std::unique_ptr<SDL_GameController, ControllerCloser> handle;
  };
  std::vector<Controller> controllers;
  std::unique_ptr<SDL_Sensor, SensorCloser> accelerometer;
  std::vector<SDL_Event> queued;
  std::vector<SDL_Event> processing;
};

// Registering here makes this module Current until it is destroyed or a newer one is built. The
// reserves are starting capacities, not limits.
InputModule::InputModule(World&) : impl_(std::make_unique<Impl>()) {
  LiveModules().push_back(this);
  touches_.reserve(16);
  pads_.reserve(4);
  impl_->queued.reserve(64);
  impl_->processing.reserve(64);
  inputString_.reserve(64);
}

// Modules may die in any order; the newest one left becomes Current. SDL counts subsystem inits,
// so the quit gives back just the one taken by InitSdlDevices.
InputModule::~InputModule() {
  std::erase(LiveModules(), this);
  impl_.reset();  // handles close before their subsystems go
  if (ownsSdlSubsystems_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
}

InputModule* InputModule::Current() { return LiveModules().empty() ? nullptr : LiveModules().back(); }

// ---------------------------------------------------------------- map

Result<void> InputModule::LoadMap(const std::string& path) { return UseMap(InputMap::Load(path)); }

Result<void> InputModule::LoadMapFromText(std::string_view json, std::string_view source) {
  return UseMap(InputMap::Parse(json, source));
}

Result<void> InputModule::UseMap(Result<InputMap> loaded) {
  if (!loaded) {
    Log::Error("Input map " + loaded.error().Text() + "; the current map is kept.");
    return loaded.error();
  }
  map_ = std::move(loaded).value();
  BindSlots();
  return {};
}

// First makes slots for names new to the map, then points each slot, old ones included, at its
// entry in the new map, or at -1 if the name is gone. Slots are not removed, so ids handed out
// earlier stay valid: if "Jump" moves from entry 0 to entry 2, its id stays and def changes. Axis
// overrides stay in force.
void InputModule::BindSlots() {
  for (const auto& a : map_.axes()) SlotForAxis(a.name);
  for (const auto& b : map_.buttons()) SlotForButton(b.name);
  for (auto& s : axisSlots_) {
    s.def = -1;
    for (size_t i = 0; i < map_.axes().size(); ++i)
      if (map_.axes()[i].name == s.name) s.def = static_cast<int>(i);
    s.value = s.raw = s.digital = 0.0f;
    s.reported = false;
  }
  for (auto& s : buttonSlots_) {
    s.def = -1;
    for (size_t i = 0; i < map_.buttons().size(); ++i)
      if (map_.buttons()[i].name == s.name) s.def = static_cast<int>(i);
    // With kHeld cleared, a button still physically down counts as newly pressed at the next
    // UpdateButtons.
    s.flags = 0;
    s.reported = false;
  }
}

// Finds or creates. A name the map lacks gets a slot too, so an id may be asked for before the map
// is loaded and is bound later by BindSlots. The id is the slot's index, which holds because slots
// are only appended.
int InputModule::SlotForAxis(std::string_view name) {
  if (auto it = axisIndex_.find(name); it != axisIndex_.end()) return it->second;
  AxisSlot slot;
  slot.name = std::string(name);
  // FindAxis points into axes(), so subtracting the start of the list gives the index.
  if (const InputAxisDef* d = map_.FindAxis(name)) slot.def = static_cast<int>(d - map_.axes().data());
  axisSlots_.push_back(std::move(slot));
  const int id = static_cast<int>(axisSlots_.size()) - 1;
  axisIndex_.emplace(std::string(name), id);
  return id;
}

int InputModule::SlotForButton(std::string_view name) {
  if (auto it = buttonIndex_.find(name); it != buttonIndex_.end()) return it->second;
  ButtonSlot slot;
  slot.name = std::string(name);
  if (const InputButtonDef* d = map_.FindButton(name)) slot.def = static_cast<int>(d - map_.buttons().data());
  buttonSlots_.push_back(std::move(slot));
  const int id = static_cast<int>(buttonSlots_.size()) - 1;
  buttonIndex_.emplace(std::string(name), id);
  return id;
}

InputId InputModule::AxisId(std::string_view name) { return SlotForAxis(name); }
InputId InputModule::ButtonId(std::string_view name) { return SlotForButton(name); }

// Logs a name absent from the map once, until BindSlots resets reported; an overridden axis is
// exempt because it has a value. The pointer is into axisSlots_ and lasts only until another slot
// is added.
const InputModule::AxisSlot* InputModule::AxisSlotFor(std::string_view name) {
  AxisSlot& s = axisSlots_[static_cast<size_t>(SlotForAxis(name))];
  if (s.def < 0 && !s.overridden && !s.reported) {
    s.reported = true;
    Log::Error("Input axis \"" + s.name + "\" is not set up in the input map; it reads 0.");
  }
  return &s;
}

const InputModule::ButtonSlot* InputModule::ButtonSlotFor(std::string_view name) {
  ButtonSlot& s = buttonSlots_[static_cast<size_t>(SlotForButton(name))];
  if (s.def < 0 && !s.reported) {
    s.reported = true;
    Log::Error("Input button \"" + s.name + "\" is not set up in the input map; it reads released.");
  }
  return &s;
}

float InputModule::GetAxis(std::string_view name) { return AxisSlotFor(name)->value; }
float InputModule::GetAxisRaw(std::string_view name) { return AxisSlotFor(name)->raw; }
bool InputModule::GetButton(std::string_view name) { return (ButtonSlotFor(name)->flags & kHeld) != 0; }
bool InputModule::GetButtonDown(std::string_view name) { return (ButtonSlotFor(name)->flags & kDown) != 0; }
bool InputModule::GetButtonUp(std::string_view name) { return (ButtonSlotFor(name)->flags & kUp) != 0; }

// Unlike the lookups by name, the id overloads are const and silent: an id outside the slots reads
// 0.
float InputModule::GetAxis(InputId id) const {
  return id >= 0 && id < static_cast<int>(axisSlots_.size()) ? axisSlots_[static_cast<size_t>(id)].value : 0.0f;
}
float InputModule::GetAxisRaw(InputId id) const {
  return id >= 0 && id < static_cast<int>(axisSlots_.size()) ? axisSlots_[static_cast<size_t>(id)].raw : 0.0f;
}
bool InputModule::GetButton(InputId id) const {
  return id >= 0 && id < static_cast<int>(buttonSlots_.size()) && (buttonSlots_[static_cast<size_t>(id)].flags & kHeld);
}
bool InputModule::GetButtonDown(InputId id) const {
  return id >= 0 && id < static_cast<int>(buttonSlots_.size()) && (buttonSlots_[static_cast<size_t>(id)].flags & kDown);
}
bool InputModule::GetButtonUp(InputId id) const {
  return id >= 0 && id < static_cast<int>(buttonSlots_.size()) && (buttonSlots_[static_cast<size_t>(id)].flags & kUp);
}

// ---------------------------------------------------------------- listeners, screen, text

uint64_t InputModule::AddEventListener(EventListener listener) { return listeners_.Add(std::move(listener)); }
void InputModule::RemoveEventListener(uint64_t id) { listeners_.Remove(id); }

void InputModule::SetScreenSize(Vec2 size) {
  // Written as a negated conjunction so that NaN, which fails both comparisons, is refused as
  // well.
  if (!(size.x >= 1.0f && size.y >= 1.0f)) {
    Log::Warning("Input: screen size must be at least 1x1 point; keeping the current size.");
    return;
  }
  screenSize_ = size;
}

void InputModule::SetTextInputActive(bool active) {
  if (textInputActive_ == active) return;
  textInputActive_ = active;
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  if (active)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}

bool InputModule::anyKey() const {
  for (uint8_t k : keys_)
    if (k & kHeld) return true;
  for (uint8_t m : mouseButtons_)
    if (m & kHeld) return true;
  return false;
}

const Touch& InputModule::GetTouch(int index) const {
  static const Touch kIdle{};
  if (index < 0 || index >= touchCount()) {
    Log::Error("Input: touch index " + std::to_string(index) + " is out of range (" + std::to_string(touchCount()) +
               " touches this frame).");
    return kIdle;
  }
  return touches_[static_cast<size_t>(index)].touch;
}

// Pads are addressed by position in pads_, so an index shifts down when an earlier pad is removed.
// A bad pad or button reads as no flags.
uint8_t InputModule::PadFlags(GamepadButton button, int pad) const {
  const auto b = static_cast<size_t>(button);
  if (pad < 0 || pad >= gamepadCount() || b >= static_cast<size_t>(kGamepadButtonCount)) return 0;
  return pads_[static_cast<size_t>(pad)].buttons[b];
}

float InputModule::GetGamepadAxis(GamepadAxis axis, int pad) const {
  const auto a = static_cast<size_t>(axis);
  if (pad < 0 || pad >= gamepadCount() || a >= static_cast<size_t>(kGamepadAxisCount)) return 0.0f;
  return pads_[static_cast<size_t>(pad)].axes[a];
}

const std::string& InputModule::gamepadName(int pad) const {
  static const std::string kNone;
  return pad >= 0 && pad < gamepadCount() ? pads_[static_cast<size_t>(pad)].name : kNone;
}

// ---------------------------------------------------------------- frame

void InputModule::BeginFrame() {
  // 1. One-frame state from the last frame goes.
  inputString_.clear();
  mouseDelta_ = Vec2(0);
  mouseScroll_ = Vec2(0);
  const auto clearEdges = [](uint8_t& f) { f &= kHeld; };
  for (auto& k : keys_) clearEdges(k);
  for (auto& m : mouseButtons_) clearEdges(m);
  for (auto& p : pads_)
    for (auto& b : p.buttons) clearEdges(b);
  // A lifted or canceled touch has been readable for one frame by now. This runs before the loop
  // below, so that a pending end turned into Ended there lasts a full frame too.
  std::erase_if(touches_, [](const TouchRecord& t) {
    return t.touch.phase == TouchPhase::Ended || t.touch.phase == TouchPhase::Canceled;
  });
  for (auto& t : touches_) {
    t.framePosition = t.touch.position;
    t.moved = false;
    t.touch.deltaPosition = Vec2(0);
    if (t.endPending) {
      t.endPending = false;
      t.touch.phase = TouchPhase::Ended;
    } else {
      t.touch.phase = TouchPhase::Stationary;
    }
  }

  // 2. SDL's queue, then scripted events, both through ProcessEvent.
  if (!sdlChecked_ && SDL_WasInit(SDL_INIT_VIDEO)) InitSdlDevices();
  // InitSdlDevices runs before the poll, so that pads already plugged in, which SDL announces as
  // added events, can be opened in the same frame.
  if (SDL_WasInit(SDL_INIT_EVENTS)) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) ProcessEvent(e);
  }
  // Swapped out first: a listener may script more input, which then waits for the next frame.
  impl_->processing.clear();
  impl_->processing.swap(impl_->queued);
  for (const SDL_Event& e : impl_->processing) ProcessEvent(e);
  // Overrides apply in call order, so the last one for an axis wins. They must come before
  // UpdateAxes, which reads them. A slot number is stored, not a pointer, because axisSlots_ may
  // have grown since.
  for (const PendingOverride& o : pendingOverrides_) {
    AxisSlot& s = axisSlots_[static_cast<size_t>(o.slot)];
    s.overridden = o.set;
    s.overrideValue = o.value;
  }
  pendingOverrides_.clear();

  // 3. Derived state.
  const float dt = Time::unscaledDeltaTime();
  UpdateTouchesAfterEvents();
  UpdateStandInTilt(dt);
  UpdateAxes(dt);
  UpdateButtons();
}

// Runs once, from the first BeginFrame that finds SDL video up. A failure is only logged:
// keyboard, mouse and touch go on without pads or sensors.
void InputModule::InitSdlDevices() {
  sdlChecked_ = true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) == 0) {
    ownsSdlSubsystems_ = true;
  } else {
    Log::Warning(std::string("Input: gamepads and sensors are unavailable: ") + SDL_GetError());
  }
  if (SDL_WasInit(SDL_INIT_SENSOR)) {
    // Takes the first accelerometer that opens; one that fails leaves the pointer null and the
    // search goes on.
    for (int i = 0; i < SDL_NumSensors(); ++i) {
      if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
      impl_->accelerometer.reset(SDL_SensorOpen(i));
      if (impl_->accelerometer) break;
    }
  }
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  if (!window) window = SDL_GetKeyboardFocus();
  if (window) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    if (w > 0 && h > 0) screenSize_ = Vec2(static_cast<float>(w), static_cast<float>(h));
  }
}

// Finger coordinates are fractions of the window with y down; the result has y up. On an 800x600
// screen, (0.25, 0.25) becomes (200, 450).
Vec2 InputModule::TouchToScreen(float x, float y) const { return Vec2(x * screenSize_.x, (1.0f - y) * screenSize_.y); }

// Sets an edge only on a real change, so a second down while held adds no kDown. Edges add up
// within a frame: a press and release before the next BeginFrame leaves kDown and kUp set without
// kHeld, which is how a tap is still seen.
void InputModule::SetFlags(uint8_t& flags, bool down) {
  if (down && !(flags & kHeld)) flags = static_cast<uint8_t>(flags | kHeld | kDown);
  if (!down && (flags & kHeld)) flags = static_cast<uint8_t>((flags & ~kHeld) | kUp);
}

void InputModule::SetKey(KeyCode key, bool down) {
  if (key != KeyCode::None) SetFlags(keys_[Index(key)], down);
}

void InputModule::SetMouseButton(int button, bool down) {
  if (button >= 0 && button < 3) SetFlags(mouseButtons_[static_cast<size_t>(button)], down);
}

// Used on focus loss and on going to the background, when the real releases may not arrive and
// keys would stay held. Keys and mouse buttons get an ordinary kUp, while touches that have
// already ended keep that phase.
void InputModule::ReleaseEverything() {
  for (auto& k : keys_) SetFlags(k, false);
  for (auto& m : mouseButtons_) SetFlags(m, false);
  for (auto& t : touches_)
    if (t.touch.phase != TouchPhase::Ended) t.touch.phase = TouchPhase::Canceled;
}

// A scripted pad comes into being when its first axis or button event is processed. The pointer is
// into pads_ and is good only until that list changes.
InputModule::Pad* InputModule::FindPad(int32_t instanceId) {
  for (auto& p : pads_)
    if (p.instanceId == instanceId) return &p;
  if (instanceId <= kScriptedPadBase && instanceId > kScriptedSensor) {
    Pad p;
    p.instanceId = instanceId;
    p.name = "Scripted gamepad";
    pads_.push_back(p);
    return &pads_.back();
  }
  return nullptr;
}

void InputModule::FingerDown(int64_t finger, Vec2 position, float pressure) {
  for (const auto& t : touches_)
    if (t.sdlFinger == finger && t.touch.phase != TouchPhase::Ended && t.touch.phase != TouchPhase::Canceled) return;
  const auto taken = [&](int id) {
    for (const auto& t : touches_)
      if (t.touch.fingerId == id) return true;
    return false;
  };
  // fingerId is SDL's id when it fits a non-negative int and is free, else the smallest free
  // number. A finger that ends and lands again within one frame finds its id still held by the
  // ended record, so 0 becomes 1 if that is free.
  int id = finger >= 0 && finger <= INT_MAX ? static_cast<int>(finger) : -1;
  if (id < 0 || taken(id))
    for (id = 0; taken(id); ++id) {
    }
  TouchRecord r;
  r.sdlFinger = finger;
  r.touch.fingerId = id;
  r.touch.position = position;
  r.touch.phase = TouchPhase::Began;
  r.touch.pressure = pressure;
  r.framePosition = position;
  touches_.push_back(r);
}

void InputModule::FingerMotion(int64_t finger, Vec2 position, float pressure) {
  for (auto& t : touches_) {
    if (t.sdlFinger != finger || t.touch.phase == TouchPhase::Ended || t.touch.phase == TouchPhase::Canceled) continue;
    if (t.endPending) continue;
    // Only marked here; UpdateTouchesAfterEvents turns a Stationary touch into Moved, while one
    // that began this frame stays Began.
    t.moved = t.moved || position != t.touch.position;
    t.touch.position = position;
    t.touch.pressure = pressure;
    return;
  }
}

void InputModule::FingerUp(int64_t finger, Vec2 position) {
  for (auto& t : touches_) {
    if (t.sdlFinger != finger || t.endPending || t.touch.phase == TouchPhase::Ended ||
        t.touch.phase == TouchPhase::Canceled)
      continue;
    t.moved = t.moved || position != t.touch.position;
    t.touch.position = position;
    // A finger lifted in the frame it landed is reported Began now and Ended next frame.
    if (t.touch.phase == TouchPhase::Began)
      t.endPending = true;
    else
      t.touch.phase = TouchPhase::Ended;
    return;
  }
}

void InputModule::ProcessEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const bool down = e.type == SDL_KEYDOWN;
      // Auto-repeat leaves the key state alone but still adds to the text below, so a held
      // backspace yields repeated '\b'. SDL sends no text event for backspace and return, which is
      // why they are added by hand.
      if (!e.key.repeat) SetKey(KeyCodeFromSdl(e.key.keysym.sym), down);
      if (down && e.key.keysym.sym == SDLK_BACKSPACE) inputString_.push_back('\b');
      if (down && (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER)) inputString_.push_back('\n');
      break;
    }
    case SDL_TEXTINPUT:
      inputString_ += e.text.text;
      break;
    case SDL_MOUSEMOTION:
      // Mouse events SDL makes up from touches are dropped: the touch itself is reported.
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      mousePresent_ = true;
      // SDL's y runs down from the top and ours runs up, so the position is subtracted from the
      // height and the motion negated. Motion is summed, since several events may fall in one
      // frame.
      mousePosition_ = Vec2(static_cast<float>(e.motion.x), screenSize_.y - static_cast<float>(e.motion.y));
      mouseDelta_ += Vec2(static_cast<float>(e.motion.xrel), -static_cast<float>(e.motion.yrel));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      mousePresent_ = true;
      mousePosition_ = Vec2(static_cast<float>(e.button.x), screenSize_.y - static_cast<float>(e.button.y));
      SetMouseButton(MouseButtonIndex(e.button.button), e.type == SDL_MOUSEBUTTONDOWN);
      break;
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      mouseScroll_ += Vec2(e.wheel.preciseX, e.wheel.preciseY) * flip;
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // And touches SDL makes up from the mouse likewise: the mouse is reported.
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      const Vec2 p = TouchToScreen(e.tfinger.x, e.tfinger.y);
      if (e.type == SDL_FINGERDOWN)
        FingerDown(e.tfinger.fingerId, p, e.tfinger.pressure);
      else if (e.type == SDL_FINGERMOTION)
        FingerMotion(e.tfinger.fingerId, p, e.tfinger.pressure);
      else
        FingerUp(e.tfinger.fingerId, p);
      break;
    }
    case SDL_CONTROLLERDEVICEADDED: {
      if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) break;
      // In an added event, which is a device index; the later pad events carry the instance id, so
      // that is what gets stored.
      SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
      if (!c) {
        Log::Warning(std::string("Input: a gamepad could not be opened: ") + SDL_GetError());
        break;
      }
      const int32_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
      bool known = false;
      for (const auto& p : pads_) known = known || p.instanceId == id;
      if (known) {
        SDL_GameControllerClose(c);  // SDL counts opens; ours is already held
        break;
      }
      impl_->controllers.push_back({id, std::unique_ptr<SDL_GameController, Impl::ControllerCloser>(c)});
      Pad p;
      p.instanceId = id;
      const char* name = SDL_GameControllerName(c);
      p.name = name ? name : "Gamepad";
      pads_.push_back(p);
      Log::Info("Input: gamepad connected: " + p.name);
      break;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      const int32_t id = e.cdevice.which;
      // Removal moves later pads down one index. The loop must stop after erase, which invalidates
      // the iterator.
      for (auto it = pads_.begin(); it != pads_.end(); ++it)
        if (it->instanceId == id) {
          Log::Info("Input: gamepad disconnected: " + it->name);
          pads_.erase(it);
          break;
        }
      std::erase_if(impl_->controllers, [id](const Impl::Controller& c) { return c.instanceId == id; });
      break;
    }
    case SDL_CONTROLLERAXISMOTION:
      // The pad arrays share SDL's axis numbering, so the event's number is the index. The bound
      // drops controls beyond the standard set.
      if (Pad* p = FindPad(e.caxis.which); p && e.caxis.axis < kGamepadAxisCount) {
        const float v = StickValue(e.caxis.value);
        p->axes[e.caxis.axis] = IsTrigger(e.caxis.axis) ? std::max(0.0f, v) : v;
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (Pad* p = FindPad(e.cbutton.which); p && e.cbutton.button < kGamepadButtonCount)
        SetFlags(p->buttons[e.cbutton.button], e.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    case SDL_SENSORUPDATE:
      // SDL reports m/s^2 with the reaction to gravity (flat: +9.8 on z); the game reads g with gravity.
      acceleration_ = -Vec3(e.sensor.data[0], e.sensor.data[1], e.sensor.data[2]) / SDL_STANDARD_GRAVITY;
      hasAccelerometer_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && e.window.data1 > 0 && e.window.data2 > 0)
        screenSize_ = Vec2(static_cast<float>(e.window.data1), static_cast<float>(e.window.data2));
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseEverything();
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      ReleaseEverything();
      break;
    default:
      break;
  }
  // Events dropped above arrive here as well, since break only leaves the switch. State is updated
  // first, so a listener that queries the module sees the event's effect on keys, mouse and
  // touches; named axes and buttons follow later in the frame.
  listeners_.Invoke(e);
}

void InputModule::UpdateTouchesAfterEvents() {
  for (auto& t : touches_) {
    if (t.touch.phase == TouchPhase::Stationary && t.moved) t.touch.phase = TouchPhase::Moved;
    t.touch.deltaPosition = t.touch.position - t.framePosition;
  }
}

// Imitates an accelerometer until a reading arrives, real or scripted. The angle turns towards its
// target at standInTiltSpeed degrees per second; 0 gives (0, 0, -1), lying flat, and 30 gives
// about (0.5, 0, -0.87).
void InputModule::UpdateStandInTilt(float dt) {
  if (hasAccelerometer_) return;
  float target = 0.0f;
  if (GetKey(standInTiltLeft)) target -= standInMaxTilt;
  if (GetKey(standInTiltRight)) target += standInMaxTilt;
  // A gamepad's left stick tilts it too, in proportion, when no key does.
  if (target == 0.0f && !pads_.empty()) {
    const float x = pads_.front().axes[static_cast<size_t>(GamepadAxis::LeftX)];
    if (std::fabs(x) > 0.15f) target = Clamp(x, -1.0f, 1.0f) * standInMaxTilt;
  }
  standInAngle_ = MoveTowards(standInAngle_, target, standInTiltSpeed * dt);
  acceleration_ = Vec3(std::sin(standInAngle_ * kDeg2Rad), 0.0f, -std::cos(standInAngle_ * kDeg2Rad));
}

// kDown counts too, so a tap inside one frame still reads as held for that frame. A gamepad button
// counts on whichever pad it is pressed.
bool InputModule::KeyOrButtonHeld(const std::vector<KeyCode>& keys, const std::vector<GamepadButton>& buttons) const {
  for (KeyCode k : keys)
    if (keys_[Index(k)] & (kHeld | kDown)) return true;
  for (GamepadButton b : buttons)
    for (const auto& p : pads_)
      if (p.buttons[static_cast<size_t>(b)] & (kHeld | kDown)) return true;
  return false;
}

bool InputModule::KeyOrButtonPressedThisFrame(const std::vector<KeyCode>& keys,
                                              const std::vector<GamepadButton>& buttons) const {
  for (KeyCode k : keys)
    if (keys_[Index(k)] & kDown) return true;
  for (GamepadButton b : buttons)
    for (const auto& p : pads_)
      if (p.buttons[static_cast<size_t>(b)] & kDown) return true;
  return false;
}

// Reads the axis on every pad and keeps the value furthest from 0; on a tie the earlier pad stays.
// The dead zone applies before the comparison, so an idle stick resting inside it reads 0 and
// cannot win.
float InputModule::AnalogValue(const InputAxisDef& d) const {
  float best = 0.0f;
  if (d.hasGamepadAxis) {
    for (const auto& p : pads_) {
      float v = ApplyDeadZone(p.axes[static_cast<size_t>(d.gamepadAxis)], d.deadZone);
      if (d.invert) v = -v;
      if (std::fabs(v) > std::fabs(best)) best = v;
    }
  }
  return best;
}

void InputModule::UpdateAxes(float dt) {
  for (auto& s : axisSlots_) {
    // An override replaces the result whole, without smoothing, and works for an axis with no map
    // entry.
    if (s.overridden) {
      s.value = s.raw = s.overrideValue;
      continue;
    }
    if (s.def < 0) {
      s.value = s.raw = s.digital = 0.0f;
      continue;
    }
    const InputAxisDef& d = map_.axes()[static_cast<size_t>(s.def)];
    // Held this frame, or pressed and released inside it: a tap is never lost.
    const float target = (KeyOrButtonHeld(d.positiveKeys, d.positiveButtons) ? 1.0f : 0.0f) -
                         (KeyOrButtonHeld(d.negativeKeys, d.negativeButtons) ? 1.0f : 0.0f);
    // With sensitivity 3 and a 0.02 s frame, digital moves 0.06 per frame and reaches 1 in a third
    // of a second. snap drops the opposite lean first: from 0.6 with target -1 it goes to 0 and
    // then to -0.06, instead of to 0.54.
    if (target != 0.0f) {
      if (d.snap && s.digital != 0.0f && Sign(s.digital) != Sign(target)) s.digital = 0.0f;
      s.digital = MoveTowards(s.digital, target, d.sensitivity * dt);
    } else {
      s.digital = MoveTowards(s.digital, 0.0f, d.gravity * dt);
    }
    const float analog = AnalogValue(d);
    float mouse = 0.0f;
    switch (d.mouse) {
      case MouseAxis::X:
        // Mouse motion is already an amount per frame, so it is not multiplied by dt, and it may
        // exceed 1.
        mouse = mouseDelta_.x * d.mouseSensitivity;
        break;
      case MouseAxis::Y:
        mouse = mouseDelta_.y * d.mouseSensitivity;
        break;
      case MouseAxis::Wheel:
        mouse = mouseScroll_.y * d.mouseSensitivity;
        break;
      case MouseAxis::None:
        break;
    }
    // value uses the eased key state and raw the target itself; the gamepad and mouse parts are
    // the same in both.
    s.value = Strongest(s.digital, analog, mouse);
    s.raw = Strongest(target, analog, mouse);
  }
}

void InputModule::UpdateButtons() {
  for (auto& s : buttonSlots_) {
    if (s.def < 0) {
      s.flags = 0;
      continue;
    }
    const InputButtonDef& d = map_.buttons()[static_cast<size_t>(s.def)];
    bool held = false, pressed = KeyOrButtonPressedThisFrame(d.keys, d.gamepadButtons);
    for (KeyCode k : d.keys) held = held || (keys_[Index(k)] & kHeld);
    for (GamepadButton b : d.gamepadButtons)
      for (const auto& p : pads_) held = held || (p.buttons[static_cast<size_t>(b)] & kHeld);
    for (int m : d.mouseButtons) {
      held = held || (MouseFlags(m) & kHeld);
      pressed = pressed || (MouseFlags(m) & kDown);
    }
    // Edges come from comparing with last frame's flags, not from the keys directly, so pressing a
    // second key of a button already held gives no new kDown. A tap inside one frame has pressed
    // without held and yields kDown and kUp together.
    const bool wasHeld = (s.flags & kHeld) != 0;
    uint8_t f = held ? kHeld : 0;
    if ((held || pressed) && !wasHeld) f |= kDown;
    if ((wasHeld || pressed) && !held) f |= kUp;
    s.flags = f;
  }
}

// ---------------------------------------------------------------- scripted input

void InputModule::Queue(const SDL_Event& e) { impl_->queued.push_back(e); }

void InputModule::InjectEvent(const SDL_Event& event) { Queue(event); }

void InputModule::InjectKeyDown(KeyCode key) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = SdlKeycodeOf(key);
  Queue(e);
}

void InputModule::InjectKeyUp(KeyCode key) {
  SDL_Event e{};
  e.type = SDL_KEYUP;
  e.key.state = SDL_RELEASED;
  e.key.keysym.sym = SdlKeycodeOf(key);
  Queue(e);
}

void InputModule::InjectText(std::string_view utf8) {
  // SDL carries at most 31 bytes per event; split on code point boundaries.
  while (!utf8.empty()) {
    size_t n = std::min<size_t>(utf8.size(), SDL_TEXTINPUTEVENT_TEXT_SIZE - 1);
    while (n < utf8.size() && n > 0 && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80) --n;
    // The event is zeroed and n is at most 31, so the copied bytes stay null-terminated, which
    // ProcessEvent relies on when it appends the text as a C string.
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    utf8.copy(e.text.text, n);
    Queue(e);
    utf8.remove_prefix(n);
  }
}

// The slot is resolved now, so an axis missing from the map can be scripted too. The value takes
// effect at the next BeginFrame and stays until cleared or replaced.
void InputModule::InjectAxisOverride(std::string_view name, float value) {
  pendingOverrides_.push_back({SlotForAxis(name), true, value});
}

void InputModule::ClearAxisOverride(std::string_view name) {
  pendingOverrides_.push_back({SlotForAxis(name), false, 0.0f});
}

namespace {
// Inverse of TouchToScreen: (200, 450) on an 800x600 screen becomes (0.25, 0.25). The touch device
// id must differ from SDL_MOUSE_TOUCHID, or ProcessEvent would drop the event.
SDL_Event FingerEvent(Uint32 type, int fingerId, Vec2 p, Vec2 screen) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = kScriptedTouchDevice;
  e.tfinger.fingerId = fingerId;
  e.tfinger.x = p.x / screen.x;
  e.tfinger.y = 1.0f - p.y / screen.y;
  e.tfinger.pressure = 1.0f;
  return e;
}
}  // namespace

void InputModule::InjectTouchBegin(int fingerId, Vec2 position) {
  Queue(FingerEvent(SDL_FINGERDOWN, fingerId, position, screenSize_));
}
void InputModule::InjectTouchMove(int fingerId, Vec2 position) {
  Queue(FingerEvent(SDL_FINGERMOTION, fingerId, position, screenSize_));
}
void InputModule::InjectTouchEnd(int fingerId, Vec2 position) {
  Queue(FingerEvent(SDL_FINGERUP, fingerId, position, screenSize_));
}

void InputModule::InjectMouseMove(Vec2 position) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = static_cast<Sint32>(std::lround(position.x));
  e.motion.y = static_cast<Sint32>(std::lround(screenSize_.y - position.y));
  // Relative motion is the difference of rounded positions, so steps add up without drift. Moving
  // from (0, 0) to (10, 20) at height 600 gives y 580 and yrel -20, which ProcessEvent turns back
  // into y 20 and a delta of +20.
  e.motion.xrel = e.motion.x - static_cast<Sint32>(std::lround(injectedMouse_.x));
  e.motion.yrel = e.motion.y - static_cast<Sint32>(std::lround(screenSize_.y - injectedMouse_.y));
  injectedMouse_ = position;
  Queue(e);
}

void InputModule::InjectMouseButton(int button, bool down, Vec2 position) {
  // A press at a new place is preceded by a move, so mouseDelta shows the jump.
  if (position != injectedMouse_) InjectMouseMove(position);
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = SdlMouseButton(button);
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = static_cast<Sint32>(std::lround(position.x));
  e.button.y = static_cast<Sint32>(std::lround(screenSize_.y - position.y));
  Queue(e);
}

void InputModule::InjectMouseWheel(Vec2 notches) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  // The whole-notch fields matter to listeners only; ProcessEvent sums the precise ones, so 0.4 of
  // a notch counts although it rounds to 0 here.
  e.wheel.x = static_cast<Sint32>(std::lround(notches.x));
  e.wheel.y = static_cast<Sint32>(std::lround(notches.y));
  e.wheel.preciseX = notches.x;
  e.wheel.preciseY = notches.y;
  e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  Queue(e);
}

// A connected pad at that index, real or scripted, receives the input. Otherwise an id is made,
// pad 1 giving -1001, for which FindPad adds a pad when the event is processed. Several events
// queued for a new pad share the id and so reach one pad.
int32_t InputModule::PadInstanceForInjection(int pad) {
  if (pad >= 0 && pad < gamepadCount()) return pads_[static_cast<size_t>(pad)].instanceId;
  return kScriptedPadBase - std::max(0, pad);
}

void InputModule::InjectGamepadAxis(int pad, GamepadAxis axis, float value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = PadInstanceForInjection(pad);
  e.caxis.axis = static_cast<Uint8>(axis);
  const bool trigger = axis == GamepadAxis::TriggerLeft || axis == GamepadAxis::TriggerRight;
  const float v = trigger ? Clamp01(value) : Clamp(value, -1.0f, 1.0f);
  // StickValue divides by the same 32767, and the clamp above keeps the product within Sint16.
  e.caxis.value = static_cast<Sint16>(std::lround(v * 32767.0f));
  Queue(e);
}

void InputModule::InjectGamepadButton(int pad, GamepadButton button, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.which = PadInstanceForInjection(pad);
  e.cbutton.button = static_cast<Uint8>(button);
  e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
  Queue(e);
}

void InputModule::InjectGamepadRemoved(int pad) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERDEVICEREMOVED;
  e.cdevice.which = PadInstanceForInjection(pad);
  Queue(e);
}

void InputModule::InjectAcceleration(Vec3 g) {
  SDL_Event e{};
  e.type = SDL_SENSORUPDATE;
  e.sensor.which = kScriptedSensor;
  // Reversed and scaled to what a sensor reports, so that ProcessEvent's negation and division
  // restore g: (0, 0, -1) travels as about +9.8 on z.
  const Vec3 reaction = -g * SDL_STANDARD_GRAVITY;
  e.sensor.data[0] = reaction.x;
  e.sensor.data[1] = reaction.y;
  e.sensor.data[2] = reaction.z;
  Queue(e);
}

}  // namespace platform
