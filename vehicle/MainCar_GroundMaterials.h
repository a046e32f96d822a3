#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/assets/AssetRef.h"
#include "platform/physics/PhysicMaterial.h"

namespace platform {
class AudioClip;
}

template <class T>
class MainCar_SharedAsset;

// The global ground table: how each kind of ground (found by the physics surface material under a
// wheel) changes grip, skid threshold, damping, skid sound, dust and marks.
class MainCar_GroundMaterials {
 public:
  // One kind of ground. Entry 0 of the table is also the fallback when nothing matches.
  struct GroundMaterialFrictions {
    platform::AssetRef<platform::PhysicMaterial> groundMaterial;  // the lookup key (by identity)
    float forwardStiffness = 1.0f;
    float sidewaysStiffness = 1.0f;
    float slip = 0.25f;                                   // combined slip above which a wheel skids on this ground
    float damp = 1.0f;                                    // the physics wheel's damping rate on this ground
    float volume = 1.0f;                                  // skid-sound volume factor
    std::string groundParticles;                          // dust or smoke emitter template (resource path)
    platform::AssetRef<platform::AudioClip> groundSound;  // the skid sound
    std::string skidmark;                                 // mark renderer template (resource path)
  };
  // One painted texture layer of a terrain, mapped to a ground entry.
  struct SplatmapIndexes {
    int index = 0;                                                // into frictions
    platform::AssetRef<platform::PhysicMaterial> groundMaterial;  // descriptive only
  };
  // A height-map terrain whose one surface material covers several painted textures; position j of
  // splatmapIndexes belongs to texture layer j.
  struct TerrainFrictions {
    platform::AssetRef<platform::PhysicMaterial> groundMaterial;
    std::vector<SplatmapIndexes> splatmapIndexes;
  };

  static constexpr const char* kResourcePath = "MainCar Assets/MainCar_GroundMaterials";

  // The shared table, loaded on first call and cached; nullptr when it cannot be loaded
  // (tried again after Resources::SetRoot).
  static MainCar_GroundMaterials* Instance();
  // Replaces the cached table (tests and tools); nullptr forgets it.
  static void SetInstance(std::shared_ptr<MainCar_GroundMaterials> table);

  std::vector<GroundMaterialFrictions> frictions;
  std::vector<TerrainFrictions> terrainFrictions;

 private:
  static MainCar_SharedAsset<MainCar_GroundMaterials>& Cached();
};
