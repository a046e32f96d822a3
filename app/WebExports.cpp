// Functions the web page calls into the running game (the browser test reads the game's state this way).
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/World.h"
#include "scene/MainCar_SceneManager.h"
#include "vehicle/MainCarControllerVV3.h"

using platform::World;

/// The game's state as one line of JSON: scene, player car, speed (km/h), steering input, heading (degrees).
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
  std::snprintf(buf, sizeof buf, R"({"scene":"%s","car":"%s","speed_kmh":%.2f,"steer":%.3f,"heading_deg":%.2f})",
                scene.c_str(), car.c_str(), speed, steer, heading);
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
