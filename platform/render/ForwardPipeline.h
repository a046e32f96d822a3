#pragma once

#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/GLHandle.h"
#include "platform/render/RenderStats.h"
#include "platform/render/ShaderLibrary.h"
#include "platform/render/ShaderProgram.h"

namespace platform {

class Camera;
class FrameTarget;
class Light;
class Material;
class Mesh;
class RenderRegistry;
struct RenderSettings;
class Renderer;
struct Bounds;

/// Forward renderer for one GL context: the sun's shadow map, then every enabled camera by depth
/// into its target (opaque front to back, projected lights, transparent back to front, lens
/// flares). Keeps its per-frame lists between frames, so steady frames do not allocate.
class ForwardPipeline {
 public:
  ForwardPipeline();
  ~ForwardPipeline();
  ForwardPipeline(const ForwardPipeline&) = delete;
  ForwardPipeline& operator=(const ForwardPipeline&) = delete;

  /// Builds the programs for the current context; false (logged) when a shader fails.
  bool Init(GlslDialect dialect);
  /// Draws every camera of `registry`; cameras without a target texture draw into `screen`.
  /// `dt` (unscaled seconds) fades lens flares.
  void RenderFrame(RenderRegistry& registry, FrameTarget& screen, float dt);
  const RenderStats& stats() const { return stats_; }

 private:
  struct LightSlot {
    Vec4 position;  // xyz, w: 0 directional, 1 point, 2 spot
    Vec3 direction;
    Vec3 color;   // colour x intensity
    Vec4 params;  // range, cos outer, cos inner
  };
  struct LightSet {
    LightSlot pixel[8];
    int pixelCount = 0;
    LightSlot vertex[4];
    int vertexCount = 0;
    int shadowIndex = -1;
  };
  struct DrawItem {
    Renderer* renderer;
    const Mesh* mesh;
    const Material* material;
    int submesh;
    int queue;
    float distance;  // camera to bounds centre, metres
  };
  struct LitUniforms {
    int model, view, proj, normalMatrix, cameraPos, billboard, billboardScale, mainTexST, shadowMatrix,
        shadowNormalOffset, unlit;
    int vLightCount, vLightPos, vLightDir, vLightColor, vLightParams;
    int color, emission, mainTex, ambient, smoothness, specular;
    int lightCount, lightPos, lightDir, lightColor, lightParams;
    int shadowLight, shadowMap, shadowStrength, shadowTexel;
    int fogMode, fogParams, fogColor;
    int linear, ambientGround, exposure, worldUV;
  };
  struct SkyUniforms {
    int invViewProj, zenith, horizon, ground, sunDir, sunColor, detail, cloudCover, time;
  };
  struct ProjectorUniforms {
    int model, view, proj, normalMatrix, projectorViewProj, color, mainTex, hasTexture, projectorDir;
  };

  Light* FindSun(RenderRegistry& registry) const;
  void RenderShadows(RenderRegistry& registry, Light& sun, const Camera* viewer);
  void RenderCamera(RenderRegistry& registry, Camera& camera, FrameTarget& target);
  void SelectLights(RenderRegistry& registry, const Renderer& r, const Bounds& b, LightSet& out) const;
  void DrawItems(const std::vector<DrawItem>& items, RenderRegistry& registry);
  void DrawProjectors(RenderRegistry& registry, const Mat4& view, const Mat4& proj);
  void DrawFlares(RenderRegistry& registry, Camera& camera);
  void DrawSky(const RenderSettings& settings, const Mat4& view, const Mat4& proj);
  void ApplyMaterialState(const Material& m);
  unsigned TextureFor(const Material& m);
  const Material& DefaultMaterialFor(const Renderer& r) const;

  ShaderProgram lit_;
  ShaderProgram shadow_;
  ShaderProgram projector_;
  ShaderProgram sky_;
  GLHandle skyVao_;  // the sky's triangle has no vertex data, but core profiles need a bound array
  SkyUniforms su_{};
  LitUniforms u_{};
  ProjectorUniforms pu_{};
  int shadowModel_ = -1, shadowViewProj_ = -1;

  GLHandle shadowTex_;
  GLHandle shadowFbo_;
  GLHandle dummyShadow_;  // 1x1 depth texture bound when there is no sun shadow
  int shadowSize_ = 0;
  bool shadowValid_ = false;
  Mat4 shadowMatrix_{1.0f};
  float shadowTexelWorld_ = 0.0f;  // metres one shadow texel covers
  Light* sun_ = nullptr;
  bool invertCulling_ = false;  // the camera being drawn flips its image

  std::unique_ptr<Material> defaultLit_;
  std::unique_ptr<Material> defaultParticle_;
  std::unique_ptr<Material> defaultTrail_;
  std::unique_ptr<Mesh> flareQuad_;

  std::vector<Camera*> cameras_;
  std::vector<DrawItem> opaque_;
  std::vector<DrawItem> transparent_;
  RenderStats stats_;
};

}  // namespace platform
