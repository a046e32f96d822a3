#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/GLHandle.h"

namespace platform {

class Mesh;

/// Vertex array, vertex buffer and index buffer behind a Mesh; refreshed when the mesh's version
/// changes or another context is current. Vertex attributes: 0 position, 1 normal, 2 uv, 3 colour
/// (normalised bytes), 4 uv2.
class GpuMesh {
 public:
  struct Range {
    uint32_t first = 0;  // first index
    uint32_t count = 0;  // index count
  };

  /// Uploads when needed; false when the mesh has nothing drawable or broken indices.
  bool Ensure(const Mesh& mesh);
  /// Binds the vertex array (after Ensure).
  void Bind() const;
  int submeshCount() const { return static_cast<int>(ranges_.size()); }
  const Range& submesh(int i) const { return ranges_[static_cast<size_t>(i)]; }

 private:
  struct Vertex {
    float position[3];
    float normal[3];
    float uv[2];
    float uv2[2];
    uint8_t color[4];
  };

  GLHandle vao_;
  GLHandle vbo_;
  GLHandle ibo_;
  uint64_t version_ = 0;
  bool drawable_ = false;
  std::vector<Vertex> vertexScratch_;  // reused between uploads of a dynamic mesh
  std::vector<uint32_t> indexScratch_;
  std::vector<Range> ranges_;
};

}  // namespace platform
