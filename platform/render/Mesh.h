#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Bounds.h"
#include "platform/core/Math.h"

namespace platform {

class GpuMesh;

/// Built-in shapes. Sizes follow the usual engine primitives: box 1 m cube, sphere 1 m across,
/// cylinder 1 m across and 2 m tall (y), plane 10 x 10 m facing +y, quad 1 x 1 m facing -z.
enum class PrimitiveType { Box, Cylinder, Sphere, Plane, Quad };

/// Triangle mesh kept on the CPU and uploaded to the GPU lazily, the first time it is drawn after a
/// change. Front faces wind clockwise seen from the front, so a face normal is
/// Cross(b - a, c - a) of its corners (a, b, c). Shared by MeshFilters through std::shared_ptr.
/// Optional per-vertex arrays (normals, uv, uv2, colors) are empty or exactly vertexCount() long.
class Mesh {
 public:
  Mesh();
  explicit Mesh(std::string name);
  ~Mesh();
  /// Copies the CPU data (not the GPU copy); the copy is readable and static.
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh& other);

  /// A new mesh of a built-in shape (normals, uvs and bounds filled in).
  static std::shared_ptr<Mesh> CreatePrimitive(PrimitiveType type);

  std::string name;

  int vertexCount() const { return static_cast<int>(vertices_.size()); }
  const std::vector<Vec3>& vertices() const;
  const std::vector<Vec3>& normals() const;
  const std::vector<Vec2>& uv() const;
  /// Second texture channel; the particle and trail drawers keep their corner offsets here.
  const std::vector<Vec2>& uv2() const;
  /// Vertex colours, multiplied into the material colour (alpha included).
  const std::vector<Color>& colors() const;
  /// Indices of sub-mesh 0 (the whole mesh when there is one sub-mesh), three per triangle.
  const std::vector<uint32_t>& triangles() const { return GetTriangles(0); }
  const std::vector<uint32_t>& GetTriangles(int submesh) const;
  int subMeshCount() const { return static_cast<int>(submeshes_.size()); }
  /// Sets how many sub-meshes there are (at least 1); each is drawn with the renderer's material of
  /// the same index.
  void SetSubMeshCount(int count);

  /// Setters copy into the existing storage (no allocation once it is large enough). A per-vertex
  /// array of the wrong length, or indices out of range / not a multiple of three, is refused with
  /// an error and the old data kept. SetVertices with a new count drops the per-vertex arrays that
  /// no longer match (set them again after it). Every setter refuses on a mesh that is no longer
  /// readable.
  bool SetVertices(const std::vector<Vec3>& vertices);
  bool SetNormals(const std::vector<Vec3>& normals);
  bool SetUVs(const std::vector<Vec2>& uv);
  bool SetUV2s(const std::vector<Vec2>& uv2);
  bool SetColors(const std::vector<Color>& colors);
  bool SetTriangles(const std::vector<uint32_t>& indices, int submesh = 0);
  /// Empties every array and leaves one sub-mesh.
  void Clear();

  /// Smooth normals: each vertex gets the area-weighted mean of the normals of the triangles that
  /// use it (vertices not shared between faces keep their faces' flat normals).
  void RecalculateNormals();
  /// Bounds from the vertices (local space).
  void RecalculateBounds();
  /// Local-space bounds; set by RecalculateBounds, CreatePrimitive and SetBounds.
  const Bounds& bounds() const { return bounds_; }
  void SetBounds(const Bounds& b) { bounds_ = b; }

  /// False after UploadMeshData(true): the data can no longer be read or edited from code.
  bool isReadable() const { return readable_; }
  /// Marks the mesh changed so the next draw uploads it; with markNoLongerReadable, reads and edits
  /// are refused from then on (the renderer keeps a private copy for new GL contexts).
  void UploadMeshData(bool markNoLongerReadable);
  /// Hint that the mesh changes often (deformation, skid marks): uploads use a streaming buffer.
  void MarkDynamic() { dynamic_ = true; }
  bool isDynamic() const { return dynamic_; }

  /// Bumps on every change; the GPU copy is refreshed when it differs.
  uint64_t version() const { return version_; }
  /// The GPU copy; used by the renderer only.
  GpuMesh& gpu() const;

 private:
  friend class GpuMesh;  // uploads from the private copy even when the mesh is not readable
  bool Editable(const char* what) const;
  template <class T>
  bool SetPerVertex(std::vector<T>& dst, const std::vector<T>& src, const char* what);

  std::vector<Vec3> vertices_;
  std::vector<Vec3> normals_;
  std::vector<Vec2> uv_;
  std::vector<Vec2> uv2_;
  std::vector<Color> colors_;
  std::vector<std::vector<uint32_t>> submeshes_;
  Bounds bounds_;
  bool readable_ = true;
  bool dynamic_ = false;
  uint64_t version_ = 1;
  mutable std::unique_ptr<GpuMesh> gpu_;
};

}  // namespace platform
