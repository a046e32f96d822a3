/*
 * Renders every active camera with forward lighting, after drawing one shadow map for the sun that
 * all of them share. RenderFrame sorts the cameras, picks a viewer to fit the shadow map around,
 * then runs each camera through sky, opaque items, projectors, transparent items and flares. The
 * opaque and transparent lists are rebuilt per camera and reused by the projector pass. Init must
 * succeed first, with a GL context current. The passes share GL state and the lit program's
 * uniforms, so their order and what each restores matter.
 */
#include "platform/render/ForwardPipeline.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameTarget.h"
#include "platform/render/GL.h"
#include "platform/render/GpuMesh.h"
#include "platform/render/GpuTexture.h"
#include "platform/render/LensFlare.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Projector.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/scene/GameObject.h"

namespace platform {
namespace {

// Six clip planes taken from a view-projection matrix, with normals pointing inward. They are not
// normalised, which is fine because only the sign of a distance is tested.
struct Frustum {
  Vec4 planes[6];
  explicit Frustum(const Mat4& m) {
    // GLM stores matrices by column, so a row is gathered across the four columns. Clip space
    // keeps -w <= x <= w, which gives row 3 plus row 0 and row 3 minus row 0 as the left and right
    // planes, and likewise for y and z.
    auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    planes[0] = row(3) + row(0);
    planes[1] = row(3) - row(0);
    planes[2] = row(3) + row(1);
    planes[3] = row(3) - row(1);
    planes[4] = row(3) + row(2);
    planes[5] = row(3) - row(2);
  }
  bool Intersects(const Bounds& b) const {
    for (const Vec4& p : planes) {
      const Vec3 n(p);
      // Adds the box's reach along the normal to its centre's distance. For plane (1,0,0,1), a
      // centre at x = -1.5 with extent 0.4 gives -0.1 and is rejected; extent 0.6 gives 0.1 and
      // stays. A box outside near a corner can still pass, which costs a draw but never loses a
      // visible object.
      if (Dot(n, b.center) + p.w + Dot(glm::abs(n), b.extents) < 0.0f) return false;
    }
    return true;
  }
};

// Masking the layer to 0..31 keeps the shift defined. Mask 5 (binary 101) holds layers 0 and 2.
bool OnLayer(uint32_t mask, int layer) { return (mask >> (layer & 31)) & 1u; }

void SetMat4(int loc, const Mat4& m) { glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(m)); }
void SetColor4(int loc, const Color& c) { glUniform4f(loc, c.r, c.g, c.b, c.a); }

}  // namespace

ForwardPipeline::ForwardPipeline() = default;
ForwardPipeline::~ForwardPipeline() = default;

// Builds the programs, looks up their uniforms and creates the shared GL objects and default
// materials. Returns false if a program fails to build, before any of the later members are set,
// so no frame may be rendered then.
bool ForwardPipeline::Init(GlslDialect dialect) {
  bool ok = true;
  for (ShaderId id : {ShaderId::Lit, ShaderId::Shadow, ShaderId::Projector, ShaderId::Sky}) {
    ShaderProgram& p = id == ShaderId::Lit      ? lit_
                       : id == ShaderId::Shadow ? shadow_
                       : id == ShaderId::Sky    ? sky_
                                                : projector_;
    // Build stands before the && so that the remaining programs are still built after one fails.
    ok = p.Build(ShaderLibrary::Name(id), ShaderLibrary::VertexSource(id, dialect),
                 ShaderLibrary::FragmentSource(id, dialect)) &&
         ok;
  }
  if (!ok) return false;

  auto L = [&](const char* n) { return lit_.Location(n); };
  // Filled by position, not by name: this list and the member order of the struct must change
  // together.
  u_ = {L("uModel"),
        L("uView"),
        L("uProj"),
        L("uNormalMatrix"),
        L("uCameraPos"),
        L("uBillboard"),
        L("uBillboardScale"),
        L("uMainTexST"),
        L("uShadowMatrix"),
        L("uShadowNormalOffset"),
        L("uUnlit"),
        L("uVertexLightCount"),
        L("uVLightPos"),
        L("uVLightDir"),
        L("uVLightColor"),
        L("uVLightParams"),
        L("uColor"),
        L("uEmission"),
        L("uMainTex"),
        L("uAmbient"),
        L("uSmoothness"),
        L("uSpecular"),
        L("uPixelLightCount"),
        L("uLightPos"),
        L("uLightDir"),
        L("uLightColor"),
        L("uLightParams"),
        L("uShadowLight"),
        L("uShadowMap"),
        L("uShadowStrength"),
        L("uShadowTexel"),
        L("uFogMode"),
        L("uFogParams"),
        L("uFogColor"),
        L("uLinear"),
        L("uAmbientGround"),
        L("uExposure"),
        L("uWorldUV")};
  auto S = [&](const char* n) { return sky_.Location(n); };
  su_ = {S("uInvViewProj"), S("uZenith"), S("uHorizon"),    S("uGround"), S("uSunDir"),
         S("uSunColor"),    S("uDetail"), S("uCloudCover"), S("uTime")};
  // The sky is drawn without vertex buffers, but core-profile GL still needs a vertex array bound
  // for a draw.
  skyVao_ = GLHandle::Create(GLObjectKind::VertexArray);
  auto P = [&](const char* n) { return projector_.Location(n); };
  pu_ = {P("uModel"), P("uView"),    P("uProj"),       P("uNormalMatrix"), P("uProjectorViewProj"),
         P("uColor"), P("uMainTex"), P("uHasTexture"), P("uProjectorDir")};
  shadowModel_ = shadow_.Location("uModel");
  shadowViewProj_ = shadow_.Location("uLightViewProj");

  // Sampler units are stored in the program, so setting them once is enough; glUniform acts on the
  // current program, hence Use first. Unit 0 holds the surface texture and unit 1 the shadow map.
  lit_.Use();
  glUniform1i(u_.mainTex, 0);
  glUniform1i(u_.shadowMap, 1);
  projector_.Use();
  glUniform1i(pu_.mainTex, 0);

  // A lit-everywhere depth texture, so the shadow sampler always has a valid binding.
  dummyShadow_ = GLHandle::Create(GLObjectKind::Texture);
  glBindTexture(GL_TEXTURE_2D, dummyShadow_.get());
  // The largest 32-bit value is depth 1.0, the far end, so a less-or-equal comparison passes for
  // any reference in 0..1.
  const GLuint far = 0xffffffffu;
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1, 1, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, &far);
  // The default minification filter expects mipmaps, and without them this single-level texture
  // would be incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);

  defaultLit_ = std::make_unique<Material>("Default-Lit");
  defaultParticle_ = std::make_unique<Material>("Default-Particle", ShaderKind::Unlit);
  defaultParticle_->blendMode = BlendMode::AlphaBlend;
  defaultParticle_->cullMode = CullMode::Off;
  defaultParticle_->mainTexture = Texture::SoftSpotTexture();
  defaultTrail_ = std::make_unique<Material>("Default-Trail", ShaderKind::Unlit);
  defaultTrail_->blendMode = BlendMode::AlphaBlend;
  defaultTrail_->cullMode = CullMode::Off;

  flareQuad_ = std::make_unique<Mesh>("Flare");
  // All four vertices sit at the origin and the second UV set carries their corner offsets, so one
  // quad serves every flare: the model matrix places it and the billboard scale sizes it.
  flareQuad_->SetVertices(std::vector<Vec3>(4, Vec3(0.0f)));
  flareQuad_->SetUVs({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  flareQuad_->SetUV2s({{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}});
  flareQuad_->SetTriangles({0, 1, 2, 0, 2, 3});
  cameras_.reserve(8);
  opaque_.reserve(256);
  transparent_.reserve(64);
  return true;
}

// The result belongs to the pipeline, so draw items can hold its address for the frame. Kinds
// without a case of their own get the lit material.
const Material& ForwardPipeline::DefaultMaterialFor(const Renderer& r) const {
  switch (r.kind()) {
    case RendererKind::Particles:
      return *defaultParticle_;
    case RendererKind::Trail:
      return *defaultTrail_;
    case RendererKind::Mesh:
      break;
  }
  return *defaultLit_;
}

// Prefers the light named in the settings, if it is active and directional, even when it casts no
// shadows. Otherwise the first active directional light with shadows wins. The result can be null,
// and callers must still check the shadow mode.
Light* ForwardPipeline::FindSun(RenderRegistry& registry) const {
  if (Light* s = registry.settings.sun.get())
    if (s->isActiveAndEnabled() && s->type == LightType::Directional) return s;
  for (Light* l : registry.lights())
    if (l->type == LightType::Directional && l->shadows != LightShadows::None && l->isActiveAndEnabled()) return l;
  return nullptr;
}

// Runs one frame. The sun, shadow map and flare visibility are settled once, before the camera
// loop, because every camera reads them.
void ForwardPipeline::RenderFrame(RenderRegistry& registry, FrameTarget& screen, float dt) {
  stats_ = RenderStats{};
  cameras_.clear();
  for (Camera* c : registry.cameras())
    if (c->isActiveAndEnabled()) cameras_.push_back(c);
  // Insertion sort keeps equal depths in enabling order (few cameras; no allocation).
  for (size_t i = 1; i < cameras_.size(); ++i)
    for (size_t j = i; j > 0 && cameras_[j]->depth < cameras_[j - 1]->depth; --j)
      std::swap(cameras_[j], cameras_[j - 1]);

  const Camera* viewer = nullptr;
  // The viewer is the main camera if it is active. Failing that, it is the lowest-depth camera
  // that draws to the screen, then the first camera of any sort.
  if (Camera* m = Camera::main(); m && std::find(cameras_.begin(), cameras_.end(), m) != cameras_.end()) viewer = m;
  for (Camera* c : cameras_)
    if (!viewer && !c->targetTexture) viewer = c;
  if (!viewer && !cameras_.empty()) viewer = cameras_.front();

  sun_ = FindSun(registry);
  // RenderShadows has several early exits and sets this only at its end, so last frame's map is
  // never taken for a current one.
  shadowValid_ = false;
  if (sun_ && viewer && sun_->shadows != LightShadows::None) RenderShadows(registry, *sun_, viewer);

  if (viewer) {
    const Vec3 eye = viewer->transform().position();
    // Updated once per frame from the viewer's eye, not once per camera; otherwise dt would be
    // counted several times when several cameras are active. Without an occlusion test a flare
    // counts as unblocked.
    for (LensFlare* f : registry.flares()) {
      const bool occluded = f->occlusionTest ? f->occlusionTest(eye, f->transform().position()) : false;
      f->UpdateVisibility(occluded, dt);
    }
  }

  // Cameras run in rising depth, so one that fills a render texture needs a lower depth than the
  // camera showing it, or the picture lags a frame. If the texture's target cannot be prepared,
  // that camera is skipped.
  for (Camera* c : cameras_) {
    FrameTarget* target = &screen;
    if (c->targetTexture) {
      RenderTexture& rt = *c->targetTexture;
      target = &rt.target();
      if (!target->Ensure(rt.width(), rt.height(), 0, rt.hasDepth())) continue;
    }
    RenderCamera(registry, *c, *target);
  }
  // Hands GL back in a plain state for whatever draws next; a leftover scissor, depth mask or
  // winding would clip or hide it.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  glFrontFace(GL_CCW);
  glBindVertexArray(0);
}

// Draws the casters' depth as seen from the sun and stores the matrix that maps world positions
// into the map. On any early return shadowValid_ stays false and the lit pass binds the 1x1 dummy
// instead. A map size of zero or less turns shadows off.
void ForwardPipeline::RenderShadows(RenderRegistry& registry, Light& sun, const Camera* viewer) {
  const int size = QualitySettings::shadowMapSize();
  if (size <= 0) return;
  // Rebuilt when the quality setting changes the size, or when the texture does not belong to the
  // current GL context.
  if (size != shadowSize_ || !shadowTex_.InCurrentContext()) {
    shadowTex_ = GLHandle::Create(GLObjectKind::Texture);
    shadowFbo_ = GLHandle::Create(GLObjectKind::Framebuffer);
    glBindTexture(GL_TEXTURE_2D, shadowTex_.get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // With a comparison mode set, linear filtering blends the results of neighbouring depth tests,
    // which softens shadow edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_.get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_.get(), 0);
    // There is no colour attachment, so colour drawing and reading are switched off.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      Log::Error("The shadow map framebuffer is incomplete; shadows are off.");
      // Size 0 differs from any usable size, so the next frame tries to create the map again.
      shadowTex_.Reset();
      shadowFbo_.Reset();
      shadowSize_ = 0;
      return;
    }
    shadowSize_ = size;
  }

  // Fit a light-aligned box around the bounding sphere of the viewer's frustum slice up to the
  // shadow distance; snap it to whole texels so shadows do not crawl as the camera moves.
  const Transform& ct = viewer->transform();
  const Vec3 camPos = ct.position(), fwd = ct.forward(), up = ct.up(), right = ct.right();
  const float dist = std::min(QualitySettings::shadowDistance(), viewer->farClipPlane);
  const float n = viewer->nearClipPlane;
  const float aspect = viewer->aspect();
  // Half width and height of the view at distance d. With a 60 degree field of view, d = 10 gives
  // a half height of about 5.77; an orthographic view is the same size at every distance.
  auto halfSize = [&](float d) {
    const float hh =
        viewer->orthographic ? viewer->orthographicSize : d * std::tan(viewer->fieldOfView * 0.5f * kDeg2Rad);
    return Vec2(hh * aspect, hh);
  };
  // Centres the sphere midway between the near plane and the shadow distance, then grows it to the
  // farthest of the slice's eight corners. A sphere keeps its size as the camera turns, so the
  // texel size holds steady too.
  const Vec3 center = camPos + fwd * ((n + dist) * 0.5f);
  float radius = 0.0f;
  for (float d : {n, dist}) {
    const Vec2 h = halfSize(d);
    for (float sx : {-1.0f, 1.0f})
      for (float sy : {-1.0f, 1.0f})
        radius = std::max(radius, Distance(center, camPos + fwd * d + right * (h.x * sx) + up * (h.y * sy)));
  }
  // Keeps the box and the texel size above zero for a tiny view.
  radius = std::max(radius, 1.0f);

  const Vec3 lightDir = Normalized(sun.direction());
  // A light pointing almost straight up or down is parallel to the usual up vector, and lookAt
  // would have no sideways axis to build from.
  const Vec3 refUp = std::abs(lightDir.y) > 0.99f ? Vec3(0, 0, 1) : kUp;
  // The rotation is taken about the world origin, not the camera, so the texel grid used for
  // snapping stays put in the world.
  const Mat4 lightRot = glm::lookAt(Vec3(0.0f), lightDir, refUp);
  Vec3 c = Vec3(lightRot * Vec4(center, 1.0f));
  // World size of one texel: radius 50 and a 2048 map give about 0.0488. A centre at x = 1.23 then
  // snaps down to 25 texels, about 1.2207, and moves on only in whole texels.
  const float texel = 2.0f * radius / static_cast<float>(size);
  shadowTexelWorld_ = texel;
  c.x = std::floor(c.x / texel) * texel;
  c.y = std::floor(c.y / texel) * texel;
  // Reach three radii toward the light for tall casters outside the sphere.
  const Mat4 lightProj =
      glm::ortho(c.x - radius, c.x + radius, c.y - radius, c.y + radius, -c.z - 3.0f * radius, -c.z + radius);
  const Mat4 lightVP = lightProj * lightRot;
  // Light space looks down -z, so the sphere's centre lies at depth -c.z; the box spans three
  // radii before it and one behind. Casters are tested against this box, not the camera's view,
  // because an object off screen can still throw a visible shadow.
  const Frustum frustum(lightVP);

  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_.get());
  glViewport(0, 0, size, size);
  // glClear obeys both the scissor and the depth mask, so these must be set before the clear or
  // old depth would remain.
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  // Both sides of a face cast, so open or single-sided meshes still block the sun.
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes stored depth slightly away from the light, so a surface does not shadow itself through
  // rounding.
  glPolygonOffset(2.0f, 4.0f);
  shadow_.Use();
  SetMat4(shadowViewProj_, lightVP);
  for (Renderer* r : registry.renderers()) {
    if (!r->castShadows || r->kind() != RendererKind::Mesh || !r->isActiveAndEnabled()) continue;
    const Mesh* mesh = r->drawMesh();
    if (!mesh || !frustum.Intersects(r->bounds())) continue;
    GpuMesh& gpu = mesh->gpu();
    if (!gpu.Ensure(*mesh)) continue;
    SetMat4(shadowModel_, r->drawMatrix());
    gpu.Bind();
    // Every submesh is drawn with the same depth program; materials play no part, so a transparent
    // one casts a full shadow.
    for (int s = 0; s < gpu.submeshCount(); ++s) {
      const auto& range = gpu.submesh(s);
      if (range.count == 0) continue;
      // The last argument is a byte offset into the bound index buffer: a submesh starting at
      // index 36 begins at byte 144.
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(range.count), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<uintptr_t>(range.first) * sizeof(uint32_t)));
      ++stats_.drawCalls;
      ++stats_.shadowCasters;
      stats_.triangles += range.count / 3;
    }
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  // Maps clip coordinates from -1..1 to the 0..1 of texture lookups. Scale acts first, then the
  // shift: -1 becomes -0.5, then 0.
  const Mat4 bias = glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));
  shadowMatrix_ = bias * lightVP;
  shadowValid_ = true;
}

// Chooses the lights for one renderer: up to 8 per pixel and 4 per vertex. The sun goes first,
// forced lights take slots as they are met, and automatic lights share what is left by weight. A
// shadow index of -1 means no light is shadowed.
void ForwardPipeline::SelectLights(RenderRegistry& registry, const Renderer& r, const Bounds& b, LightSet& out) const {
  out.pixelCount = 0;
  out.vertexCount = 0;
  out.shadowIndex = -1;
  const int layer = r.gameObject().layer();
  // The half diagonal of the box, so distances below are measured to a sphere around the object.
  const float radius = glm::length(b.extents);
  auto slot = [](const Light& l) {
    LightSlot s;
    // The fourth component tells the light type: 0 directional, 1 point, 2 for the rest.
    const float w = l.type == LightType::Directional ? 0.0f : l.type == LightType::Point ? 1.0f : 2.0f;
    s.position = Vec4(l.transform().position(), w);
    s.direction = Normalized(l.direction());
    s.color = Vec3(l.color.r, l.color.g, l.color.b) * l.intensity;
    // Cone limits are stored as cosines, outer then inner at 80 percent of the half angle. A 60
    // degree spot gives cos 30 = 0.866 and cos 24 = 0.914. The clamp keeps the half angle below 90
    // degrees.
    const float half = Clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f * kDeg2Rad;
    s.params = Vec4(std::max(l.range, 1e-3f), std::cos(half), std::cos(half * 0.8f), 0.0f);
    return s;
  };
  auto addPixel = [&](const Light& l) {
    // A forced light that finds its slots full is dropped; it does not move to the other kind.
    if (out.pixelCount < 8) out.pixel[out.pixelCount++] = slot(l);
  };
  auto addVertex = [&](const Light& l) {
    if (out.vertexCount < 4) out.vertex[out.vertexCount++] = slot(l);
  };

  // The sun takes pixel slot 0, the one its shadow applies to.
  const bool sunAsPixel = sun_ && OnLayer(sun_->cullingMask, layer) && sun_->renderMode != LightRenderMode::ForceVertex;
  if (sunAsPixel) {
    // Only slot 0 can carry the shadow, so this holds only because the sun is added before any
    // other light.
    if (shadowValid_ && r.receiveShadows) out.shadowIndex = 0;
    addPixel(*sun_);
  }
  // Auto lights compete by importance for the pixel slots left; the rest go per vertex.
  constexpr int kMaxAuto = 16;
  // Sixteen candidates are more than the 12 slots in total, so a light pushed off this list could
  // not have been used anyway.
  const Light* autos[kMaxAuto];
  float weights[kMaxAuto];
  int autoCount = 0;
  for (const Light* l : registry.lights()) {
    // A sun that did not take slot 0, for example one forced to vertex lighting, goes through the
    // same tests as the other lights.
    if (l == sun_ && sunAsPixel) continue;
    if (!OnLayer(l->cullingMask, layer) || l->intensity <= 0.0f) continue;
    // Directional lights reach everywhere, so the large base ranks them above local lights of
    // ordinary intensity and leaves intensity to order them among themselves.
    float weight = 1e6f + l->intensity;
    if (l->type != LightType::Directional) {
      // Distance to the sphere's surface, zero inside it. With intensity 2, range 10 and distance
      // 5, x is 0.5 and the weight 2 * (1 - 0.25) = 1.5. The floor on the range avoids dividing by
      // zero.
      const float d = std::max(0.0f, Distance(l->transform().position(), b.center) - radius);
      if (d > l->range) continue;
      const float x = d / std::max(l->range, 1e-3f);
      weight = l->intensity * (1.0f - x * x);
    }
    if (l->renderMode == LightRenderMode::ForcePixel) {
      addPixel(*l);
    } else if (l->renderMode == LightRenderMode::ForceVertex) {
      addVertex(*l);
    } else {
      // Insertion into a list sorted by falling weight. Adding 4 to 5, 3, 1 shifts 1 and 3 down
      // and gives 5, 4, 3, 1. When the list is full the new light must beat the last entry, which
      // it then pushes out. Equal weights keep registry order.
      int i = std::min(autoCount, kMaxAuto - 1);
      if (autoCount == kMaxAuto && weight <= weights[i]) continue;
      for (; i > 0 && weights[i - 1] < weight; --i) {
        autos[i] = autos[i - 1];
        weights[i] = weights[i - 1];
      }
      autos[i] = l;
      weights[i] = weight;
      autoCount = std::min(autoCount + 1, kMaxAuto);
    }
  }
  // Runs after the loop so that forced lights have already claimed their slots. The strongest
  // lights take the pixel slots, the next ones vertex slots, and addVertex ignores the remainder.
  for (int i = 0; i < autoCount; ++i) {
    if (out.pixelCount < 8)
      addPixel(*autos[i]);
    else
      addVertex(*autos[i]);
  }
}

// A render texture wins over the plain texture while its target is valid. With neither, a white
// texture leaves the material colour unchanged, so the shader needs no untextured case.
unsigned ForwardPipeline::TextureFor(const Material& m) {
  if (m.mainRenderTexture) {
    FrameTarget& t = m.mainRenderTexture->target();
    if (t.valid()) return t.colorTexture();
  }
  const Texture& tex = m.mainTexture ? *m.mainTexture : *Texture::WhiteTexture();
  return tex.gpu().Ensure(tex);
}

// Sets blending, depth writes and culling together, so a material does not inherit them from the
// last one. Blended surfaces still test depth but do not write it, or they would hide others drawn
// behind them later.
void ForwardPipeline::ApplyMaterialState(const Material& m) {
  switch (m.blendMode) {
    case BlendMode::Opaque:
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
      break;
    case BlendMode::AlphaBlend:
      glEnable(GL_BLEND);
      // Alpha has its own factors so that coverage builds up in the target: 0.5 over 0.5 gives
      // 0.75, where the colour factors would give 0.5.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
      break;
    case BlendMode::Additive:
      glEnable(GL_BLEND);
      // Adds light to the colour but leaves the target's alpha as it was.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      glDepthMask(GL_FALSE);
      break;
  }
  switch (m.cullMode) {
    case CullMode::Back:
      glEnable(GL_CULL_FACE);
      glCullFace(GL_BACK);
      break;
    case CullMode::Front:
      glEnable(GL_CULL_FACE);
      glCullFace(GL_FRONT);
      break;
    case CullMode::Off:
      glDisable(GL_CULL_FACE);
      break;
  }
}

// Draws one camera into its target: clear, sky, sort, frame-wide uniforms, then the passes. The
// camera is current for both callbacks, and the pre-render one runs before its matrices are read,
// so it may still move the camera.
void ForwardPipeline::RenderCamera(RenderRegistry& registry, Camera& camera, FrameTarget& target) {
  ++stats_.cameras;
  Camera::SetCurrent(&camera);
  camera.onPreRender.Invoke(camera);

  target.BindForDrawing();
  const Camera::ViewRect px = camera.pixelRect();
  const auto x = static_cast<GLint>(std::lround(px.x)), y = static_cast<GLint>(std::lround(px.y));
  const auto w = static_cast<GLsizei>(std::lround(px.width)), h = static_cast<GLsizei>(std::lround(px.height));
  // An empty view still gets its post-render callback, so listeners that pair the two stay
  // balanced.
  if (w <= 0 || h <= 0) {
    camera.onPostRender.Invoke(camera);
    Camera::SetCurrent(nullptr);
    return;
  }
  glViewport(x, y, w, h);
  glScissor(x, y, w, h);
  // The viewport does not limit glClear, only the scissor does; without it a split-screen camera
  // would wipe its neighbours.
  glEnable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  const RenderSettings& settings = registry.settings;
  switch (camera.clearFlags) {
    case CameraClearFlags::Skybox:
      // This flat colour is what shows when the procedural sky is switched off.
      glClearColor(settings.skyColor.r, settings.skyColor.g, settings.skyColor.b, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::SolidColor:
      glClearColor(camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b,
                   camera.backgroundColor.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::Depth:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::Nothing:
      break;
  }

  // The front face follows the camera's culling choice; front faces wind clockwise on screen.
  glFrontFace(camera.invertCulling ? GL_CCW : GL_CW);
  // Kept for DrawItems, which sets the winding again for each renderer.
  invertCulling_ = camera.invertCulling;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);

  const Mat4 view = camera.worldToCameraMatrix();
  const Mat4 proj = camera.projectionMatrix();
  const Frustum frustum(proj * view);
  // Drawn first and without writing depth, so all geometry covers it.
  if (camera.clearFlags == CameraClearFlags::Skybox && settings.proceduralSky) DrawSky(settings, view, proj);
  const Vec3 camPos = camera.transform().position();

  opaque_.clear();
  transparent_.clear();
  for (Renderer* r : registry.renderers()) {
    if (!OnLayer(camera.cullingMask, r->gameObject().layer())) continue;
    const Mesh* mesh = r->drawMesh();
    if (!mesh) continue;
    const Bounds b = r->bounds();
    const auto& mats = r->sharedMaterials();
    const int subs = mesh->subMeshCount();
    if (!frustum.Intersects(b)) {
      // Culling counts submeshes, the same unit as a draw, not objects.
      stats_.culled += subs;
      continue;
    }
    const float distance = Distance(camPos, b.center);
    for (int s = 0; s < subs; ++s) {
      const Material* m = nullptr;
      // When there are fewer materials than submeshes the last one repeats: 4 submeshes with 2
      // materials use 0, 1, 1, 1. An empty list or a null entry falls back to the default for the
      // renderer's kind.
      if (!mats.empty()) m = mats[static_cast<size_t>(std::min(s, static_cast<int>(mats.size()) - 1))].get();
      if (!m) m = &DefaultMaterialFor(*r);
      const DrawItem item{r, mesh, m, s, m->effectiveRenderQueue(), distance};
      (m->isTransparent() ? transparent_ : opaque_).push_back(item);
    }
  }
  // Near items first within a queue, so the depth test can reject hidden pixels before they are
  // shaded.
  std::sort(opaque_.begin(), opaque_.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    return a.distance < b.distance;
  });
  // Blending needs far items first. Queue and then sorting order outrank distance, so either can
  // force a nearer item to be drawn earlier.
  std::sort(transparent_.begin(), transparent_.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    if (a.renderer->sortingOrder != b.renderer->sortingOrder)
      return a.renderer->sortingOrder < b.renderer->sortingOrder;
    return a.distance > b.distance;
  });

  // Needed again after DrawSky, which leaves its own program current. The uniforms below hold for
  // the whole camera and are not set again per item.
  lit_.Use();
  SetMat4(u_.view, view);
  SetMat4(u_.proj, proj);
  glUniform3f(u_.cameraPos, camPos.x, camPos.y, camPos.z);
  const Vec3 amb =
      Vec3(settings.ambientLight.r, settings.ambientLight.g, settings.ambientLight.b) * settings.ambientIntensity;
  glUniform3f(u_.ambient, amb.x, amb.y, amb.z);
  // Codes for the shader: 0 no fog, 1 linear, 2 exponential, 3 exponential squared.
  int fogMode = 0;
  if (settings.fog)
    fogMode = settings.fogMode == FogMode::Linear ? 1 : settings.fogMode == FogMode::Exponential ? 2 : 3;
  glUniform1i(u_.fogMode, fogMode);
  glUniform4f(u_.fogParams, settings.fogStartDistance, settings.fogEndDistance, settings.fogDensity, 0.0f);
  glUniform1i(u_.linear, settings.linearLighting ? 1 : 0);
  {
    // Authored in sRGB like every colour; the shader works in linear light.
    const auto lin = [](float c) { return std::pow(std::max(c, 0.0f), 2.2f); };
    const Color& sky = settings.ambientLight;
    const Color& gnd = settings.ambientGroundColor;
    const float k = settings.ambientIntensity;
    if (settings.linearLighting) {
      glUniform3f(u_.ambient, lin(sky.r) * k, lin(sky.g) * k, lin(sky.b) * k);
      glUniform3f(u_.ambientGround, lin(gnd.r) * k, lin(gnd.g) * k, lin(gnd.b) * k);
    } else {
      // Without linear lighting the ground gets the sky's ambient too, so ambient is equal from
      // above and below.
      glUniform3f(u_.ambientGround, amb.x, amb.y, amb.z);
    }
    glUniform1f(u_.exposure, settings.exposure);
  }
  SetMat4(u_.shadowMatrix, shadowMatrix_);
  // One and a half shadow texels in world units: 0.05 gives an offset of 0.075. It follows the
  // map's resolution, since coarser texels need a larger shift to avoid self-shadowing.
  glUniform1f(u_.shadowNormalOffset, shadowValid_ ? 1.5f * shadowTexelWorld_ : 0.0f);
  glUniform1f(u_.shadowStrength, sun_ ? Clamp01(sun_->shadowStrength) : 0.0f);
  const float texel = shadowSize_ > 0 ? 1.0f / static_cast<float>(shadowSize_) : 0.0f;
  glUniform2f(u_.shadowTexel, texel, texel);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowValid_ ? shadowTex_.get() : dummyShadow_.get());
  // Back to unit 0, where DrawItems binds surface textures; staying on unit 1 would replace the
  // shadow map.
  glActiveTexture(GL_TEXTURE0);

  // Projectors add light to opaque surfaces, so they need the opaque depth in place and must come
  // before anything transparent covers it. Flares go last, over everything.
  DrawItems(opaque_, registry);
  if (!registry.projectors().empty()) DrawProjectors(registry, view, proj);
  DrawItems(transparent_, registry);
  if (!registry.flares().empty()) DrawFlares(registry, camera);

  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  camera.onPostRender.Invoke(camera);
  Camera::SetCurrent(nullptr);
}

// Draws a sorted list, uploading transform and lights only when the renderer changes and surface
// state only when the material does. It expects the lit program to be current and texture unit 0
// active.
void ForwardPipeline::DrawItems(const std::vector<DrawItem>& items, RenderRegistry& registry) {
  // Local on purpose: the projector pass between the two lists changes blending and culling, and
  // starting from null makes the first item set everything again.
  const Renderer* lastRenderer = nullptr;
  const Material* lastMaterial = nullptr;
  LightSet lights;
  const RenderSettings& settings = registry.settings;
  for (const DrawItem& it : items) {
    GpuMesh& gpu = it.mesh->gpu();
    // The GPU copy may hold fewer submeshes than the mesh reported when the list was built, so the
    // index is checked again.
    if (!gpu.Ensure(*it.mesh) || it.submesh >= gpu.submeshCount()) continue;
    const auto& range = gpu.submesh(it.submesh);
    if (range.count == 0) continue;
    const Material& m = *it.material;
    // An unlit glow that is switched off (black, no emission) would add nothing: a dark lamp costs no draw.
    if (m.blendMode == BlendMode::Additive && m.shader == ShaderKind::Unlit && m.emissionColor.r <= 0.0f &&
        m.emissionColor.g <= 0.0f && m.emissionColor.b <= 0.0f &&
        (m.color.a <= 0.0f || (m.color.r <= 0.0f && m.color.g <= 0.0f && m.color.b <= 0.0f)))
      continue;
    if (it.renderer != lastRenderer) {
      lastRenderer = it.renderer;
      const Mat4 model = it.renderer->drawMatrix();
      SetMat4(u_.model, model);
      // A mirrored object (negative scale on one axis) winds its faces the other way round.
      const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
      // Two reversals cancel: a mirrored object under an inverted camera winds clockwise again.
      glFrontFace(mirrored != invertCulling_ ? GL_CCW : GL_CW);
      // The inverse transpose keeps normals at right angles to the surface under uneven scale.
      // Scaling x by 2 turns the normal (1,1,0) into (0.5,1,0), which still meets the stretched
      // tangent (2,-1,0) at a right angle.
      const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
      glUniformMatrix3fv(u_.normalMatrix, 1, GL_FALSE, glm::value_ptr(normal));
      const int billboard = it.renderer->kind() == RendererKind::Particles ? 1
                            : it.renderer->kind() == RendererKind::Trail   ? 2
                                                                           : 0;
      glUniform1i(u_.billboard, billboard);
      glUniform1f(u_.billboardScale, 1.0f);
      SelectLights(registry, *it.renderer, it.renderer->bounds(), lights);
      // GL takes each uniform array as one packed block, so the slots are split by field. The
      // arrays are reused for vertex lights once the pixel lights are uploaded.
      Vec4 pos[8], params[8];
      Vec3 dir[8], col[8];
      for (int i = 0; i < lights.pixelCount; ++i) {
        pos[i] = lights.pixel[i].position;
        dir[i] = lights.pixel[i].direction;
        col[i] = lights.pixel[i].color;
        params[i] = lights.pixel[i].params;
      }
      glUniform1i(u_.lightCount, lights.pixelCount);
      if (lights.pixelCount > 0) {
        glUniform4fv(u_.lightPos, lights.pixelCount, glm::value_ptr(pos[0]));
        glUniform3fv(u_.lightDir, lights.pixelCount, glm::value_ptr(dir[0]));
        glUniform3fv(u_.lightColor, lights.pixelCount, glm::value_ptr(col[0]));
        glUniform4fv(u_.lightParams, lights.pixelCount, glm::value_ptr(params[0]));
      }
      glUniform1i(u_.shadowLight, lights.shadowIndex);
      for (int i = 0; i < lights.vertexCount; ++i) {
        pos[i] = lights.vertex[i].position;
        dir[i] = lights.vertex[i].direction;
        col[i] = lights.vertex[i].color;
        params[i] = lights.vertex[i].params;
      }
      glUniform1i(u_.vLightCount, lights.vertexCount);
      if (lights.vertexCount > 0) {
        glUniform4fv(u_.vLightPos, lights.vertexCount, glm::value_ptr(pos[0]));
        glUniform3fv(u_.vLightDir, lights.vertexCount, glm::value_ptr(dir[0]));
        glUniform3fv(u_.vLightColor, lights.vertexCount, glm::value_ptr(col[0]));
        glUniform4fv(u_.vLightParams, lights.vertexCount, glm::value_ptr(params[0]));
      }
    }
    // Compared by address, so submeshes sharing a material skip this block.
    if (&m != lastMaterial) {
      lastMaterial = &m;
      ApplyMaterialState(m);
      SetColor4(u_.color, m.color);
      const float e = std::max(0.0f, m.emissionIntensity);
      glUniform3f(u_.emission, m.emissionColor.r * e, m.emissionColor.g * e, m.emissionColor.b * e);
      glUniform1i(u_.unlit, m.shader == ShaderKind::Unlit ? 1 : 0);
      glUniform1f(u_.smoothness, Clamp01(m.smoothness));
      glUniform1f(u_.specular, std::max(0.0f, m.specular));
      glUniform4f(u_.mainTexST, m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x,
                  m.mainTextureOffset.y);
      glUniform1f(u_.worldUV, std::max(0.0f, m.worldUVSize));
      // Additive surfaces fade to nothing in fog rather than to the fog colour.
      const Color fc = m.blendMode == BlendMode::Additive ? Color::Black() : settings.fogColor;
      glUniform3f(u_.fogColor, fc.r, fc.g, fc.b);
      glBindTexture(GL_TEXTURE_2D, TextureFor(m));
    }
    gpu.Bind();
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(range.count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(range.first) * sizeof(uint32_t)));
    ++stats_.drawCalls;
    stats_.triangles += range.count / 3;
  }
}

// Fills the background by turning screen positions back into view directions with the inverse
// matrix. Depth testing and writes are off during the draw and on again afterwards.
void ForwardPipeline::DrawSky(const RenderSettings& settings, const Mat4& view, const Mat4& proj) {
  // The view's rotation only, so the sky stays at infinity as the camera moves.
  Mat4 rot = view;
  rot[3] = Vec4(0, 0, 0, 1);
  const Mat4 inv = glm::inverse(proj * rot);
  const int detail = QualitySettings::skyDetail();
  sky_.Use();
  SetMat4(su_.invViewProj, inv);
  const Color& z = settings.skyZenithColor;
  // With fog on, the horizon takes the fog colour, so distant geometry fades into the sky without
  // a visible edge.
  const Color& h = settings.fog ? settings.fogColor : settings.skyHorizonColor;
  const Color& g = settings.skyGroundColor;
  glUniform3f(su_.zenith, z.r, z.g, z.b);
  glUniform3f(su_.horizon, h.r, h.g, h.b);
  glUniform3f(su_.ground, g.r, g.g, g.b);
  // Without a sun the direction stays a valid unit vector and the black colour adds nothing.
  Vec3 sunDir(0.0f, 1.0f, 0.0f);
  Vec3 sunCol(0.0f);
  if (sun_) {
    // A light's direction is the way it shines; the sky needs the way toward the sun.
    sunDir = -Normalized(sun_->direction());
    sunCol = Vec3(sun_->color.r, sun_->color.g, sun_->color.b) * sun_->intensity;
  }
  glUniform3f(su_.sunDir, sunDir.x, sunDir.y, sunDir.z);
  glUniform3f(su_.sunColor, sunCol.x, sunCol.y, sunCol.z);
  glUniform1i(su_.detail, detail);
  glUniform1f(su_.cloudCover, Clamp01(settings.cloudCover));
  glUniform1f(su_.time, static_cast<float>(Time::realtimeSinceStartup()));
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glBindVertexArray(skyVao_.get());
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.drawCalls;
  ++stats_.triangles;
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
}

// Draws the camera's opaque meshes again for each active projector, adding its light on top. It
// uses the list RenderCamera has just filled, so objects culled for this camera are left out.
void ForwardPipeline::DrawProjectors(RenderRegistry& registry, const Mat4& view, const Mat4& proj) {
  projector_.Use();
  SetMat4(pu_.view, view);
  SetMat4(pu_.proj, proj);
  glEnable(GL_BLEND);
  // Plain addition: overlapping projectors brighten each other, and black leaves the surface as it
  // was.
  glBlendFunc(GL_ONE, GL_ONE);
  glDepthMask(GL_FALSE);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // The same surfaces are drawn at the same depth, so a small pull toward the viewer lets them
  // pass the less-or-equal test without flicker.
  glPolygonOffset(-1.0f, -1.0f);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  for (Projector* p : registry.projectors()) {
    if (!p->isActiveAndEnabled() || !p->material) continue;
    const Material& m = *p->material;
    const Mat4 vp = p->viewProjection();
    const Frustum frustum(vp);
    SetMat4(pu_.projectorViewProj, vp);
    SetColor4(pu_.color, m.color);
    const bool hasTex = m.mainTexture || m.mainRenderTexture;
    glUniform1i(pu_.hasTexture, hasTex ? 1 : 0);
    const Vec3 dir = Normalized(p->transform().forward());
    glUniform3f(pu_.projectorDir, dir.x, dir.y, dir.z);
    glBindTexture(GL_TEXTURE_2D, hasTex ? TextureFor(m) : 0);
    for (const DrawItem& it : opaque_) {
      // The mask works the other way round from a camera's: a set bit leaves that layer out.
      if (OnLayer(p->ignoreLayers, it.renderer->gameObject().layer())) continue;
      if (it.renderer->kind() != RendererKind::Mesh || !frustum.Intersects(it.renderer->bounds())) continue;
      GpuMesh& gpu = it.mesh->gpu();
      if (!gpu.Ensure(*it.mesh) || it.submesh >= gpu.submeshCount()) continue;
      const auto& range = gpu.submesh(it.submesh);
      if (range.count == 0) continue;
      const Mat4 model = it.renderer->drawMatrix();
      SetMat4(pu_.model, model);
      const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
      glUniformMatrix3fv(pu_.normalMatrix, 1, GL_FALSE, glm::value_ptr(normal));
      gpu.Bind();
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(range.count), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<uintptr_t>(range.first) * sizeof(uint32_t)));
      ++stats_.drawCalls;
      stats_.triangles += range.count / 3;
    }
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDepthMask(GL_TRUE);
  // DrawItems and DrawFlares set uniforms on the current program, so the lit one must be back
  // before they run. Blending and culling are left for the next material to set.
  lit_.Use();
}

// Draws flares as glowing billboards with the lit program still in use from DrawItems. Depth
// testing is off, so hiding a blocked flare rests on the visibility worked out in RenderFrame.
void ForwardPipeline::DrawFlares(RenderRegistry& registry, Camera& camera) {
  const Vec3 camPos = camera.transform().position();
  const Vec3 fwd = camera.transform().forward();
  GpuMesh& gpu = flareQuad_->gpu();
  if (!gpu.Ensure(*flareQuad_)) return;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
  glDepthMask(GL_FALSE);
  // Turns the lit program into a plain textured one. DrawItems sets these again per renderer or
  // material, except the billboard scale's reset below and the fog mode, which is set once per
  // camera.
  glUniform1i(u_.billboard, 1);
  glUniform1i(u_.unlit, 1);
  glUniform1i(u_.lightCount, 0);
  glUniform1i(u_.vLightCount, 0);
  glUniform1i(u_.shadowLight, -1);
  glUniform3f(u_.emission, 0, 0, 0);
  glUniform4f(u_.mainTexST, 1, 1, 0, 0);
  glUniform1i(u_.fogMode, 0);
  gpu.Bind();
  for (LensFlare* f : registry.flares()) {
    if (!f->isActiveAndEnabled()) continue;
    // Brightness times visibility drives both size and opacity, so a flare shrinks as it fades; at
    // zero it costs no draw.
    const float strength = std::max(0.0f, f->brightness) * f->visibility();
    if (strength <= 0.0f) continue;
    const Vec3 pos = f->transform().position();
    const float ahead = Dot(pos - camPos, fwd);
    // Distance along the view direction, negative behind the camera; a flare there or before the
    // near plane is skipped.
    if (ahead <= camera.nearClipPlane) continue;
    // Keep the apparent size constant: world size grows with the distance to the camera.
    const float size = f->size * strength * Distance(camPos, pos);
    SetMat4(u_.model, glm::translate(Mat4(1.0f), pos));
    glUniform1f(u_.billboardScale, size);
    // Opacity stops growing at strength 1 while size does not: strength 2 doubles the flare but
    // leaves its alpha unchanged.
    SetColor4(u_.color, Color(f->color.r, f->color.g, f->color.b, Clamp01(f->color.a * std::min(strength, 1.0f))));
    const Texture& tex = f->flare ? *f->flare : *Texture::SoftSpotTexture();
    glBindTexture(GL_TEXTURE_2D, tex.gpu().Ensure(tex));
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
    stats_.triangles += 2;
  }
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  // Puts back the fog mode and scale changed above, since no material would restore the fog.
  glUniform1f(u_.billboardScale, 1.0f);
  const RenderSettings& settings = registry.settings;
  int fogMode = 0;
  if (settings.fog)
    fogMode = settings.fogMode == FogMode::Linear ? 1 : settings.fogMode == FogMode::Exponential ? 2 : 3;
  glUniform1i(u_.fogMode, fogMode);
}

}  // namespace platform
