#pragma once

#include "platform/render/Renderer.h"
#include "platform/scene/Object.h"

namespace platform {

class MeshFilter;

/// Draws the mesh of the MeshFilter on the same object with its materials.
class MeshRenderer : public Renderer {
 public:
  MeshRenderer() : Renderer(RendererKind::Mesh) {}
  MeshRenderer(const MeshRenderer& other) : Renderer(other) {}

  /// World box of the filter's mesh; an empty box at the object when there is no mesh.
  Bounds bounds() const override;
  const Mesh* drawMesh() const override;

 private:
  MeshFilter* filter() const;
  mutable Ref<MeshFilter> filter_;  // found on first need; not copied, a clone finds its own
};

}  // namespace platform
