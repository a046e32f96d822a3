/*
 * Keeps a mesh's geometry in memory, checks edits to it and builds the primitive shapes. The shape
 * functions fill a Builder, whose arrays CreatePrimitive moves into a new Mesh. Edits to geometry
 * raise version_, which is how GpuMesh learns that its buffers are out of date. Attributes and
 * triangles are checked against the current vertices, so SetVertices has to come first. Once
 * readable_ is off, edits are refused and the array getters return empty arrays.
 */
#include "platform/render/Mesh.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/render/GpuMesh.h"

namespace platform {
namespace {

template <class T>
const std::vector<T>& Empty() {
  // Static, so the getters can return a reference that stays valid; there is one empty vector per
  // element type.
  static const std::vector<T> empty;
  return empty;
}

// Appends a triangle, turned if needed so its face normal points along `outward`.
void AddOutward(std::vector<uint32_t>& tris, const std::vector<Vec3>& v, uint32_t a, uint32_t b, uint32_t c,
                const Vec3& outward) {
  // Swapping two corners reverses the winding and so the face normal. A triangle without area
  // gives 0 and keeps its order.
  if (Dot(Cross(v[b] - v[a], v[c] - v[a]), outward) < 0.0f) std::swap(b, c);
  tris.insert(tris.end(), {a, b, c});
}

// Collects one shape. Add appends to v, n and uv together, so the three arrays keep equal lengths
// and the returned index is valid in each of them.
struct Builder {
  std::vector<Vec3> v, n;
  std::vector<Vec2> uv;
  std::vector<uint32_t> t;
  uint32_t Add(const Vec3& p, const Vec3& normal, const Vec2& tex) {
    v.push_back(p);
    n.push_back(normal);
    uv.push_back(tex);
    return static_cast<uint32_t>(v.size() - 1);
  }
  // Quad with corners bottom-left, top-left, top-right, bottom-right as seen from its front.
  void Quad(const Vec3& center, const Vec3& normal, const Vec3& up, float w, float h) {
    // The normal and up must be unit length and perpendicular, or the quad comes out skewed or the
    // wrong size. A normal of -z with up +y gives right = +x.
    const Vec3 right = Cross(normal, up);
    const Vec3 u = right * (w * 0.5f), vv = up * (h * 0.5f);
    const uint32_t bl = Add(center - u - vv, normal, {0, 0});
    const uint32_t tl = Add(center - u + vv, normal, {0, 1});
    const uint32_t tr = Add(center + u + vv, normal, {1, 1});
    const uint32_t br = Add(center + u - vv, normal, {1, 0});
    // Both triangles are wound so that the cross product of their edges points along the normal,
    // the same convention AddOutward and RecalculateNormals use.
    t.insert(t.end(), {bl, tl, tr, bl, tr, br});
  }
};

void BuildBox(Builder& b) {
  b.Quad({0, 0, -0.5f}, {0, 0, -1}, kUp, 1, 1);
  b.Quad({0, 0, 0.5f}, {0, 0, 1}, kUp, 1, 1);
  b.Quad({-0.5f, 0, 0}, {-1, 0, 0}, kUp, 1, 1);
  b.Quad({0.5f, 0, 0}, {1, 0, 0}, kUp, 1, 1);
  // The top and bottom normals are parallel to kUp, which would make the cross product in Quad
  // zero, so these faces take their up direction from kForward.
  b.Quad({0, 0.5f, 0}, {0, 1, 0}, kForward, 1, 1);
  b.Quad({0, -0.5f, 0}, {0, -1, 0}, -kForward, 1, 1);
}

// Lies flat at y = 0, 10 units on a side and centred on the origin, with 11 x 11 vertices for its
// 10 x 10 cells.
void BuildPlane(Builder& b) {
  constexpr int kCells = 10;
  for (int j = 0; j <= kCells; ++j)
    for (int i = 0; i <= kCells; ++i)
      b.Add({-5.0f + i, 0.0f, -5.0f + j}, kUp, {static_cast<float>(i) / kCells, static_cast<float>(j) / kCells});
  for (int j = 0; j < kCells; ++j)
    for (int i = 0; i < kCells; ++i) {
      // Vertices are stored row by row, 11 to a row. Cell i = 2, j = 1 has bl = 13, br = 14, tl =
      // 24 and tr = 25.
      const uint32_t bl = j * (kCells + 1) + i, br = bl + 1, tl = bl + kCells + 1, tr = tl + 1;
      b.t.insert(b.t.end(), {bl, tl, tr, bl, tr, br});
    }
}

void BuildSphere(Builder& b) {
  constexpr int kLon = 24, kLat = 16;
  constexpr float r = 0.5f;
  for (int j = 0; j <= kLat; ++j) {
    const float theta = kPi * static_cast<float>(j) / kLat;  // 0 at the bottom pole
    // The last column repeats the positions of the first with u = 1 instead of 0. Without it the
    // final strip would run the whole texture backwards.
    for (int i = 0; i <= kLon; ++i) {
      const float phi = 2.0f * kPi * static_cast<float>(i) / kLon;
      const Vec3 n(std::sin(theta) * std::sin(phi), -std::cos(theta), std::sin(theta) * std::cos(phi));
      b.Add(n * r, n, {static_cast<float>(i) / kLon, static_cast<float>(j) / kLat});
    }
  }
  for (int j = 0; j < kLat; ++j)
    for (int i = 0; i < kLon; ++i) {
      const uint32_t a = j * (kLon + 1) + i, c = a + 1, d = a + kLon + 1, e = d + 1;
      // The sphere is centred on the origin, so the sum of the corner positions points outwards.
      const Vec3 out = Normalized(b.v[a] + b.v[c] + b.v[d] + b.v[e]);
      if (j > 0) AddOutward(b.t, b.v, a, d, e, out);
      if (j < kLat - 1) AddOutward(b.t, b.v, a, e, c, out);
    }
}

void BuildCylinder(Builder& b) {
  constexpr int kSeg = 24;
  // h is half the height: the cylinder reaches from y = -1 to y = 1.
  constexpr float r = 0.5f, h = 1.0f;
  for (int i = 0; i <= kSeg; ++i) {
    const float phi = 2.0f * kPi * static_cast<float>(i) / kSeg;
    const Vec3 n(std::sin(phi), 0.0f, std::cos(phi));
    const float u = static_cast<float>(i) / kSeg;
    b.Add(n * r + Vec3(0, -h, 0), n, {u, 0});
    b.Add(n * r + Vec3(0, h, 0), n, {u, 1});
  }
  for (int i = 0; i < kSeg; ++i) {
    // Each column adds its bottom vertex and then its top one, so bottoms are even and tops odd.
    // Column 3 has lo = 6 and hi = 7, and its neighbour has 8 and 9.
    const uint32_t lo = 2 * i, hi = lo + 1, lo2 = lo + 2, hi2 = lo + 3;
    const Vec3 out = Normalized(b.n[lo] + b.n[lo2]);
    AddOutward(b.t, b.v, lo, hi, hi2, out);
    AddOutward(b.t, b.v, lo, hi2, lo2, out);
  }
  // The caps get vertices of their own, because the rim needs a vertical normal here and a
  // sideways one on the wall.
  for (int cap = 0; cap < 2; ++cap) {
    const float y = cap ? h : -h;
    const Vec3 n(0, cap ? 1.0f : -1.0f, 0);
    const uint32_t center = b.Add({0, y, 0}, n, {0.5f, 0.5f});
    const uint32_t first = static_cast<uint32_t>(b.v.size());
    for (int i = 0; i <= kSeg; ++i) {
      const float phi = 2.0f * kPi * static_cast<float>(i) / kSeg;
      // The uvs map the cap to the largest circle that fits in the texture.
      b.Add({std::sin(phi) * r, y, std::cos(phi) * r}, n, {0.5f + 0.5f * std::sin(phi), 0.5f + 0.5f * std::cos(phi)});
    }
    for (int i = 0; i < kSeg; ++i) AddOutward(b.t, b.v, center, first + i, first + i + 1, n);
  }
}

}  // namespace

// A mesh starts with one empty sub-mesh, so SetTriangles works on sub-mesh 0 without a call to
// SetSubMeshCount.
Mesh::Mesh() : submeshes_(1) {}
Mesh::Mesh(std::string name_) : name(std::move(name_)), submeshes_(1) {}
// Defined here because destroying the owned GpuMesh needs its full type.
Mesh::~Mesh() = default;

// The version, the readable flag and the GPU buffers are left at their member defaults; gpu()
// makes buffers for the copy when asked.
Mesh::Mesh(const Mesh& o)
    : name(o.name),
      vertices_(o.vertices_),
      normals_(o.normals_),
      uv_(o.uv_),
      uv2_(o.uv2_),
      colors_(o.colors_),
      submeshes_(o.submeshes_),
      bounds_(o.bounds_),
      dynamic_(o.dynamic_) {}

Mesh& Mesh::operator=(const Mesh& o) {
  if (this == &o) return *this;
  name = o.name;
  vertices_ = o.vertices_;
  normals_ = o.normals_;
  uv_ = o.uv_;
  uv2_ = o.uv2_;
  colors_ = o.colors_;
  submeshes_ = o.submeshes_;
  bounds_ = o.bounds_;
  dynamic_ = o.dynamic_;
  // All the data has been replaced, so a mesh that had been made unreadable can be edited again.
  readable_ = true;
  // Raised rather than copied: the other mesh's number could equal the one already uploaded here,
  // and the old buffers would stay in use.
  ++version_;
  return *this;
}

std::shared_ptr<Mesh> Mesh::CreatePrimitive(PrimitiveType type) {
  Builder b;
  const char* label = "";
  switch (type) {
    case PrimitiveType::Box:
      BuildBox(b);
      label = "Box";
      break;
    case PrimitiveType::Cylinder:
      BuildCylinder(b);
      label = "Cylinder";
      break;
    case PrimitiveType::Sphere:
      BuildSphere(b);
      label = "Sphere";
      break;
    case PrimitiveType::Plane:
      BuildPlane(b);
      label = "Plane";
      break;
    case PrimitiveType::Quad:
      // The front of the quad faces -z.
      b.Quad({0, 0, 0}, {0, 0, -1}, kUp, 1, 1);
      label = "Quad";
      break;
  }
  auto m = std::make_shared<Mesh>(label);
  m->vertices_ = std::move(b.v);
  m->normals_ = std::move(b.n);
  m->uv_ = std::move(b.uv);
  m->submeshes_[0] = std::move(b.t);
  // Bounds are not derived automatically, so they have to be computed once the vertices are in
  // place.
  m->RecalculateBounds();
  return m;
}

// Gate for the editing methods: logs the refused call by name and returns false after
// UploadMeshData(true).
bool Mesh::Editable(const char* what) const {
  if (readable_) return true;
  Log::Error("Mesh '" + name + "' is not readable; " + what + " refused.");
  return false;
}

const std::vector<Vec3>& Mesh::vertices() const { return readable_ ? vertices_ : Empty<Vec3>(); }
const std::vector<Vec3>& Mesh::normals() const { return readable_ ? normals_ : Empty<Vec3>(); }
const std::vector<Vec2>& Mesh::uv() const { return readable_ ? uv_ : Empty<Vec2>(); }
const std::vector<Vec2>& Mesh::uv2() const { return readable_ ? uv2_ : Empty<Vec2>(); }
const std::vector<Color>& Mesh::colors() const { return readable_ ? colors_ : Empty<Color>(); }

const std::vector<uint32_t>& Mesh::GetTriangles(int submesh) const {
  if (!readable_ || submesh < 0 || submesh >= subMeshCount()) return Empty<uint32_t>();
  return submeshes_[static_cast<size_t>(submesh)];
}

void Mesh::SetSubMeshCount(int count) {
  if (!Editable("SetSubMeshCount")) return;
  // Shrinking drops the last sub-meshes with their triangles and growing adds empty ones; 0 or a
  // negative count leaves one.
  submeshes_.resize(static_cast<size_t>(std::max(1, count)));
  ++version_;
}

template <class T>
bool Mesh::SetPerVertex(std::vector<T>& dst, const std::vector<T>& src, const char* what) {
  if (!Editable(what)) return false;
  // An empty array is accepted for any vertex count and removes the attribute.
  if (!src.empty() && src.size() != vertices_.size()) {
    Log::Error("Mesh '" + name + "': " + what + " got " + std::to_string(src.size()) + " values for " +
               std::to_string(vertices_.size()) + " vertices; kept the old ones.");
    return false;
  }
  dst = src;
  ++version_;
  return true;
}

// Bounds keep their old value until RecalculateBounds is called. Attributes whose count still fits
// are kept, so moving the points of a 4-vertex mesh leaves its normals as they were, while going
// to 6 vertices clears them.
bool Mesh::SetVertices(const std::vector<Vec3>& v) {
  if (!Editable("SetVertices")) return false;
  vertices_ = v;
  // Per-vertex arrays that no longer match are dropped, as they would describe other vertices.
  if (normals_.size() != v.size()) normals_.clear();
  if (uv_.size() != v.size()) uv_.clear();
  if (uv2_.size() != v.size()) uv2_.clear();
  if (colors_.size() != v.size()) colors_.clear();
  ++version_;
  return true;
}

bool Mesh::SetNormals(const std::vector<Vec3>& n) { return SetPerVertex(normals_, n, "SetNormals"); }
bool Mesh::SetUVs(const std::vector<Vec2>& uv) { return SetPerVertex(uv_, uv, "SetUVs"); }
bool Mesh::SetUV2s(const std::vector<Vec2>& uv2) { return SetPerVertex(uv2_, uv2, "SetUV2s"); }
bool Mesh::SetColors(const std::vector<Color>& c) { return SetPerVertex(colors_, c, "SetColors"); }

bool Mesh::SetTriangles(const std::vector<uint32_t>& indices, int submesh) {
  if (!Editable("SetTriangles")) return false;
  if (submesh < 0 || submesh >= subMeshCount()) {
    Log::Error("Mesh '" + name + "': sub-mesh " + std::to_string(submesh) + " does not exist (there are " +
               std::to_string(subMeshCount()) + "); triangles kept.");
    return false;
  }
  if (indices.size() % 3 != 0) {
    Log::Error("Mesh '" + name + "': " + std::to_string(indices.size()) +
               " indices are not a whole number of triangles; triangles kept.");
    return false;
  }
  // Every index is checked before anything is stored, so a refused list changes nothing. With 4
  // vertices, 3 is the highest index accepted. An empty list passes and empties the sub-mesh.
  for (uint32_t i : indices)
    if (i >= vertices_.size()) {
      Log::Error("Mesh '" + name + "': index " + std::to_string(i) + " is out of range for " +
                 std::to_string(vertices_.size()) + " vertices; triangles kept.");
      return false;
    }
  submeshes_[static_cast<size_t>(submesh)] = indices;
  ++version_;
  return true;
}

void Mesh::Clear() {
  if (!Editable("Clear")) return;
  vertices_.clear();
  normals_.clear();
  uv_.clear();
  uv2_.clear();
  colors_.clear();
  // Goes back to one empty sub-mesh, as after construction.
  submeshes_.assign(1, {});
  bounds_ = Bounds();
  ++version_;
}

// Adds up the face normals around each vertex over all sub-meshes, then normalises the sums.
// Vertices at the same position but with different indices are not merged, so a box made by
// BuildBox keeps its hard edges.
void Mesh::RecalculateNormals() {
  if (!Editable("RecalculateNormals")) return;
  normals_.assign(vertices_.size(), Vec3(0.0f));
  for (const auto& tris : submeshes_)
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
      const uint32_t a = tris[i], b = tris[i + 1], c = tris[i + 2];
      // The unnormalised cross product weighs each face by its area.
      const Vec3 n = Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
      normals_[a] += n;
      normals_[b] += n;
      normals_[c] += n;
    }
  for (auto& n : normals_) n = Normalized(n);
  ++version_;
}

void Mesh::RecalculateBounds() {
  if (!Editable("RecalculateBounds")) return;
  if (vertices_.empty()) {
    bounds_ = Bounds();
    return;
  }
  // Starting from a real vertex keeps the origin out of the box: points at x = 3 and x = 5 give 3
  // to 5, not 0 to 5.
  Vec3 lo = vertices_[0], hi = vertices_[0];
  for (const auto& p : vertices_) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  // version_ stays as it is, since bounds are not part of the vertex data GpuMesh uploads.
  bounds_.SetMinMax(lo, hi);
}

void Mesh::UploadMeshData(bool markNoLongerReadable) {
  // Nothing is sent to GL here; the raised version makes the next GpuMesh::Ensure upload.
  ++version_;
  if (markNoLongerReadable) readable_ = false;
}

GpuMesh& Mesh::gpu() const {
  // Created on first request, so a mesh that is never drawn does not carry one.
  if (!gpu_) gpu_ = std::make_unique<GpuMesh>();
  return *gpu_;
}

}  // namespace platform
