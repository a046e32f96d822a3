/*
 * Gathers vertices and triangle indices for simple solids and turns them into a mesh. Positions,
 * colours and UVs sit in parallel arrays under one shared index, and each sub-mesh keeps its own
 * index list. The shapes all end in Tri, the one place where winding is decided. Whether faces
 * share vertices decides the shading: shared ones blend their normals in Build, separate ones keep
 * a hard edge.
 */
#include "tools/cargen/MeshBuilder.h"

#include <cmath>

#include "platform/render/Mesh.h"

namespace cargen {

using platform::Color;
using platform::Vec2;
using platform::Vec3;

// The number of sub-meshes is fixed here. Tri indexes the list without a bounds check, so a
// `submesh` argument must be below this count.
MeshBuilder::MeshBuilder(int submeshes) : subs_(static_cast<size_t>(submeshes)) {}

// Growing the arrays can move them, so a reference from position() must not be kept across this
// call.
uint32_t MeshBuilder::Vertex(const Vec3& p, const Color& c, Vec2 uv) {
  pos_.push_back(p);
  col_.push_back(c);
  uv_.push_back(uv);
  return static_cast<uint32_t>(pos_.size() - 1);
}

// Only the sign of the dot product counts, so `facing` may be rough and of any length. For
// (0,0,0), (1,0,0), (0,1,0) the normal is (0,0,1): facing +z keeps the order, facing -z swaps b
// and c. A zero product keeps the order given.
void MeshBuilder::Tri(uint32_t a, uint32_t b, uint32_t c, const Vec3& facing, int submesh) {
  const Vec3 n = glm::cross(pos_[b] - pos_[a], pos_[c] - pos_[a]);
  auto& t = subs_[static_cast<size_t>(submesh)];
  if (glm::dot(n, facing) >= 0.0f)
    t.insert(t.end(), {a, b, c});
  else
    t.insert(t.end(), {a, c, b});
}

// Splits along a-c and turns each half on its own, so the corners need not lie in one plane.
void MeshBuilder::Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d, const Vec3& facing, int submesh) {
  Tri(a, b, c, facing, submesh);
  Tri(a, c, d, facing, submesh);
}

void MeshBuilder::FlatQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& facing,
                           const Color& color, int submesh) {
  const uint32_t i = Vertex(a, color, {0, 0}), j = Vertex(b, color, {1, 0}), k = Vertex(c, color, {1, 1}),
                 l = Vertex(d, color, {0, 1});
  Quad(i, j, k, l, facing, submesh);
}

// The axes are not normalised, so their length scales the half sizes. Six separate faces make 24
// vertices and 12 triangles, which keeps the edges sharp.
void MeshBuilder::Box(const Vec3& c, const Vec3& h, const Color& color, int submesh, const Vec3& ax, const Vec3& ay,
                      const Vec3& az) {
  const Vec3 x = ax * h.x, y = ay * h.y, z = az * h.z;
  // `n` is both the offset from the centre to the face and the direction it faces. A half size of
  // zero therefore gives Tri no direction for that pair of faces.
  auto face = [&](const Vec3& n, const Vec3& u, const Vec3& v) {
    const Vec3 o = c + n;
    FlatQuad(o - u - v, o + u - v, o + u + v, o - u + v, n, color, submesh);
  };
  face(x, y, z);
  face(-x, y, z);
  face(y, x, z);
  face(-y, x, z);
  face(z, x, y);
  face(-z, x, y);
}

// The ends must differ, or the axis cannot be normalised, and `sides` must be at least 3 to
// enclose a volume. Wall quads share vertices and shade round, while the caps bring their own and
// keep a crisp rim. Eight sides give 16 + 2 * 9 = 34 vertices and 32 triangles.
void MeshBuilder::Cylinder(const Vec3& from, const Vec3& to, float r, int sides, const Color& color, int submesh) {
  const Vec3 axis = glm::normalize(to - from);
  // A reference parallel to the axis would make the cross product zero, so a near-vertical axis
  // uses x instead of y.
  const Vec3 ref = std::fabs(axis.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
  const Vec3 u = glm::normalize(glm::cross(axis, ref)), v = glm::cross(axis, u);
  std::vector<uint32_t> a(static_cast<size_t>(sides)), b(static_cast<size_t>(sides));
  for (int i = 0; i < sides; ++i) {
    const float t = 6.2831853f * static_cast<float>(i) / static_cast<float>(sides);
    const Vec3 off = (u * std::cos(t) + v * std::sin(t)) * r;
    a[static_cast<size_t>(i)] = Vertex(from + off, color);
    b[static_cast<size_t>(i)] = Vertex(to + off, color);
  }
  for (int i = 0; i < sides; ++i) {
    // Wraps the last side back to the first vertices: with 8 sides, 7 joins 0.
    const int j = (i + 1) % sides;
    // The middle of the quad's diagonal, taken from the cylinder's centre, is the average of two
    // neighbouring rim offsets and so points outward.
    const Vec3 mid = (position(a[static_cast<size_t>(i)]) + position(b[static_cast<size_t>(j)])) * 0.5f;
    const Vec3 out = mid - (from + to) * 0.5f;
    Quad(a[static_cast<size_t>(i)], a[static_cast<size_t>(j)], b[static_cast<size_t>(j)], b[static_cast<size_t>(i)],
         out - axis * glm::dot(out, axis), submesh);
  }
  Disc(from, -axis, r, sides, color, submesh);
  Disc(to, axis, r, sides, color, submesh);
}

void MeshBuilder::Disc(const Vec3& center, const Vec3& normal, float r, int sides, const Color& color, int submesh) {
  const Vec3 n = glm::normalize(normal);
  const Vec3 ref = std::fabs(n.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
  const Vec3 u = glm::normalize(glm::cross(n, ref)), v = glm::cross(n, u);
  const uint32_t c = Vertex(center, color, {0.5f, 0.5f});
  uint32_t first = 0, prev = 0;
  // Runs one step past the last side and reuses the first rim vertex to close the fan: 8 sides
  // make 9 vertices, centre included, and 8 triangles.
  for (int i = 0; i <= sides; ++i) {
    const float t = 6.2831853f * static_cast<float>(i % sides) / static_cast<float>(sides);
    const uint32_t k = i == sides ? first : Vertex(center + (u * std::cos(t) + v * std::sin(t)) * r, color);
    if (i == 0) first = k;
    if (i > 0) Tri(c, prev, k, n, submesh);
    prev = k;
  }
}

int MeshBuilder::triangleCount() const {
  size_t n = 0;
  for (const auto& s : subs_) n += s.size() / 3;
  return static_cast<int>(n);
}

// Copies the data and leaves the builder unchanged, so it can be called again. Normals come after
// the triangles because they are derived from the faces. Empty sub-meshes are kept, so the numbers
// given to Tri still match.
std::shared_ptr<platform::Mesh> MeshBuilder::Build(const char* name) const {
  auto m = std::make_shared<platform::Mesh>(name);
  m->SetVertices(pos_);
  m->SetColors(col_);
  m->SetUVs(uv_);
  m->SetSubMeshCount(static_cast<int>(subs_.size()));
  for (size_t i = 0; i < subs_.size(); ++i) m->SetTriangles(subs_[i], static_cast<int>(i));
  m->RecalculateNormals();
  m->RecalculateBounds();
  return m;
}

}  // namespace cargen
