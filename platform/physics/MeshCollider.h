#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/Collider.h"

namespace platform {

/// Collider from a triangle mesh. Static meshes collide as the exact triangles; on a rigid body (or
/// with convex set) the mesh collides as its convex hull.
class MeshCollider final : public Collider {
 public:
  MeshCollider();
  MeshCollider(const MeshCollider& other);
  ~MeshCollider() override;

  bool convex = false;  // collide as the convex hull of the vertices

  /// Replaces the mesh: vertices in the object's local space, three indices per triangle. Refused
  /// (logged, mesh unchanged) when the index count is not a multiple of 3 or an index is out of range.
  bool SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> triangles);
  const std::vector<Vec3>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& triangles() const { return triangles_; }

 protected:
  std::unique_ptr<btCollisionShape> BuildShape(const Vec3& scale, bool inBody) override;
  Vec3 ShapeOffset(const Vec3& scale) const override;
  bool ShapeChanged() const override;
  float Volume(const Vec3& scale) const override;

 private:
  std::vector<Vec3> vertices_;
  std::vector<uint32_t> triangles_;
  uint64_t meshVersion_ = 0;
  uint64_t builtMeshVersion_ = ~0ull;
  bool builtConvex_ = false;
  // Triangle buffers a static shape reads in place. The previous set lives on until the next build,
  // so the world can swap shapes after building the new one.
  struct TriangleData;
  std::unique_ptr<TriangleData> data_;
  std::unique_ptr<TriangleData> previousData_;
};

}  // namespace platform
