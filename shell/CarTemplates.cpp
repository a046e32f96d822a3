/*
 * Turns a stored car number into a template path and a clone, replacing numbers outside the range
 * by the first car.
 */
#include "shell/CarTemplates.h"

#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/Scene.h"

using namespace platform;

std::string CarTemplates::PathOf(int index) { return std::to_string(index) + "_Car"; }

int CarTemplates::StoredRaw() { return PlayerPrefs::GetInt("CarID", 0); }

int CarTemplates::StoredCarID() {
  const int id = StoredRaw();
  // A stored 4 is returned as it is, while 5 or -1 gives a warning and car 0; the stored value is
  // not rewritten.
  if (id >= kFirst && id <= kLast) return id;
  Log::Warning("Stored CarID " + std::to_string(id) + " is not a car (0 to 4): using car 0");
  return kFirst;
}

GameObject* CarTemplates::Spawn(World& world, int index, const Vec3& position, const Quat& rotation) {
  Result<GameObject*> original = Resources::LoadTemplate(world, PathOf(index));
  if (!original) {
    Log::Error("Car " + std::to_string(index) + " cannot be shown: " + original.error().Text());
    return nullptr;
  }
  return world.Instantiate(**original, position, rotation);
}
