/*
 * Maps named properties and numeric ids onto a material's typed fields, and keeps its keyword
 * list. Lookup turns a name into an id; the colour calls by name check it first and then pass the
 * id to the overloads that reach the fields. Refused names and ids leave the material unchanged
 * and log a warning.
 */
#include "platform/render/Material.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace platform {
namespace {

enum PropertyId { kUnknown = -1, kColorId = 1, kEmissionId = 2, kMainTexId = 3 };

int Lookup(std::string_view p) {
  // Several spellings share one id, so setting "_BaseColor" also changes what "_Color" reads.
  if (p == "_Color" || p == "_TintColor" || p == "_BaseColor") return kColorId;
  if (p == "_EmissionColor") return kEmissionId;
  if (p == "_MainTex" || p == "_BaseMap") return kMainTexId;
  return kUnknown;
}

}  // namespace

int Material::effectiveRenderQueue() const {
  // An explicit queue wins over the blend mode: an Opaque material with renderQueue 2600 counts as
  // transparent, since isTransparent tests for 2500 and up.
  if (renderQueue >= 0) return renderQueue;
  return blendMode == BlendMode::Opaque ? kOpaqueQueue : kTransparentQueue;
}

bool Material::HasProperty(std::string_view property) const {
  const int id = Lookup(property);
  // Emission belongs to the Lit shader only; the other known names exist for both shaders.
  if (id == kEmissionId) return shader == ShaderKind::Lit;
  return id != kUnknown;
}

int Material::PropertyToID(std::string_view property) { return Lookup(property); }

void Material::SetColor(std::string_view property, const Color& value) {
  // HasProperty also accepts the texture names, so they have to be turned away separately.
  if (!HasProperty(property) || Lookup(property) == kMainTexId) {
    Log::Warning("Material '" + name + "' has no colour property '" + std::string(property) + "'.");
    return;
  }
  SetColor(Lookup(property), value);
}

Color Material::GetColor(std::string_view property) const {
  if (!HasProperty(property) || Lookup(property) == kMainTexId) {
    Log::Warning("Material '" + name + "' has no colour property '" + std::string(property) + "'.");
    return Color::Black();
  }
  return GetColor(Lookup(property));
}

// Works from the id alone and does not look at the shader, unlike the overload that takes a name.
void Material::SetColor(int propertyId, const Color& value) {
  if (propertyId == kColorId)
    color = value;
  else if (propertyId == kEmissionId)
    emissionColor = value;
  else
    Log::Warning("Material '" + name + "': property id " + std::to_string(propertyId) + " is not a colour.");
}

Color Material::GetColor(int propertyId) const {
  if (propertyId == kColorId) return color;
  if (propertyId == kEmissionId) return emissionColor;
  Log::Warning("Material '" + name + "': property id " + std::to_string(propertyId) + " is not a colour.");
  return Color::Black();
}

void Material::SetTexture(std::string_view property, std::shared_ptr<Texture> texture) {
  if (Lookup(property) != kMainTexId) {
    Log::Warning("Material '" + name + "' has no texture property '" + std::string(property) + "'.");
    return;
  }
  mainTexture = std::move(texture);
}

void Material::EnableKeyword(std::string_view keyword) {
  // Each keyword is stored once, however often it is enabled.
  if (!IsKeywordEnabled(keyword)) keywords_.emplace_back(keyword);
}

void Material::DisableKeyword(std::string_view keyword) {
  std::erase_if(keywords_, [&](const std::string& k) { return k == keyword; });
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
  return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}

}  // namespace platform
