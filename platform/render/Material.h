#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

class RenderTexture;
class Texture;

/// How a material's fragments combine with what is already drawn.
enum class BlendMode {
  Opaque,      // replaces, writes depth
  AlphaBlend,  // src * a + dst * (1 - a), no depth write, drawn back to front
  Additive,    // src * a + dst, no depth write (glows, flares, light pools)
};

/// Which faces are culled.
enum class CullMode { Back, Front, Off };

/// Lighting model of a material.
enum class ShaderKind {
  Lit,    // ambient + pixel and vertex lights + sun shadow + emission + fog
  Unlit,  // colour x texture x vertex colour, fog only
};

/// Surface description shared by renderers through std::shared_ptr. The typed fields are the
/// source of truth; the named-property calls ("_Color", "_EmissionColor", "_MainTex") and
/// keywords map onto them for code written against named properties.
class Material {
 public:
  /// Render queue bands: below kTransparentQueue draws opaque front to back, from it on back to front.
  static constexpr int kOpaqueQueue = 2000;
  static constexpr int kTransparentQueue = 3000;

  Material() = default;
  explicit Material(std::string name_, ShaderKind shader_ = ShaderKind::Lit)
      : name(std::move(name_)), shader(shader_) {}

  std::string name;
  ShaderKind shader = ShaderKind::Lit;
  /// Base colour, alpha included; multiplied by the texture and the vertex colour.
  Color color = Color::White();
  /// Light the surface gives off itself, added after lighting as emissionColor x emissionIntensity.
  Color emissionColor = Color::Black();
  float emissionIntensity = 1.0f;
  std::shared_ptr<Texture> mainTexture;
  /// When set, sampled instead of mainTexture (a mirror or monitor image).
  std::shared_ptr<RenderTexture> mainRenderTexture;
  Vec2 mainTextureScale{1.0f};
  Vec2 mainTextureOffset{0.0f};
  /// When above 0, the texture tiles in world space, one repeat per this many metres (ground, kerbs,
  /// walls: the mesh's own coordinates are ignored).
  float worldUVSize = 0.0f;
  /// 0 matte .. 1 glossy: the tightness of the specular highlight.
  float smoothness = 0.3f;
  /// Strength of the specular highlight (0 for none).
  float specular = 0.1f;
  BlendMode blendMode = BlendMode::Opaque;
  CullMode cullMode = CullMode::Back;
  /// Draw order band; -1 takes it from the blend mode (kOpaqueQueue or kTransparentQueue).
  int renderQueue = -1;

  /// The queue actually used.
  int effectiveRenderQueue() const;
  bool isTransparent() const { return effectiveRenderQueue() >= 2500; }

  // ---- named properties ----
  /// "_Color" and "_EmissionColor" (and "_TintColor" for unlit) exist; anything else does not.
  bool HasProperty(std::string_view property) const;
  /// Sets a colour property; an unknown name is refused with a warning naming it.
  void SetColor(std::string_view property, const Color& value);
  /// Reads a colour property; black (with a warning) for an unknown name.
  Color GetColor(std::string_view property) const;
  /// Stable id of a property name for the id overloads below.
  static int PropertyToID(std::string_view property);
  void SetColor(int propertyId, const Color& value);
  Color GetColor(int propertyId) const;
  /// "_MainTex" only; other names are refused with a warning.
  void SetTexture(std::string_view property, std::shared_ptr<Texture> texture);

  /// Keywords are recorded for code that checks them; "_EMISSION" is accepted but emission is
  /// always applied (a black emission colour adds nothing).
  void EnableKeyword(std::string_view keyword);
  void DisableKeyword(std::string_view keyword);
  bool IsKeywordEnabled(std::string_view keyword) const;

 private:
  std::vector<std::string> keywords_;
};

}  // namespace platform
