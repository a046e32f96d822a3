/*
 * Records skid-mark sections in a ring buffer and draws them as quads in one mesh. AddSkidMark
 * returns a running number, which the caller passes back as lastIndex to continue that trail; -1
 * starts a new one. Adding only sets a flag, and LateUpdate rebuilds the mesh once however many
 * sections came in. Awake has to run first, as it sizes the ring and creates the mesh.
 */
#include "vehicle/MainCar_Skidmarks.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

using namespace platform;

void MainCar_Skidmarks::Awake() {
  // At least one slot, so the modulo by the ring size is valid.
  maxMarks = std::max(maxMarks, 1);
  skidmarks.assign(static_cast<size_t>(maxMarks), markSection{});
  meshFilter = GetComponent<MeshFilter>();
  if (!meshFilter) meshFilter = gameObject().AddComponent<MeshFilter>();
  // The marks' own mesh: never a shared one, which other objects would see change.
  ownMesh_ = std::make_shared<Mesh>("Skidmarks");
  ownMesh_->MarkDynamic();
  meshFilter->sharedMesh = ownMesh_;
  mesh = ownMesh_.get();
  if (MeshRenderer* renderer = GetComponent<MeshRenderer>()) {
    renderer->castShadows = false;
    renderer->receiveShadows = false;
    if (Material* material = renderer->material()) {
      material->shader = ShaderKind::Unlit;
      // Section intensity is stored as vertex alpha, which shows only with blending on.
      material->blendMode = BlendMode::AlphaBlend;
      material->cullMode = CullMode::Off;
    }
  }
}

void MainCar_Skidmarks::Start() {
  // Section positions go into the mesh unchanged, so an offset of this object would shift all
  // marks.
  if (transform().position() != Vec3(0.0f)) transform().SetPosition(Vec3(0.0f));
}

int MainCar_Skidmarks::AddSkidMark(const Vec3& pos, const Vec3& normal, float intensity, int lastIndex) {
  intensity = std::min(intensity, 1.0f);
  // Returning -1 also breaks the trail: passed back as lastIndex, it starts a new one.
  if (intensity < 0.0f) return -1;
  const size_t ring = skidmarks.size();
  if (ring == 0) return -1;
  // minDistance is compared with a squared distance, so a value of 0.01 means 0.1 units. A mark
  // that is too close uses no slot and the trail goes on from the old section.
  if (lastIndex > 0 && SqrMagnitude(pos - skidmarks[static_cast<size_t>(lastIndex) % ring].pos) < minDistance)
    return lastIndex;

  // Numbers keep growing while slots repeat: in a ring of 1024, section 1030 overwrites slot 6.
  markSection& c = skidmarks[static_cast<size_t>(numMarks) % ring];
  c.intensity = intensity;
  c.pos = pos + normal * groundOffset;
  c.normal = normal;
  c.lastIndex = lastIndex;
  // Until the next section gives it a direction, a trail's first section has no width.
  c.posl = c.posr = c.pos;
  c.tangent = Vec4(0.0f);
  if (lastIndex != -1) {
    markSection& p = skidmarks[static_cast<size_t>(lastIndex) % ring];
    // The cross product of travel and ground normal points sideways along the ground. If there was
    // no movement it is near zero, and the section gets no width instead of a division by zero.
    const Vec3 across = Cross(c.pos - p.pos, normal);
    const float length = Magnitude(across);
    const Vec3 t = length > 1e-5f ? across / length : Vec3(0.0f);
    c.posl = c.pos + t * (markWidth * 0.5f);
    c.posr = c.pos - t * (markWidth * 0.5f);
    c.tangent = Vec4(t, 1.0f);
    if (p.lastIndex == -1) {
      // The first section takes the second's direction at its own place, so the first quad is drawn.
      p.tangent = c.tangent;
      p.posl = p.pos + t * (markWidth * 0.5f);
      p.posr = p.pos - t * (markWidth * 0.5f);
    }
  }
  updated = true;
  return numMarks++;
}

void MainCar_Skidmarks::LateUpdate() {
  if (!updated) return;
  RebuildMesh();
  updated = false;
}

void MainCar_Skidmarks::RebuildMesh() {
  if (!mesh) return;
  // Clearing keeps the vectors' capacity, so later rebuilds can reuse the memory.
  vertices_.clear();
  normals_.clear();
  colors_.clear();
  uv_.clear();
  triangles_.clear();
  const int ring = static_cast<int>(skidmarks.size());
  const int live = std::min(numMarks, ring);
  for (int i = 0; i < live; ++i) {
    const markSection& c = skidmarks[static_cast<size_t>(i)];
    // Links are running numbers, not slots. With a ring of 4 and six sections added, 4 and 5 have
    // replaced 0 and 1, so section 2 can no longer be joined to 1.
    const int last = c.lastIndex;
    // The predecessor must still be in the ring: once overwritten, its quad goes.
    if (last == -1 || last <= numMarks - ring) continue;
    const markSection& p = skidmarks[static_cast<size_t>(last % ring)];
    const uint32_t b = static_cast<uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), {p.posl, p.posr, c.posl, c.posr});
    normals_.insert(normals_.end(), {p.normal, p.normal, c.normal, c.normal});
    colors_.insert(colors_.end(), {Color(0, 0, 0, p.intensity), Color(0, 0, 0, p.intensity),
                                   Color(0, 0, 0, c.intensity), Color(0, 0, 0, c.intensity)});
    uv_.insert(uv_.end(), {Vec2(0, 0), Vec2(1, 0), Vec2(0, 1), Vec2(1, 1)});
    // Two triangles share the diagonal from b + 1 to b + 2, where b is the quad's first vertex.
    // This relies on the left, right, left, right order above.
    triangles_.insert(triangles_.end(), {b, b + 2, b + 1, b + 2, b + 3, b + 1});
  }
  // The old contents go first, so triangles never refer to vertices of an earlier build. The
  // bounds come last because they depend on the new vertices.
  mesh->Clear();
  mesh->SetVertices(vertices_);
  mesh->SetNormals(normals_);
  mesh->SetColors(colors_);
  mesh->SetUVs(uv_);
  mesh->SetTriangles(triangles_);
  mesh->RecalculateBounds();
}
