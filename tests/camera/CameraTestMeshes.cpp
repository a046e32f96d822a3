#include "CameraTestWorld.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

using namespace platform;

// Kept apart from the physics helpers: this file sees the renderer's headers only.
GameObject& CameraTestWorld::AddDrawnBox(Transform& parent, const Vec3& localPosition, const Vec3& size) {
  GameObject* go = world.CreateObject("Body", &parent);
  go->transform().SetLocalPosition(localPosition);
  go->transform().SetLocalScale(size);
  go->AddComponent<MeshFilter>(Mesh::CreatePrimitive(PrimitiveType::Box));
  go->AddComponent<MeshRenderer>();
  return *go;
}
