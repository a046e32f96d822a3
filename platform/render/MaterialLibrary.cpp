/*
 * Builds the game's named materials in code and hands them out by name. Get looks in a cache and
 * calls Build on the first request, so later callers receive the same object. Instance copies that
 * object for a caller that wants to change it. A new material needs its branch in Build.
 */
#include "platform/render/MaterialLibrary.h"

#include <functional>
#include <map>

#include "platform/render/Material.h"
#include "platform/render/ProceduralTextures.h"
#include "platform/render/Texture.h"

namespace platform {
namespace {

// Makes a Lit, opaque material whose texture repeats in world space. With tileMetres at 4, a 10 m
// stretch shows two and a half repeats, whatever uvs the mesh has.
std::shared_ptr<Material> Surface(const char* name, std::shared_ptr<Texture> tex, float tileMetres, float smooth,
                                  float spec) {
  auto m = std::make_shared<Material>(name);
  m->mainTexture = std::move(tex);
  m->worldUVSize = tileMetres;
  m->smoothness = smooth;
  m->specular = spec;
  return m;
}

// Returns a new material on every call and nullptr for a name without a branch; sharing is left to
// Get. Fields a branch does not set keep Material's defaults: Lit, opaque, white and culled at the
// back.
std::shared_ptr<Material> Build(std::string_view name) {
  if (name == "Asphalt") return Surface("Asphalt", ProceduralTextures::Asphalt(), 4.0f, 0.25f, 0.08f);
  if (name == "Grass") return Surface("Grass", ProceduralTextures::Grass(), 3.0f, 0.1f, 0.02f);
  if (name == "Kerb") return Surface("Kerb", ProceduralTextures::Kerb(), 2.0f, 0.2f, 0.05f);
  if (name == "KerbStripes") return Surface("KerbStripes", ProceduralTextures::KerbStripes(), 2.0f, 0.3f, 0.08f);
  if (name == "Pavement") return Surface("Pavement", ProceduralTextures::Pavement(), 1.0f, 0.2f, 0.05f);
  if (name == "Facade") return Surface("Facade", ProceduralTextures::Facade(), 3.2f, 0.4f, 0.15f);
  if (name == "Sand") return Surface("Sand", ProceduralTextures::Sand(), 3.0f, 0.1f, 0.02f);
  if (name == "Concrete") return Surface("Concrete", ProceduralTextures::Concrete(), 3.0f, 0.2f, 0.05f);
  // Has no texture and no world tiling, so the look comes from the colour alone.
  if (name == "RoadLine") {
    auto m = std::make_shared<Material>("RoadLine");
    m->color = Color(0.92f, 0.92f, 0.88f);
    m->smoothness = 0.3f;
    m->specular = 0.1f;
    return m;
  }
  if (name == "Paint") {
    auto m = std::make_shared<Material>("Paint");
    m->color = Color(0.75f, 0.1f, 0.08f);
    m->smoothness = 0.85f;
    m->specular = 0.6f;
    // Both sides: from the driver's seat the roof and pillars are seen from inside.
    m->cullMode = CullMode::Off;
    return m;
  }
  if (name == "Glass") {
    // Tinted and see-through from both sides (the cabin shows through, the road through the windscreen).
    auto m = std::make_shared<Material>("Glass");
    // Alpha 0.42 keeps 58 percent of what was drawn behind the pane.
    m->color = Color(0.14f, 0.18f, 0.22f, 0.42f);
    m->smoothness = 0.95f;
    m->specular = 0.7f;
    m->blendMode = BlendMode::AlphaBlend;
    m->cullMode = CullMode::Off;
    return m;
  }
  if (name == "TintedGlass") {
    // Opaque dark glass for cars seen only from outside (traffic): nothing to see inside, no sorting.
    auto m = std::make_shared<Material>("TintedGlass");
    m->color = Color(0.09f, 0.11f, 0.14f, 1.0f);
    m->smoothness = 0.95f;
    m->specular = 0.8f;
    return m;
  }
  // Both keep the default white base colour, which lets the mesh's vertex colours through
  // unchanged. They differ only in how glossy they are.
  if (name == "Trim" || name == "Interior") {
    auto m = std::make_shared<Material>(std::string(name));
    m->smoothness = name == "Trim" ? 0.5f : 0.15f;
    m->specular = name == "Trim" ? 0.25f : 0.05f;
    return m;
  }
  if (name == "Chrome") {
    auto m = std::make_shared<Material>("Chrome");
    m->color = Color(0.8f, 0.8f, 0.82f);
    m->smoothness = 0.95f;
    m->specular = 1.2f;
    return m;
  }
  if (name == "Wheel") {
    auto m = std::make_shared<Material>("Wheel");
    m->smoothness = 0.6f;
    m->specular = 0.35f;
    return m;
  }
  if (name == "LampGlow") {
    // Black and additive: adds nothing (and is not drawn) until a lamp sets its emission.
    auto m = std::make_shared<Material>("LampGlow", ShaderKind::Unlit);
    m->color = Color(0.0f, 0.0f, 0.0f, 1.0f);
    m->blendMode = BlendMode::Additive;
    // Queue 3010 comes after the 3000 that Glass gets from its blend mode, and is still in the
    // back-to-front band.
    m->renderQueue = Material::kTransparentQueue + 10;
    return m;
  }
  if (name == "MirrorGlass") {
    // Shows a mirror camera's image; dark glass until one is attached.
    auto m = std::make_shared<Material>("MirrorGlass", ShaderKind::Unlit);
    m->color = Color(0.85f, 0.87f, 0.9f);
    return m;
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<Material> MaterialLibrary::Get(std::string_view name) {
  // The transparent comparator std::less<> lets find take the string_view without building a
  // std::string. The cache holds a reference to each material, so it outlives the renderers using
  // it.
  static std::map<std::string, std::shared_ptr<Material>, std::less<>> cache;
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  std::shared_ptr<Material> m = Build(name);
  // Unknown names are not stored, so each request for one goes through Build again and gives
  // nullptr.
  if (m) cache.emplace(std::string(name), m);
  return m;
}

std::shared_ptr<Material> MaterialLibrary::Instance(std::string_view name) {
  std::shared_ptr<Material> shared = Get(name);
  // The copy has its own colours and settings but points to the same texture as the shared
  // material. It is not cached, so each call gives another copy.
  return shared ? std::make_shared<Material>(*shared) : nullptr;
}

const std::vector<std::string>& MaterialLibrary::Names() {
  static const std::vector<std::string> names{"Asphalt", "Grass",    "Kerb",     "KerbStripes", "Pavement",   "Facade",
                                              "Sand",    "Concrete", "RoadLine", "Paint",       "Glass",      "Trim",
                                              "Chrome",  "Wheel",    "Interior", "LampGlow",    "MirrorGlass"};
  return names;
}

}  // namespace platform
