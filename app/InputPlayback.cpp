/*
 * Plays scripted input into a run and measures how the player's car responds. Prepare comes first:
 * it loads the script and writes the controller choice into the settings. Start then builds the
 * player that finds widgets on screen, and BeforeFrame feeds it the time and gathers steering and
 * heading for WriteSummary. Without a script there is no player, but the car is still measured.
 */
#include "app/InputPlayback.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/CommandLine.h"
#include "platform/input/InputModule.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "scene/MainCar_SceneManager.h"
#include "ui/MainCar_UIDashboardDisplay.h"
#include "vehicle/MainCarControllerVV3.h"
#include "vehicle/MainCar_Settings.h"

using namespace platform;

namespace {

struct BuiltIn {
  const char* name;
  const char* method;  // the touch steering method it is made for
  const char* json;
};

// Finger 0 holds the gas pedal; finger 1 steers, so every script but touch-gas works two fingers at once.
constexpr BuiltIn kBuiltIns[] = {
    {"touch-gas", "TouchScreen",
     R"({"events": [{"t": 0.2, "press": "Gas", "finger": 0}, {"t": 5.2, "release": "Gas", "finger": 0}]})"},
    {"wheel-left", "SteeringWheel",
     R"({"events": [{"t": 0.2, "press": "Gas", "finger": 0},
                    {"t": 0.5, "press": "Steering Wheel", "finger": 1, "at": [0, 0.4]},
                    {"t": 0.6, "drag": "Steering Wheel", "finger": 1, "at": [-0.28, 0.28]},
                    {"t": 0.7, "drag": "Steering Wheel", "finger": 1, "at": [-0.4, 0]},
                    {"t": 0.8, "drag": "Steering Wheel", "finger": 1, "at": [-0.28, -0.28]},
                    {"t": 5.2, "release": "Gas", "finger": 0}, {"t": 5.2, "release": "Steering Wheel", "finger": 1}]})"},
    {"joystick-right", "Joystick",
     R"({"events": [{"t": 0.2, "press": "Gas", "finger": 0},
                    {"t": 0.5, "press": "Joystick", "finger": 1},
                    {"t": 0.6, "drag": "Joystick", "finger": 1, "at": [0.15, 0]},
                    {"t": 0.7, "drag": "Joystick", "finger": 1, "at": [0.3, 0]},
                    {"t": 5.2, "release": "Gas", "finger": 0}, {"t": 5.2, "release": "Joystick", "finger": 1}]})"},
    // The menu: next arrow twice (each step blocks the arrows 0.2 s), then Play; the showroom's first car
    // comes after its 5 s start-up, and taps land once the loading overlay has gone.
    {"pick-car-2", "TouchScreen",
     R"({"events": [{"t": 6.0, "tap": "NextArrow"}, {"t": 6.6, "tap": "NextArrow"}, {"t": 7.2, "tap": "Play"}]})"},
    {"tilt-right", "Gyro",
     R"({"events": [{"t": 0, "tilt_deg": 0}, {"t": 0.2, "press": "Gas", "finger": 0}, {"t": 0.5, "tilt_deg": 15},
                    {"t": 5.2, "release": "Gas", "finger": 0}, {"t": 5.2, "tilt_deg": 0}]})"},
};

// Names match exactly. Null makes Prepare treat the text as a script file.
const BuiltIn* FindBuiltIn(const std::string& name) {
  for (const BuiltIn& b : kBuiltIns)
    if (name == b.name) return &b;
  return nullptr;
}

// The position in each list is cast to the matching settings enum, and WriteSummary indexes
// kControllers with the enum's value. The order here therefore has to follow the enums; reordering
// a list would select the wrong controller without an error.
const char* const kControllers[] = {"Keyboard", "Mobile", "XBox360One", "LogitechSteeringWheel", "Custom"};
const char* const kMethods[] = {"TouchScreen", "Gyro", "SteeringWheel", "Joystick"};

template <size_t N>
int IndexOf(const char* const (&names)[N], const std::string& name) {
  for (size_t i = 0; i < N; ++i)
    if (name == names[i]) return static_cast<int>(i);
  return -1;
}

// Prepare writes and WriteSummary reads through this one accessor, which falls back to Fallback()
// when there is no instance.
MainCar_Settings& Settings() {
  MainCar_Settings* s = MainCar_Settings::Instance();
  return s ? *s : MainCar_Settings::Fallback();
}

// Degrees from -180 to 180: 0 along +z, 90 along +x. The jump at the ends is undone in
// BeforeFrame.
float Yaw(const MainCarControllerVV3& car) {
  const Vec3 f = car.transform().forward();
  return std::atan2(f.x, f.z) * kRad2Deg;  // clockwise seen from above: to the right
}

MainCarControllerVV3* PlayerCar(World& world) {
  auto* manager = world.FindObjectOfType<MainCar_SceneManager>();
  return manager ? manager->activePlayerVehicle.get() : nullptr;
}

}  // namespace

const char* InputPlayback::BuiltInScript(const std::string& name) {
  const BuiltIn* b = FindBuiltIn(name);
  return b ? b->json : nullptr;
}

bool InputPlayback::Prepare(const CommandLine& cl, std::string& error) {
  const BuiltIn* builtIn = cl.input.empty() ? nullptr : FindBuiltIn(cl.input);
  if (!cl.input.empty()) {
    const bool ok = builtIn ? InputScript::Parse(builtIn->json, builtIn->name, script_, error)
                            : InputScript::Load(cl.input, script_, error);
    if (!ok) return false;
    hasScript_ = true;
  }
  // An option given by the user wins; otherwise a built-in script brings the touch setup it needs.
  // "--input wheel-left" alone gives Mobile with SteeringWheel, and adding "--controller Keyboard"
  // changes only the controller. A script file implies neither, so empty strings remain and the
  // settings stay as they are.
  std::string controller = cl.controller.empty() && builtIn ? "Mobile" : cl.controller;
  std::string method = cl.mobile.empty() && builtIn ? builtIn->method : cl.mobile;
  // Both checked before either is applied, so a refused run changes nothing.
  const int type = controller.empty() ? -1 : IndexOf(kControllers, controller);
  if (!controller.empty() && type < 0) {
    error =
        "--controller wants Keyboard, Mobile, XBox360One, LogitechSteeringWheel or Custom, got '" + controller + "'";
    return false;
  }
  // -1 stands for both "not given" and "no match"; the test on the string tells them apart, and
  // past the checks it only means "leave the setting alone".
  const int steering = method.empty() ? -1 : IndexOf(kMethods, method);
  if (!method.empty() && steering < 0) {
    error = "--mobile wants TouchScreen, Gyro, SteeringWheel or Joystick, got '" + method + "'";
    return false;
  }
  MainCar_Settings& s = Settings();
  if (type >= 0) {
    // The index and the enum hold the same choice and are set together so they can't disagree.
    s.controllerSelectedIndex = type;
    s.controllerType = static_cast<MainCar_Settings::ControllerType>(type);
  }
  if (steering >= 0) s.mobileController = static_cast<MainCar_Settings::MobileController>(steering);
  return true;
}

void InputPlayback::Start(World& world, bool hud) {
  if (!hud)
    for (MainCar_UIDashboardDisplay* d : world.FindObjectsOfType<MainCar_UIDashboardDisplay>())
      if (Canvas* c = d->GetComponent<Canvas>()) c->SetEnabled(false);
  if (!hasScript_) return;
  World* w = &world;
  // Tells the script player where a named widget is on screen. It holds the world's address, so
  // the world must outlive the player. When nothing matches it returns false and leaves centre and
  // size untouched.
  auto locate = [w](std::string_view name, Vec2& centre, Vec2& size) {
    // A widget, not a scene object of the same name (the car has a "Steering Wheel" too).
    RectTransform* rt = nullptr;
    // A name with a slash is looked up as a scene path. A plain name takes the first RectTransform
    // whose object has it, so among widgets that share a name a path is the way to pick one.
    if (name.find('/') != std::string_view::npos) {
      GameObject* go = w->Find(name);
      rt = go ? go->GetComponent<RectTransform>() : nullptr;
    } else {
      for (RectTransform* r : w->FindObjectsOfType<RectTransform>())
        if (r->gameObject().name == name) {
          rt = r;
          break;
        }
    }
    if (!rt) return false;
    const UIRect box = rt->screenRect();
    centre = box.center();
    size = box.max - box.min;
    return true;
  };
  player_ = std::make_unique<InputScriptPlayer>(world.Module<InputModule>(), script_, locate);
}

// Call once per frame with the script's time. The sums build up over the calls, and a frame
// without a player car adds nothing to them.
void InputPlayback::BeforeFrame(World& world, float time) {
  if (player_) player_->Advance(time);
  if (const MainCarControllerVV3* car = PlayerCar(world)) {
    // Compared by size but stored with its sign, so the summary shows the direction. On a tie the
    // earlier value stays: -0.8 followed by 0.8 keeps -0.8.
    if (std::fabs(car->steerInput) > std::fabs(strongestSteer_)) strongestSteer_ = car->steerInput;
    const float yaw = Yaw(*car);
    // The first reading has nothing to compare with and only sets the starting yaw.
    if (headingKnown_) {
      float d = yaw - lastYaw_;
      // Takes the short way round: from 179 to -179 the raw difference is -358, which becomes 2.
      // This holds as long as the car turns less than 180 degrees between calls. The sum itself
      // isn't wrapped, so a full circle to the right reads 360 and not 0.
      if (d > 180.0f) d -= 360.0f;
      if (d < -180.0f) d += 360.0f;
      headingChange_ += d;
    }
    lastYaw_ = yaw;
    headingKnown_ = true;
  }
}

void InputPlayback::WriteSummary(std::FILE* out, World& world) const {
  const int type = static_cast<int>(Settings().controllerType);
  // The 5 is the length of kControllers and must grow with it; the test keeps an unlisted value
  // from indexing outside the table.
  std::fprintf(out, "input_source: %s\n", type >= 0 && type < 5 ? kControllers[type] : "Unknown");
  const float steer = std::fabs(strongestSteer_) < 0.005f ? 0.0f : strongestSteer_;  // no "-0.00"
  if (const MainCarControllerVV3* car = PlayerCar(world))
    std::fprintf(out, "speed_kmh: %.1f\nsteer_input: %.2f\nheading_change_deg: %.1f\n", car->speed, steer,
                 headingChange_);
}

// Takes the maximum, so the events need not be sorted: "pick-car-2" gives 7.2. The result is 0
// without a script or with an empty one.
float InputPlayback::lastEventTime() const {
  float t = 0.0f;
  if (hasScript_)
    for (const InputScriptEvent& e : script_.events) t = std::max(t, e.time);
  return t;
}
