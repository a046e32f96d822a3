/*
 * Maps the names used in JSON for the mesh filter, mesh renderer, environment, light and camera
 * components to their members. Plain values bind straight to member pointers, while meshes and
 * materials pass through helpers that turn a name into an object and back. Failures differ by
 * kind: an unknown mesh name leaves the filter untouched, whereas an unknown material name gets a
 * default in its place. Primitive meshes are shared between filters through a cache of weak
 * pointers, but named materials are fetched separately for each renderer.
 */
#include "platform/render/RenderTypes.h"

#include <array>
#include <memory>
#include <string>

#include "platform/assets/TypeRegistry.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Environment.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"

namespace platform {
namespace {

struct PrimitiveName {
  const char* name;
  PrimitiveType type;
};
// An entry's position is also its index into SharedPrimitive's cache. Names are compared exactly,
// case included, so "box" does not match "Box" and goes on to the MeshLibrary lookup.
constexpr std::array<PrimitiveName, 5> kPrimitives{{{"Box", PrimitiveType::Box},
                                                    {"Cylinder", PrimitiveType::Cylinder},
                                                    {"Sphere", PrimitiveType::Sphere},
                                                    {"Plane", PrimitiveType::Plane},
                                                    {"Quad", PrimitiveType::Quad}}};

// One mesh per shape shared by every filter loaded while any of them lives; not kept past its last user,
// so no GPU copy outlives the renderer.
std::shared_ptr<Mesh> SharedPrimitive(size_t index) {
  // Parallel to kPrimitives. Weak pointers let the last filter free the mesh: two filters loaded
  // with "Sphere" hold the same object, and once both let go, lock() gives null and the next
  // request builds a new one.
  static std::array<std::weak_ptr<Mesh>, kPrimitives.size()> cache;
  std::shared_ptr<Mesh> mesh = cache[index].lock();
  if (!mesh) {
    mesh = Mesh::CreatePrimitive(kPrimitives[index].type);
    cache[index] = mesh;
  }
  // The local shared_ptr has kept the mesh alive since lock() or creation; the cache entry alone
  // would not.
  return mesh;
}

// Tries the built-in shapes first, so a MeshLibrary source that shares one of their names is never
// reached from here. sharedMesh is assigned only once a mesh is in hand, which is why both error
// paths can promise that the old one stays.
void SetPrimitive(MeshFilter& filter, const std::string& name) {
  for (size_t i = 0; i < kPrimitives.size(); ++i)
    if (name == kPrimitives[i].name) {
      filter.sharedMesh = SharedPrimitive(i);
      return;
    }
  // Separates a known name whose mesh could not be had, logged with the library's own reason, from
  // a name nobody knows, logged below with the list of valid shapes.
  if (MeshLibrary::HasSource(name)) {
    std::string error;
    if (std::shared_ptr<Mesh> mesh = MeshLibrary::Find(name, error)) {
      filter.sharedMesh = std::move(mesh);
      return;
    }
    Log::Error("MeshFilter: \"" + name + "\": " + error + "; the mesh is left as it was");
    return;
  }
  Log::Error("MeshFilter: \"" + name +
             "\" is not a built-in mesh (Box, Cylinder, Sphere, Plane or Quad) nor a generated one; the mesh is left "
             "as it was");
}

// Library materials by name, each a private copy so a renderer can recolour its own; the colour given
// before (or after) applies to the first.
void SetMaterials(MeshRenderer& renderer, const std::vector<std::string>& names) {
  std::vector<std::shared_ptr<Material>> mats;
  // Read before the list is replaced, since SetSharedMaterials drops the old material. With
  // "color" red applied first, OwnMaterial has made a red "Default"; its red is saved here and put
  // on the first library material below.
  const Color first = renderer.sharedMaterial() ? renderer.sharedMaterial()->color : Color::White();
  // Separate from the colour itself, because without a previous material the White fallback must
  // not overwrite the library material's own colour.
  const bool recolour = static_cast<bool>(renderer.sharedMaterial());
  for (const std::string& n : names) {
    std::shared_ptr<Material> m = MaterialLibrary::Instance(n);
    if (!m) {
      Log::Error("MeshRenderer: \"" + n + "\" is not a library material; using the default");
      // Fills the place instead of skipping it, so later names keep their index. Sub-meshes pick
      // materials by index, and a missing entry would shift each one after it.
      m = std::make_shared<Material>("Default");
    }
    mats.push_back(std::move(m));
  }
  // The list is empty when no names were given, so the first element must be checked for before it
  // is written.
  if (recolour && !mats.empty()) mats[0]->color = first;
  renderer.SetSharedMaterials(std::move(mats));
}

// A null material gives an empty string rather than being left out, so position i in the result
// still stands for material i.
std::vector<std::string> MaterialNames(const MeshRenderer& renderer) {
  std::vector<std::string> names;
  for (const auto& m : renderer.sharedMaterials()) names.push_back(m ? m->name : std::string());
  return names;
}

// The renderer's material, made for it when it has none (a loaded renderer owns the one it gets here).
Material& OwnMaterial(MeshRenderer& renderer) {
  // Writes through the setters land on the shared material itself, with no copy made as
  // GetMaterial would. Another renderer holding the same pointer would show the change too.
  if (!renderer.sharedMaterial()) renderer.SetSharedMaterial(std::make_shared<Material>("Default"));
  return *renderer.sharedMaterial();
}

}  // namespace

void RegisterRenderTypes() {
  // Later calls return at once, so the types are entered in the registry a single time per
  // process.
  static bool registered = false;
  if (registered) return;
  registered = true;
  TypeRegistry& r = TypeRegistry::Get();

  r.Component<MeshFilter>("MeshFilter")
      .Property(
          "mesh", [](const MeshFilter& f) { return f.sharedMesh ? f.sharedMesh->name : std::string(); },
          [](MeshFilter& f, const std::string& name) { SetPrimitive(f, name); });

  // The getters report White, Black or 1.0 for a renderer without a material and create nothing;
  // only the setters go through OwnMaterial, which makes one.
  r.Component<MeshRenderer>("MeshRenderer")
      .Field("castShadows", &MeshRenderer::castShadows)
      .Field("receiveShadows", &MeshRenderer::receiveShadows)
      .Property("materials", &MaterialNames, &SetMaterials)
      .Property(
          "color",
          [](const MeshRenderer& m) { return m.sharedMaterial() ? m.sharedMaterial()->color : Color::White(); },
          [](MeshRenderer& m, const Color& c) { OwnMaterial(m).color = c; })
      .Property(
          "emissionColor",
          [](const MeshRenderer& m) { return m.sharedMaterial() ? m.sharedMaterial()->emissionColor : Color::Black(); },
          [](MeshRenderer& m, const Color& c) { OwnMaterial(m).emissionColor = c; })
      .Property(
          "emissionIntensity",
          [](const MeshRenderer& m) { return m.sharedMaterial() ? m.sharedMaterial()->emissionIntensity : 1.0f; },
          [](MeshRenderer& m, const float& v) { OwnMaterial(m).emissionIntensity = v; });

  r.Component<Environment>("Environment")
      .Field("linearLighting", &Environment::linearLighting)
      .Field("proceduralSky", &Environment::proceduralSky)
      .Field("skyZenithColor", &Environment::skyZenithColor)
      .Field("skyHorizonColor", &Environment::skyHorizonColor)
      .Field("skyGroundColor", &Environment::skyGroundColor)
      .Field("ambientLight", &Environment::ambientLight)
      .Field("ambientGroundColor", &Environment::ambientGroundColor)
      .Field("ambientIntensity", &Environment::ambientIntensity)
      .Field("exposure", &Environment::exposure)
      .Field("cloudCover", &Environment::cloudCover)
      .Field("fog", &Environment::fog)
      .Field("fogDensity", &Environment::fogDensity);

  r.EnumValues<LightType>(
      {{"Directional", LightType::Directional}, {"Point", LightType::Point}, {"Spot", LightType::Spot}});
  r.EnumValues<LightRenderMode>({{"Auto", LightRenderMode::Auto},
                                 {"ForcePixel", LightRenderMode::ForcePixel},
                                 {"ForceVertex", LightRenderMode::ForceVertex}});
  r.EnumValues<LightShadows>(
      {{"None", LightShadows::None}, {"Hard", LightShadows::Hard}, {"Soft", LightShadows::Soft}});
  r.Component<Light>("Light")
      .Field("lightType", &Light::type)  // "type" names the component entry itself
      .Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("range", &Light::range)
      .Field("spotAngle", &Light::spotAngle)
      .Field("renderMode", &Light::renderMode)
      .Field("shadows", &Light::shadows)
      .Field("shadowStrength", &Light::shadowStrength)
      .Field("cullingMask", &Light::cullingMask);

  r.EnumValues<CameraClearFlags>({{"Skybox", CameraClearFlags::Skybox},
                                  {"SolidColor", CameraClearFlags::SolidColor},
                                  {"Depth", CameraClearFlags::Depth},
                                  {"Nothing", CameraClearFlags::Nothing}});
  // Describes the nested rectangle as a record of four fields, because Camera's "rect" below is a
  // struct and not a single value.
  r.Record<Camera::ViewRect>("Camera.ViewRect")
      .Field("x", &Camera::ViewRect::x)
      .Field("y", &Camera::ViewRect::y)
      .Field("width", &Camera::ViewRect::width)
      .Field("height", &Camera::ViewRect::height);
  r.Component<Camera>("Camera")
      .Field("rect", &Camera::rect)
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("orthographic", &Camera::orthographic)
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("depth", &Camera::depth)
      .Field("clearFlags", &Camera::clearFlags)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("cullingMask", &Camera::cullingMask);
}

}  // namespace platform
