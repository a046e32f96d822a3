/*
 * Holds a checked triangle mesh and builds Bullet shapes from it: a convex hull when convex is set
 * or the collider belongs to a body, otherwise a tree over the exact triangles. SetMesh only
 * stores the data and raises a version number; ShapeChanged compares it with the one BuildShape
 * last used. A triangle shape reads the buffers in data_ in place, so they must outlive it.
 */
#include "platform/physics/MeshCollider.h"

#include <LinearMath/btConvexHullComputer.h>

#include <string>

#include "platform/core/Log.h"
#include "platform/core/Result.h"
#include "platform/physics/BulletConvert.h"
#include "platform/scene/GameObject.h"

namespace platform {
namespace {

// Bullet adds a margin around a hull; the hull is shrunk by it first so the surface stays where the
// mesh says (metres).
constexpr float kHullMargin = 0.02f;

}  // namespace

// The Bullet array stores pointers into the two vectors, so neither may be resized once the mesh
// part has been added.
struct MeshCollider::TriangleData {
  std::vector<float> vertices;  // x, y, z per vertex, scaled
  std::vector<int> indices;
  btTriangleIndexVertexArray mesh;
};

MeshCollider::MeshCollider() = default;

// The triangle buffers are not copied. builtMeshVersion_ keeps its default, so ShapeChanged
// reports true until the copy builds its own shape.
MeshCollider::MeshCollider(const MeshCollider& other)
    : Collider(other),
      convex(other.convex),
      vertices_(other.vertices_),
      triangles_(other.triangles_),
      meshVersion_(other.meshVersion_) {}

// Defined here because unique_ptr needs the complete TriangleData to delete it.
MeshCollider::~MeshCollider() = default;

// All checks run before anything is moved in, so a refusal leaves the old mesh whole. Empty lists
// pass here and are reported by BuildShape.
bool MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> triangles) {
  const std::string who = On("MeshCollider", gameObject().path()) + "";
  if (triangles.size() % 3 != 0) {
    Log::Error(who + "the index count " + std::to_string(triangles.size()) +
               " is not a multiple of 3; the mesh is unchanged.");
    return false;
  }
  for (size_t i = 0; i < triangles.size(); ++i)
    if (triangles[i] >= vertices.size()) {
      Log::Error(who + "index " + std::to_string(i) + " points at vertex " + std::to_string(triangles[i]) + " of " +
                 std::to_string(vertices.size()) + "; the mesh is unchanged.");
      return false;
    }
  for (const Vec3& v : vertices)
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
      Log::Error(who + "a vertex is not finite; the mesh is unchanged.");
      return false;
    }
  vertices_ = std::move(vertices);
  triangles_ = std::move(triangles);
  ++meshVersion_;
  return true;
}

std::unique_ptr<btCollisionShape> MeshCollider::BuildShape(const Vec3& scale, bool inBody) {
  // Noted before any failure return, so a failed build is not reported as changed until the mesh
  // or convex differs.
  builtMeshVersion_ = meshVersion_;
  builtConvex_ = convex;
  const std::string who = On("MeshCollider", gameObject().path()) + "";
  if (vertices_.empty()) {
    Log::Error(who + "no mesh has been set; it does not collide.");
    return nullptr;
  }
  std::vector<float> points;
  points.reserve(vertices_.size() * 3);
  for (const Vec3& v : vertices_) {
    // Scale is baked into the points, so a new scale needs a new shape.
    const Vec3 p = v * scale;
    points.insert(points.end(), {p.x, p.y, p.z});
  }
  if (convex || inBody) {
    if (!convex) Log::Warning(who + "a mesh on a rigid body collides as its convex hull.");
    btConvexHullComputer hull;
    // The shrink is capped at a quarter of the hull's inner radius: a 1 m cube loses the full
    // 0.02, a 4 cm cube only 0.005. A negative result means nothing was left.
    const float shrunk = hull.compute(points.data(), 3 * static_cast<int>(sizeof(float)),
                                      static_cast<int>(vertices_.size()), kHullMargin, 0.25f);
    if (hull.vertices.size() >= 4 && shrunk >= 0.0f) {
      auto shape = std::make_unique<btConvexHullShape>(&hull.vertices[0].x(), hull.vertices.size(),
                                                       static_cast<int>(sizeof(btVector3)));
      // Uses the shrink actually achieved, not kHullMargin, so small hulls do not grow.
      shape->setMargin(std::max(shrunk, 0.001f));
      return shape;
    }
    // A flat or tiny hull cannot be shrunk: keep the points with a thin margin.
    auto shape = std::make_unique<btConvexHullShape>(points.data(), static_cast<int>(vertices_.size()),
                                                     3 * static_cast<int>(sizeof(float)));
    shape->setMargin(0.001f);
    return shape;
  }
  if (triangles_.empty()) {
    Log::Error(who + "a static mesh needs triangles; it does not collide.");
    return nullptr;
  }
  auto data = std::make_unique<TriangleData>();
  data->vertices = std::move(points);
  // Converts the unsigned indices to int, matching PHY_INTEGER below.
  data->indices.assign(triangles_.begin(), triangles_.end());
  btIndexedMesh part;
  part.m_numTriangles = static_cast<int>(triangles_.size() / 3);
  part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(data->indices.data());
  part.m_triangleIndexStride = 3 * static_cast<int>(sizeof(int));
  part.m_numVertices = static_cast<int>(vertices_.size());
  part.m_vertexBase = reinterpret_cast<const unsigned char*>(data->vertices.data());
  part.m_vertexStride = 3 * static_cast<int>(sizeof(float));
  part.m_indexType = PHY_INTEGER;
  part.m_vertexType = PHY_FLOAT;
  data->mesh.addIndexedMesh(part, PHY_INTEGER);
  // The tree is built from the buffers right here, so they must be filled first.
  auto shape = std::make_unique<btBvhTriangleMeshShape>(&data->mesh, true);
  // Frees the set from two triangle builds ago; hull builds leave both sets alone.
  previousData_ = std::move(data_);
  data_ = std::move(data);
  return shape;
}

Vec3 MeshCollider::ShapeOffset(const Vec3&) const { return Vec3(0.0f); }

bool MeshCollider::ShapeChanged() const { return meshVersion_ != builtMeshVersion_ || convex != builtConvex_; }

// Returns the volume of the scaled bounding box, not of the mesh: a corner tetrahedron with unit
// legs gives 1, not 1/6, and a flat axis-aligned mesh gives 0. Scaling before min and max keeps
// the extents positive under negative scale.
float MeshCollider::Volume(const Vec3& scale) const {
  if (vertices_.empty()) return 0.0f;
  Vec3 lo = vertices_[0] * scale, hi = lo;
  for (const Vec3& v : vertices_) {
    lo = glm::min(lo, v * scale);
    hi = glm::max(hi, v * scale);
  }
  const Vec3 s = hi - lo;
  return s.x * s.y * s.z;
}

}  // namespace platform
