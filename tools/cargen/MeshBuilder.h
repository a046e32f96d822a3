#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"

namespace platform {
class Mesh;
}

namespace cargen {

/// Collects vertex-coloured triangles into sub-meshes. Every face is given the direction it should face
/// and wound to match (a face normal is Cross(b - a, c - a)), so callers never track winding.
class MeshBuilder {
 public:
  explicit MeshBuilder(int submeshes = 1);

  /// A new vertex; returns its index.
  uint32_t Vertex(const platform::Vec3& p, const platform::Color& c, platform::Vec2 uv = {0, 0});
  /// A triangle of existing vertices, turned to face `facing`.
  void Tri(uint32_t a, uint32_t b, uint32_t c, const platform::Vec3& facing, int submesh = 0);
  /// A quad a-b-c-d (in order round its rim) of existing vertices, turned to face `facing`.
  void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d, const platform::Vec3& facing, int submesh = 0);
  /// A flat quad of new vertices.
  void FlatQuad(const platform::Vec3& a, const platform::Vec3& b, const platform::Vec3& c, const platform::Vec3& d,
                const platform::Vec3& facing, const platform::Color& color, int submesh = 0);
  /// A closed box: centre, half sizes along the given axes (need not be world axes).
  void Box(const platform::Vec3& center, const platform::Vec3& half, const platform::Color& color, int submesh = 0,
           const platform::Vec3& ax = {1, 0, 0}, const platform::Vec3& ay = {0, 1, 0},
           const platform::Vec3& az = {0, 0, 1});
  /// A closed cylinder between two points.
  void Cylinder(const platform::Vec3& from, const platform::Vec3& to, float radius, int sides,
                const platform::Color& color, int submesh = 0);
  /// A flat disc (one side, facing `normal`).
  void Disc(const platform::Vec3& center, const platform::Vec3& normal, float radius, int sides,
            const platform::Color& color, int submesh = 0);

  int triangleCount() const;
  /// The mesh with smooth normals where vertices are shared and bounds; readable, so it can be dented.
  std::shared_ptr<platform::Mesh> Build(const char* name) const;

  const platform::Vec3& position(uint32_t i) const { return pos_[i]; }

 private:
  std::vector<platform::Vec3> pos_;
  std::vector<platform::Color> col_;
  std::vector<platform::Vec2> uv_;
  std::vector<std::vector<uint32_t>> subs_;
};

}  // namespace cargen
