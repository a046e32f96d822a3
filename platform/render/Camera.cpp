/*
 * Turns a camera's transform and fields into view and projection matrices, and maps points between
 * world, viewport (0..1) and pixels. Matrices are computed on request, so field changes show at
 * once unless an override is set. Screen conversions go through pixelRect() and then the viewport
 * versions. Enabling and disabling keep the world's RenderRegistry up to date, which main()
 * searches and caches against.
 */
#include "platform/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/RenderRegistry.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace platform {
namespace {

Camera* g_current = nullptr;

// The cached camera counts only for this world and this registry version; main() also rechecks
// that it still qualifies.
struct MainCache {
  Ref<Camera> camera;
  const World* world = nullptr;
  uint64_t version = 0;
};
MainCache g_main;

bool Qualifies(const Camera* c) { return c && c->isActiveAndEnabled() && c->gameObject().CompareTag("MainCamera"); }

}  // namespace

// Written out by hand so the two render events can be left out. A new field must be added here
// too, or clones will get its default. The target texture is shared with the original, not
// duplicated.
Camera::Camera(const Camera& o)
    : Component(o),
      orthographic(o.orthographic),
      fieldOfView(o.fieldOfView),
      orthographicSize(o.orthographicSize),
      nearClipPlane(o.nearClipPlane),
      farClipPlane(o.farClipPlane),
      depth(o.depth),
      rect(o.rect),
      clearFlags(o.clearFlags),
      backgroundColor(o.backgroundColor),
      cullingMask(o.cullingMask),
      targetTexture(o.targetTexture),
      invertCulling(o.invertCulling),
      view_(o.view_),
      projection_(o.projection_),
      aspect_(o.aspect_),
      customView_(o.customView_),
      customProjection_(o.customProjection_),
      customAspect_(o.customAspect_) {}

Mat4 Camera::worldToCameraMatrix() const {
  if (customView_) return view_;
  const Transform& t = transform();
  // Built from position and rotation only, so scale on the object doesn't stretch the view.
  const Mat4 camToWorld = glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
  // A point 5 m ahead has z = +5 in the object's space; the flip makes it -5, as GL expects.
  return glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * glm::inverse(camToWorld);
}

void Camera::SetWorldToCameraMatrix(const Mat4& m) {
  view_ = m;
  customView_ = true;
}

void Camera::ResetWorldToCameraMatrix() { customView_ = false; }

Mat4 Camera::CalculateProjectionMatrix() const {
  const float a = aspect();
  // Near stays positive and far stays beyond it, because equal planes or a zero near plane would
  // make the perspective matrix degenerate.
  const float n = std::max(nearClipPlane, 1e-4f);
  const float f = std::max(farClipPlane, n + 1e-3f);
  if (orthographic) {
    const float h = orthographicSize;
    // Size 5 with aspect 2 spans -10..10 across and -5..5 up.
    return glm::ortho(-h * a, h * a, -h, h, n, f);
  }
  return glm::perspective(Clamp(fieldOfView, 0.01f, 179.0f) * kDeg2Rad, a, n, f);
}

Mat4 Camera::projectionMatrix() const { return customProjection_ ? projection_ : CalculateProjectionMatrix(); }

void Camera::SetProjectionMatrix(const Mat4& m) {
  projection_ = m;
  customProjection_ = true;
}

void Camera::ResetProjectionMatrix() { customProjection_ = false; }

float Camera::aspect() const {
  if (customAspect_) return aspect_;
  const ViewRect r = pixelRect();
  // A view with no height reports 1, which avoids a division by zero in the projection.
  return r.height > 0.0f ? r.width / r.height : 1.0f;
}

void Camera::SetAspect(float a) {
  // Zero and negative values are ignored, leaving any earlier override in force.
  if (a <= 0.0f) return;
  aspect_ = a;
  customAspect_ = true;
}

void Camera::ResetAspect() { customAspect_ = false; }

int Camera::targetWidth() const { return targetTexture ? targetTexture->width() : Screen::width(); }
int Camera::targetHeight() const { return targetTexture ? targetTexture->height() : Screen::height(); }

Camera::ViewRect Camera::pixelRect() const {
  const float w = static_cast<float>(targetWidth()), h = static_cast<float>(targetHeight());
  const float x0 = Clamp01(rect.x), y0 = Clamp01(rect.y);
  // Edges are clamped, not sizes: x = -0.25 with width 0.5 on an 800-pixel target gives x 0 and
  // width 200.
  const float x1 = Clamp01(rect.x + rect.width), y1 = Clamp01(rect.y + rect.height);
  return {x0 * w, y0 * h, std::max(0.0f, x1 - x0) * w, std::max(0.0f, y1 - y0) * h};
}

int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().height)); }

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
  const Vec4 eye = worldToCameraMatrix() * Vec4(world, 1.0f);
  const Vec4 clip = projectionMatrix() * eye;
  const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
  // Maps -1..1 to 0..1. Depth comes from eye space, so it is in metres for both projections. In
  // perspective a point behind the camera has negative w, which mirrors x and y, so check z before
  // using them.
  return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, -eye.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  const Vec3 v = WorldToViewportPoint(world);
  const ViewRect r = pixelRect();
  return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& viewport) const {
  // Find the clip-space depth of a point `viewport.z` metres ahead, then unproject.
  const Mat4 proj = projectionMatrix();
  const Vec4 eyeAhead(0.0f, 0.0f, -viewport.z, 1.0f);
  const Vec4 clipAhead = proj * eyeAhead;
  // Perspective depth isn't linear in metres, so it is taken from the projection itself. With w
  // near zero there is no usable depth and 0 stands in.
  const float ndcZ = std::abs(clipAhead.w) > 1e-12f ? clipAhead.z / clipAhead.w : 0.0f;
  const Vec4 ndc(viewport.x * 2.0f - 1.0f, viewport.y * 2.0f - 1.0f, ndcZ, 1.0f);
  const Vec4 p = glm::inverse(proj * worldToCameraMatrix()) * ndc;
  // Unprojecting through a perspective matrix leaves w other than 1, so the divide is needed to
  // get a position.
  return Vec3(p) / p.w;
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
  const ViewRect r = pixelRect();
  // An empty view maps to 0 instead of dividing by zero.
  const float vx = r.width > 0.0f ? (screen.x - r.x) / r.width : 0.0f;
  const float vy = r.height > 0.0f ? (screen.y - r.y) / r.height : 0.0f;
  return ViewportToWorldPoint({vx, vy, screen.z});
}

Ray Camera::ViewportPointToRay(const Vec2& viewport) const {
  const Mat4 inv = glm::inverse(projectionMatrix() * worldToCameraMatrix());
  const float x = viewport.x * 2.0f - 1.0f, y = viewport.y * 2.0f - 1.0f;
  // GL clip depth runs from -1 at the near plane to 1 at the far plane. Joining the two points
  // also suits orthographic views, where rays are parallel and only their origins differ.
  const Vec4 nearH = inv * Vec4(x, y, -1.0f, 1.0f);
  const Vec4 farH = inv * Vec4(x, y, 1.0f, 1.0f);
  const Vec3 nearP = Vec3(nearH) / nearH.w, farP = Vec3(farH) / farH.w;
  return {nearP, Normalized(farP - nearP)};
}

Ray Camera::ScreenPointToRay(const Vec2& screen) const {
  const ViewRect r = pixelRect();
  return ViewportPointToRay(
      {r.width > 0.0f ? (screen.x - r.x) / r.width : 0.0f, r.height > 0.0f ? (screen.y - r.y) / r.height : 0.0f});
}

Camera* Camera::main() {
  World* w = World::Active();
  if (!w) return nullptr;
  auto* reg = w->GetModule<RenderRegistry>();
  if (!reg) return nullptr;
  if (g_main.world == w && g_main.version == reg->camerasVersion() && Qualifies(g_main.camera.get()))
    return g_main.camera.get();
  // The old entry is replaced before the search. If nothing qualifies the camera stays null, and
  // the next call searches again.
  g_main = {nullptr, w, reg->camerasVersion()};
  for (Camera* c : reg->cameras())
    if (Qualifies(c)) {
      g_main.camera = c;
      break;
    }
  return g_main.camera.get();
}

Camera* Camera::current() { return g_current; }
void Camera::SetCurrent(Camera* camera) { g_current = camera; }

void Camera::OnEnable() { RenderRegistry::Of(world()).Add(*this); }

void Camera::OnDisable() {
  // Unlike OnEnable, this tolerates a world without a registry.
  if (auto* reg = world().GetModule<RenderRegistry>()) reg->Remove(*this);
  // Keeps current() from returning a camera that was disabled or destroyed during its own drawing.
  if (g_current == this) g_current = nullptr;
}

}  // namespace platform
