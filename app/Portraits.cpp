/*
 * Builds one lit set, then takes the listed templates in turn: spawn a car, stand it on the floor,
 * aim the shared camera from its drawn bounds, save a PNG, print its drawing cost and remove it
 * before the next one appears at the same spot. A template that fails to load is counted and
 * skipped, while a failed screenshot ends the run at once; either makes the exit code 1.
 */
#include "app/Portraits.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/assets/Resources.h"
#include "platform/render/Camera.h"
#include "platform/render/Environment.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderModule.h"
#include "platform/scene/Scene.h"

using namespace platform;

namespace {

// The part after the last slash also names the PNG, so two entries that end alike would overwrite
// each other's picture.
const char* const kTemplates[] = {"0_Car",
                                  "1_Car",
                                  "2_Car",
                                  "3_Car",
                                  "4_Car",
                                  "Traffic/TrafficSmallCar",
                                  "Traffic/TrafficVan",
                                  "Traffic/TrafficTaxi",
                                  "Traffic/TrafficBus"};

// The box around everything a car draws, in world space.
Bounds DrawnBounds(GameObject& car) {
  Bounds b;
  // The first box is copied, not merged, so the default Bounds cannot stretch the result. A car
  // without renderers gets that default back.
  bool any = false;
  for (MeshRenderer* r : car.GetComponentsInChildren<MeshRenderer>()) {
    const Bounds rb = r->bounds();
    if (!any) {
      b = rb;
      any = true;
    } else {
      b.Encapsulate(rb);
    }
  }
  return b;
}

}  // namespace

int WritePortraits(World& world, RenderModule& render, const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  world.Frame(1.0f / 60.0f);  // a loaded scene is swapped in at the end of a frame

  // Studio: a pale floor, a high sun and a soft sky.
  GameObject* env = world.CreateObject("Environment");
  Environment* look = env->AddComponent<Environment>();
  look->fog = false;
  look->cloudCover = 0.2f;
  look->Apply();
  GameObject* floor = world.CreateObject("Studio Floor");
  // For a unit box, 0.1 thick and centred at -0.05, the top face lies at y 0, the height the cars
  // are stood on.
  floor->transform().SetPosition({0, -0.05f, 0});
  floor->transform().SetLocalScale({60, 0.1f, 60});
  floor->AddComponent<MeshFilter>(Mesh::CreatePrimitive(PrimitiveType::Box));
  std::shared_ptr<Material> floorMat = MaterialLibrary::Instance("Concrete");
  floorMat->color = Color(0.5f, 0.5f, 0.52f);
  floor->AddComponent<MeshRenderer>()->SetSharedMaterial(floorMat);
  GameObject* sun = world.CreateObject("Sun");
  sun->transform().SetRotation(Euler(55.0f, -150.0f, 0.0f));
  Light* l = sun->AddComponent<Light>();
  l->type = LightType::Directional;
  l->intensity = 2.3f;
  l->color = Color(1.0f, 0.96f, 0.9f);
  l->shadows = LightShadows::Soft;
  l->shadowStrength = 0.8f;
  GameObject* camObj = world.CreateObject("Portrait Camera");
  Camera* cam = camObj->AddComponent<Camera>();
  cam->fieldOfView = 28.0f;
  cam->farClipPlane = 200.0f;

  int failures = 0;
  for (const char* path : kTemplates) {
    Result<GameObject*> tmpl = Resources::LoadTemplate(world, path);
    if (!tmpl) {
      ++failures;  // the loader has logged what is wrong with the template
      continue;
    }
    GameObject* car = world.Instantiate(**tmpl, Vec3(0.0f), IdentityQuat());
    // Stand the car on the floor by its drawn underside, then hold it still for the picture.
    Bounds b = DrawnBounds(*car);
    // The car was spawned at the origin, so its negated underside height is the position it needs:
    // with centre 0.7 and half height 0.8 the underside is at -0.1 and the car goes up by 0.1.
    car->transform().SetPosition({0, -(b.center.y - b.extents.y) + 0.0f, 0});
    // The box is in world space, so it is stale once the car has moved; the camera is aimed from
    // the new one.
    b = DrawnBounds(*car);
    const float radius = glm::length(b.extents);
    const Vec3 view = Normalized(Vec3(0.85f, 0.38f, 1.0f));
    // At radius / sin(half the field of view) the sphere around the box just fits the view; 0.8
    // moves closer, as a car fills little of that sphere. Radius 2.5 and a half angle of 14
    // degrees give about 10.3, then 8.3.
    const float dist = radius / std::sin(cam->fieldOfView * 0.5f * kDeg2Rad) * 0.8f;
    camObj->transform().SetPosition(b.center + view * dist);
    // Aiming a little below the centre sets the car slightly higher in the picture.
    camObj->transform().LookAt(b.center - Vec3(0, b.extents.y * 0.1f, 0));
    world.Frame(1.0f / 60.0f);
    world.Frame(1.0f / 60.0f);
    std::string name = path;
    // "Traffic/TrafficVan" becomes "TrafficVan", so no subfolder is needed under dir.
    if (const size_t s = name.find_last_of('/'); s != std::string::npos) name = name.substr(s + 1);
    const std::string file = (std::filesystem::path(dir) / (name + ".png")).string();
    if (!render.Screenshot(file)) return 1;
    // The car's own cost: one draw per sub-mesh of each renderer, dark lamp glows skipped as the renderer does.
    int draws = 0;
    long long tris = 0;
    for (MeshRenderer* r : car->GetComponentsInChildren<MeshRenderer>()) {
      const Mesh* m = r->drawMesh();
      if (!m || (r->sharedMaterial() && r->sharedMaterial()->name == "LampGlow")) continue;
      draws += m->subMeshCount();
      for (int s = 0; s < m->subMeshCount(); ++s) tris += static_cast<long long>(m->GetTriangles(s).size() / 3);
    }
    std::printf("portrait: %s (car: %d draws, %lld triangles)\n", file.c_str(), draws, tris);
    world.DestroyImmediate(car);
  }
  return failures == 0 ? 0 : 1;
}
