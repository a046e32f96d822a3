// Functions the web page calls into the running game (the browser test reads the game's state this way).
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "platform/core/Time.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Screen.h"
#include "platform/scene/World.h"
#include "platform/ui/RectTransform.h"
#include "scene/MainCar_SceneManager.h"
#include "vehicle/MainCarControllerVV3.h"

using platform::World;

/// The game's state as one line of JSON: scene, player car, speed (km/h), steering input, heading (degrees),
/// game clock (seconds).
extern "C" EMSCRIPTEN_KEEPALIVE const char* citydrive_state() {
  static std::string out;
  World* world = World::Active();
  std::string scene = world ? world->activeSceneName : "";
  std::string car;
  float speed = 0.0f, steer = 0.0f, heading = 0.0f;
  if (world)
    if (auto* manager = world->FindObjectOfType<MainCar_SceneManager>())
      if (const MainCarControllerVV3* v = manager->activePlayerVehicle.get()) {
        car = v->gameObject().name;
        speed = v->speed;
        steer = v->steerInput;
        heading = v->transform().eulerAngles().y;
      }
  char buf[512];
  std::snprintf(buf, sizeof buf,
                R"({"scene":"%s","car":"%s","speed_kmh":%.2f,"steer":%.3f,"heading_deg":%.2f,"time":%.3f})",
                scene.c_str(), car.c_str(), speed, steer, heading, platform::Time::time());
  out = buf;
  return out.c_str();
}

/// Stores a string preference (the browser test checks that saves survive a reload).
extern "C" EMSCRIPTEN_KEEPALIVE void citydrive_pref_set(const char* key, const char* value) {
  platform::PlayerPrefs::SetString(key, value);
}

/// A stored string preference, or "" when the key is absent.
extern "C" EMSCRIPTEN_KEEPALIVE const char* citydrive_pref_get(const char* key) {
  static std::string out;
  out = platform::PlayerPrefs::GetString(key, "");
  return out.c_str();
}

/// The centre of the UI widget named `name` as fractions of the screen from the top-left ("x,y"), or ""
/// when no such widget is on screen; the browser test puts its fingers there.
extern "C" EMSCRIPTEN_KEEPALIVE const char* citydrive_widget_center(const char* name) {
  static std::string out;
  out.clear();
  World* world = World::Active();
  if (!world || platform::Screen::width() <= 0 || platform::Screen::height() <= 0) return out.c_str();
  for (platform::RectTransform* r : world->FindObjectsOfType<platform::RectTransform>()) {
    if (r->gameObject().name != name || !r->gameObject().activeInHierarchy()) continue;
    const platform::Vec2 c = r->screenRect().center();
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f,%.4f", c.x / platform::Screen::width(),
                  1.0f - c.y / platform::Screen::height());
    out = buf;
    break;
  }
  return out.c_str();
}
