/*
 * Clones a mark renderer for each ground entry whose template loads, then passes wheel sections to
 * the renderer of the ground they lie on. Awake must fill the lists before AddSkidMark can add
 * anything, and callers hand the returned section number back to continue their trail.
 */
#include "vehicle/Main_SkidmarksManager.h"

#include <string>

#include "platform/assets/Resources.h"
#include "platform/physics/PhysicMaterial.h"
#include "vehicle/MainCar_GroundMaterials.h"
#include "vehicle/MainCar_Skidmarks.h"

using namespace platform;

void Main_SkidmarksManager::Awake() {
  skidmarks.clear();
  MainCar_GroundMaterials* table = MainCar_GroundMaterials::Instance();
  if (!table) return;
  World& w = world();
  for (const auto& entry : table->frictions) {
    MainCar_Skidmarks* marks = nullptr;
    if (GameObject* source =
            entry.skidmark.empty() ? nullptr : Resources::LoadTemplate(w, entry.skidmark).ValueOr(nullptr)) {
      GameObject* clone = w.Instantiate(*source, Vec3(0.0f), IdentityQuat());
      const std::string surface = entry.groundMaterial.asset ? entry.groundMaterial.asset->name : std::string();
      clone->name += "_" + surface;
      clone->transform().SetParent(&transform(), true);
      marks = clone->GetComponent<MainCar_Skidmarks>();
      if (!marks)
        Log::Warning("skid-mark template \"" + entry.skidmark + "\" has no MainCar_Skidmarks; no marks there");
    }
    // A null is stored too, so a position in this list stays equal to the ground index.
    skidmarks.emplace_back(marks);
  }
  skidmarksIndexes.assign(skidmarks.size(), -1);
}

int Main_SkidmarksManager::AddSkidMark(const Vec3& pos, const Vec3& normal, float intensity, int lastIndex,
                                       int groundIndex) {
  // Section numbers belong to one renderer's ring, so a trail cannot carry over to another ground.
  // After a call on ground 0, two calls on ground 2 first return -1, then add a section.
  if (groundIndex != _lastGroundIndex) {
    _lastGroundIndex = groundIndex;
    return -1;
  }
  if (groundIndex < 0 || groundIndex >= static_cast<int>(skidmarks.size())) return -1;
  MainCar_Skidmarks* marks = skidmarks[static_cast<size_t>(groundIndex)].get();
  if (!marks) return -1;
  const int index = marks->AddSkidMark(pos, normal, intensity, lastIndex);
  skidmarksIndexes[static_cast<size_t>(groundIndex)] = index;
  return index;
}
