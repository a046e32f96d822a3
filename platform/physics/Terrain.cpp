/*
 * Answers height queries relative to the object's position, and keeps activeTerrain equal to the
 * front of one shared list as terrains are enabled and disabled.
 */
#include "platform/physics/Terrain.h"

#include <algorithm>
#include <vector>

#include "platform/physics/TerrainCollider.h"
#include "platform/scene/GameObject.h"

namespace platform {
namespace {

// Enabled terrains in the order they were enabled; activeTerrain is the first.
std::vector<Terrain*>& Enabled() {
  // Created on first use, so it does not depend on the initialisation order of other statics.
  static std::vector<Terrain*> list;
  return list;
}

}  // namespace

Terrain* Terrain::activeTerrain = nullptr;

float Terrain::SampleHeight(const Vec3& worldPosition) const {
  if (!terrainData) return 0.0f;
  const Vec3 local = worldPosition - GetPosition();
  return terrainData->SampleHeight(Vec2(local.x, local.z));
}

Vec3 Terrain::GetPosition() const { return transform().position(); }

PhysicMaterial* Terrain::physicMaterial() const {
  const TerrainCollider* c = GetComponent<TerrainCollider>();
  return c ? c->material.get() : nullptr;
}

void Terrain::OnEnable() {
  Enabled().push_back(this);
  activeTerrain = Enabled().front();
}

void Terrain::OnDisable() {
  // Erase before reading the front, so disabling the active terrain promotes the next one.
  std::erase(Enabled(), this);
  activeTerrain = Enabled().empty() ? nullptr : Enabled().front();
}

}  // namespace platform
