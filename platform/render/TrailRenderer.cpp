/*
 * Records where the object has been and builds a ribbon mesh from those points. Each LateUpdate
 * drops expired points, adds the current position if it is far enough from the last one, then
 * calls RebuildMesh. That writes two vertices per point at the same place, with the direction and
 * signed half width stored beside them. AddPosition alone leaves the mesh as it was until the next
 * rebuild.
 */
#include "platform/render/TrailRenderer.h"

#include "platform/core/Time.h"
#include "platform/render/Mesh.h"
#include "platform/scene/GameObject.h"

namespace platform {

TrailRenderer::TrailRenderer() : Renderer(RendererKind::Trail), mesh_(std::make_shared<Mesh>("Trail")) {
  mesh_->MarkDynamic();
}

// Each copy makes its own mesh; with a shared one, two trails would overwrite each other's
// vertices.
TrailRenderer::TrailRenderer(const TrailRenderer& o)
    : Renderer(o),
      time(o.time),
      startWidth(o.startWidth),
      endWidth(o.endWidth),
      startColor(o.startColor),
      endColor(o.endColor),
      emitting(o.emitting),
      minVertexDistance(o.minVertexDistance),
      maxPoints(o.maxPoints),
      mesh_(std::make_shared<Mesh>("Trail")) {
  mesh_->MarkDynamic();
}

TrailRenderer::~TrailRenderer() = default;

void TrailRenderer::Clear() {
  points_.clear();
  RebuildMesh();
}

Vec3 TrailRenderer::GetPosition(int index) const {
  return index >= 0 && index < positionCount() ? points_[static_cast<size_t>(index)].position : Vec3(0.0f);
}

void TrailRenderer::AddPosition(const Vec3& position) {
  // At least 2, since a single point has no segment to draw.
  const size_t cap = static_cast<size_t>(std::max(2, maxPoints));
  // Reserving the full cap avoids reallocation while recording. The loop that follows can erase
  // several points, as is needed after maxPoints has been lowered.
  if (points_.capacity() < cap) points_.reserve(cap);
  while (points_.size() >= cap) points_.erase(points_.begin());
  points_.push_back({position, Time::time()});
}

void TrailRenderer::LateUpdate() {
  const float now = Time::time();
  // Points are stored oldest first, so the scan stops at the first one still alive.
  size_t expired = 0;
  while (expired < points_.size() && now - points_[expired].birth > time) ++expired;
  if (expired > 0) points_.erase(points_.begin(), points_.begin() + static_cast<ptrdiff_t>(expired));
  if (emitting) {
    const Vec3 p = transform().position();
    // Measured from the last recorded point, so small steps add up: at 0.04 a frame in a straight
    // line and a minimum of 0.1, the third frame records a point.
    if (points_.empty() || Distance(points_.back().position, p) >= minVertexDistance) AddPosition(p);
  }
  // Needed even when no point came or went, because widths and colours change with age.
  RebuildMesh();
}

void TrailRenderer::RebuildMesh() {
  const size_t n = points_.size();
  if (n < 2) {
    vScratch_.clear();
    indexScratch_.clear();
    // Indices are cleared before the vertices so that none refers to a vertex already gone.
    mesh_->SetTriangles(indexScratch_);
    mesh_->SetVertices(vScratch_);
    bounds_ = Bounds(transform().position(), Vec3(0.0f));
    return;
  }
  vScratch_.resize(n * 2);
  tangentScratch_.resize(n * 2);
  uvScratch_.resize(n * 2);
  sideScratch_.resize(n * 2);
  colorScratch_.resize(n * 2);
  indexScratch_.resize((n - 1) * 6);
  const float now = Time::time();
  float maxHalf = 0.0f;
  Vec3 lo = points_[0].position, hi = lo;
  for (size_t i = 0; i < n; ++i) {
    const Vec3& p = points_[i].position;
    // The newest point has no next one and uses the segment before it, which exists because n is
    // at least 2.
    const Vec3 along = i + 1 < n ? points_[i + 1].position - p : p - points_[i - 1].position;
    // 0 at the newest point, 1 at a point about to expire.
    const float age = time > 0.0f ? Clamp01((now - points_[i].birth) / time) : 0.0f;
    // With widths 1 to 0 and time 5, a point 2.5 seconds old has age 0.5 and half width 0.25.
    const float half = 0.5f * BlendUnclamped(startWidth, endWidth, age);
    const Color c = Blend(startColor, endColor, age);
    const float u = static_cast<float>(i) / static_cast<float>(n - 1);
    for (int side = 0; side < 2; ++side) {
      const size_t k = i * 2 + static_cast<size_t>(side);
      vScratch_[k] = p;
      tangentScratch_[k] = Normalized(along);
      uvScratch_[k] = Vec2(u, static_cast<float>(side));
      sideScratch_[k] = Vec2(side ? half : -half, 0.0f);
      colorScratch_[k] = c;
    }
    maxHalf = std::max(maxHalf, std::abs(half));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  for (size_t i = 0; i + 1 < n; ++i) {
    const auto a = static_cast<uint32_t>(i * 2), b = a + 2;
    // The first segment has a = 0 and b = 2, giving triangles 0, 1, 3 and 0, 3, 2.
    const uint32_t quad[6] = {a, a + 1, b + 1, a, b + 1, b};
    std::copy(quad, quad + 6, indexScratch_.begin() + static_cast<ptrdiff_t>(i * 6));
  }
  // Grown on every axis by the largest half width, as the vertex positions themselves lie on the
  // centre line.
  bounds_.SetMinMax(lo - Vec3(maxHalf), hi + Vec3(maxHalf));
  mesh_->SetVertices(vScratch_);
  mesh_->SetNormals(tangentScratch_);
  mesh_->SetUVs(uvScratch_);
  mesh_->SetUV2s(sideScratch_);
  mesh_->SetColors(colorScratch_);
  mesh_->SetTriangles(indexScratch_);
  mesh_->SetBounds(bounds_);
}

Bounds TrailRenderer::bounds() const { return bounds_; }

const Mesh* TrailRenderer::drawMesh() const { return points_.size() >= 2 ? mesh_.get() : nullptr; }

}  // namespace platform
