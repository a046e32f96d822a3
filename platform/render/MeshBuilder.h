#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

class Mesh;

/// Collects static geometry (quads, boxes, strips, other meshes) with vertex colours into one
/// mesh with any number of sub-meshes, so a whole city block draws with one call per material.
/// Faces follow the renderer's convention: a face's normal is Cross(b - a, c - a) of its corners.
class MeshBuilder {
 public:
  explicit MeshBuilder(int submeshCount = 1);

  /// Sub-mesh the next faces go into (clamped to the count given at construction).
  void SetSubMesh(int submesh);
  /// Colour of the next vertices (multiplied into the material colour).
  void SetColor(const Color& c) { color_ = c; }

  /// One triangle; `normal` is used for lighting, the winding is fixed so the face looks along it.
  void AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& normal);
  /// A planar quad a-b-c-d (in order around its rim) facing `normal`, with per-corner uvs.
  void AddQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& normal, const Vec2& uvA,
               const Vec2& uvB, const Vec2& uvC, const Vec2& uvD);
  /// As above with uvs (0,0) (1,0) (1,1) (0,1).
  void AddQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& normal);
  /// A box `size` across, centred at `center`, turned `yawDegrees` about world up. `uvPerMetre` > 0
  /// gives the side faces uvs in metres / uvPerMetre (window bays); `withBottom` adds the underside.
  void AddBox(const Vec3& center, const Vec3& size, float yawDegrees = 0.0f, const Vec2& uvPerMetre = Vec2(0.0f),
              bool withBottom = false);
  /// Only the four sides of a box (facades), uvs as AddBox.
  void AddBoxSides(const Vec3& center, const Vec3& size, float yawDegrees, const Vec2& uvPerMetre);
  /// A flat ribbon along `points` (at their heights), `halfWidth` to each side, facing up.
  /// `lift` raises it above the points (road paint).
  void AddRibbon(const std::vector<Vec3>& points, float halfWidth, float lift = 0.0f);
  /// A ribbon offset from the polyline: from `inner` to `outer` metres to its right (negative: left).
  void AddOffsetRibbon(const std::vector<Vec3>& points, float inner, float outer, float lift = 0.0f);
  /// A convex polygon (corners in order around its rim, either way) at the given height, facing up, with
  /// vertical walls down to `bottom` when bottom < height.
  void AddConvexSlab(const std::vector<Vec3>& corners, float height, float bottom);
  /// A smooth ellipsoid with `radii` along x, y, z, in `lon` x `lat` facets (low-poly props: tree
  /// crowns, bushes).
  void AddEllipsoid(const Vec3& center, const Vec3& radii, int lon = 8, int lat = 5);
  /// Every triangle of `mesh` (sub-mesh 0), moved by `matrix`.
  void AddMesh(const Mesh& mesh, const Mat4& matrix);

  int vertexCount() const { return static_cast<int>(vertices_.size()); }
  bool empty() const { return vertices_.empty(); }
  /// The mesh with bounds; static and readable.
  std::shared_ptr<Mesh> Build(const char* name) const;
  /// Positions and triangles of every sub-mesh, for a static triangle collider.
  void CollisionData(std::vector<Vec3>& vertices, std::vector<uint32_t>& triangles) const;

 private:
  uint32_t Vertex(const Vec3& p, const Vec3& n, const Vec2& uv);

  std::vector<Vec3> vertices_;
  std::vector<Vec3> normals_;
  std::vector<Vec2> uvs_;
  std::vector<Color> colors_;
  std::vector<std::vector<uint32_t>> submeshes_;
  int submesh_ = 0;
  Color color_ = Color::White();
};

}  // namespace platform
