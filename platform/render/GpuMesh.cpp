/*
 * Turns a mesh's separate attribute arrays into one interleaved vertex buffer and its submeshes
 * into one index buffer with a range for each. Ensure does this again only when the mesh version
 * or the context changes, and its result tells whether there is anything to draw; call it before
 * Bind.
 */
#include "platform/render/GpuMesh.h"

#include <cmath>
#include <cstddef>

#include "platform/core/Log.h"
#include "platform/render/GL.h"
#include "platform/render/Mesh.h"

namespace platform {
namespace {
// Clamping first keeps the cast from wrapping: 1.2 gives 255, and 0.5 gives 127.5, rounded to 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); }
}  // namespace

bool GpuMesh::Ensure(const Mesh& mesh) {
  if (vao_ && vao_.InCurrentContext() && version_ == mesh.version()) return drawable_;
  if (!vao_.InCurrentContext()) {
    vao_ = GLHandle::Create(GLObjectKind::VertexArray);
    vbo_ = GLHandle::Create(GLObjectKind::Buffer);
    ibo_ = GLHandle::Create(GLObjectKind::Buffer);
    if (!vao_ || !vbo_ || !ibo_) return false;
    glBindVertexArray(vao_.get());
    glBindBuffer(GL_ARRAY_BUFFER, vbo_.get());
    // The vertex array records this binding, so Bind alone brings the indices back.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_.get());
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(3);
    // Normalised, so bytes 0 to 255 reach the shader as 0 to 1.
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv2)));
  }
  // Recorded before the checks below, so a mesh with a bad index is logged once and then refused
  // cheaply until its version changes.
  version_ = mesh.version();
  drawable_ = false;

  const auto& v = mesh.vertices_;
  const size_t n = v.size();
  // An array whose length differs from the vertex count is ignored entirely, and the defaults
  // below (up, zero, white) stand in.
  const bool hasN = mesh.normals_.size() == n, hasUV = mesh.uv_.size() == n, hasUV2 = mesh.uv2_.size() == n,
             hasC = mesh.colors_.size() == n;
  vertexScratch_.resize(n);
  for (size_t i = 0; i < n; ++i) {
    Vertex& o = vertexScratch_[i];
    const Vec3 nn = hasN ? mesh.normals_[i] : kUp;
    const Vec2 t = hasUV ? mesh.uv_[i] : Vec2(0.0f);
    const Vec2 t2 = hasUV2 ? mesh.uv2_[i] : Vec2(0.0f);
    const Color c = hasC ? mesh.colors_[i] : Color::White();
    o = Vertex{{v[i].x, v[i].y, v[i].z},
               {nn.x, nn.y, nn.z},
               {t.x, t.y},
               {t2.x, t2.y},
               {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}};
  }

  indexScratch_.clear();
  ranges_.clear();
  for (const auto& tris : mesh.submeshes_) {
    // Starts where the previous submesh ended: submeshes of 6 and 3 indices give {0, 6} and {6,
    // 3}. The indices are not shifted, as all submeshes share the vertices.
    Range r{static_cast<uint32_t>(indexScratch_.size()), static_cast<uint32_t>(tris.size())};
    for (uint32_t idx : tris) {
      if (idx >= n) {
        Log::Error("Mesh '" + mesh.name + "' has index " + std::to_string(idx) + " past its " + std::to_string(n) +
                   " vertices; it is not drawn until fixed.");
        ranges_.clear();
        return false;
      }
    }
    indexScratch_.insert(indexScratch_.end(), tris.begin(), tris.end());
    ranges_.push_back(r);
  }

  const GLenum usage = mesh.isDynamic() ? GL_STREAM_DRAW : GL_STATIC_DRAW;
  // Must come before the index upload, which writes to the element buffer of the bound vertex
  // array. The array buffer is not part of that state and is bound separately.
  glBindVertexArray(vao_.get());
  glBindBuffer(GL_ARRAY_BUFFER, vbo_.get());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * sizeof(Vertex)), vertexScratch_.data(), usage);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexScratch_.size() * sizeof(uint32_t)),
               indexScratch_.data(), usage);
  drawable_ = n > 0 && !indexScratch_.empty();
  return drawable_;
}

void GpuMesh::Bind() const { glBindVertexArray(vao_.get()); }

}  // namespace platform
