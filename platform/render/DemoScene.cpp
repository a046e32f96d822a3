/*
 * Fills a world with a fixed, lit test scene and returns pointers to the objects callers may want
 * to move. Each solid goes through one helper that adds a mesh and its own material, while lights
 * and camera are set up inline. The scene's sky, ambient and sun choice go into the world's
 * RenderSettings, which the renderer reads each frame.
 */
#include "platform/render/DemoScene.h"

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace platform {
namespace {

// Gives each object a material of its own, so recolouring one solid later leaves the others alone.
GameObject* Solid(World& world, const char* name, PrimitiveType type, const Vec3& pos, const Vec3& scale,
                  const Color& c) {
  GameObject* go = world.CreateObject(name);
  go->transform().SetPosition(pos);
  go->transform().SetLocalScale(scale);
  go->AddComponent<MeshFilter>(Mesh::CreatePrimitive(type));
  auto mat = std::make_shared<Material>(std::string(name) + " material");
  mat->color = c;
  go->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(mat));
  return go;
}

}  // namespace

DemoScene BuildDemoScene(World& world) {
  DemoScene s;
  RenderSettings& rs = RenderSettings::Of(world);
  rs.skyColor = Color(0.52f, 0.68f, 0.88f);
  rs.ambientLight = Color(0.30f, 0.33f, 0.38f);

  s.ground = Solid(world, "Ground", PrimitiveType::Plane, {0, 0, 0}, {5, 1, 5}, Color(0.45f, 0.55f, 0.40f));

  struct BoxSpec {
    const char* name;
    Vec3 pos;
    Vec3 size;
    Color color;
  };
  // Each centre height is half the box's height, so the boxes rest on the ground at y = 0: the
  // tower is 4 high and sits at y = 2.
  const BoxSpec boxes[] = {
      {"Red box", {-3.0f, 0.5f, 2.0f}, {1, 1, 1}, Color(0.85f, 0.15f, 0.12f)},
      {"Blue box", {0.0f, 1.0f, 4.0f}, {2, 2, 2}, Color(0.15f, 0.30f, 0.85f)},
      {"Yellow box", {3.0f, 0.75f, 1.5f}, {1.5f, 1.5f, 1.5f}, Color(0.95f, 0.80f, 0.15f)},
      {"White tower", {-1.5f, 2.0f, 8.0f}, {1, 4, 1}, Color(0.9f, 0.9f, 0.9f)},
  };
  for (const auto& b : boxes) s.boxes.push_back(Solid(world, b.name, PrimitiveType::Box, b.pos, b.size, b.color));
  // Index 2 is the yellow box; reordering the table above would turn a different one.
  s.boxes[2]->transform().SetRotation(Euler(0, 30, 0));

  s.sun = world.CreateObject("Sun");
  s.sun->transform().SetRotation(Euler(50, -30, 0));
  Light* sun = s.sun->AddComponent<Light>();
  sun->type = LightType::Directional;
  sun->color = Color(1.0f, 0.96f, 0.88f);
  sun->intensity = 1.0f;
  sun->shadows = LightShadows::Soft;
  sun->shadowStrength = 0.8f;
  rs.sun = sun;

  s.lamp = world.CreateObject("Lamp");
  s.lamp->transform().SetPosition({1.5f, 1.5f, 2.5f});
  Light* lamp = s.lamp->AddComponent<Light>();
  lamp->type = LightType::Point;
  lamp->color = Color(1.0f, 0.6f, 0.3f);
  lamp->intensity = 1.5f;
  lamp->range = 5.0f;

  s.camera = world.CreateObject("Main Camera");
  s.camera->tag = "MainCamera";
  s.camera->transform().SetPosition({-6.0f, 4.0f, -6.0f});
  // Aim after placing: the look direction is worked out from the position set just before.
  s.camera->transform().LookAt(Vec3(0.0f, 1.0f, 3.0f));
  Camera* cam = s.camera->AddComponent<Camera>();
  cam->fieldOfView = 55.0f;
  cam->farClipPlane = 200.0f;
  return s;
}

}  // namespace platform
