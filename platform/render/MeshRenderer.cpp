/*
 * Finds what to draw, and its world box, through the filter on the same object.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/scene/GameObject.h"

namespace platform {

MeshFilter* MeshRenderer::filter() const {
  // An empty reference triggers a new search, so a filter added later is still found.
  if (MeshFilter* f = filter_.get()) return f;
  filter_ = GetComponent<MeshFilter>();
  return filter_.get();
}

const Mesh* MeshRenderer::drawMesh() const {
  MeshFilter* f = filter();
  return f ? f->sharedMesh.get() : nullptr;
}

Bounds MeshRenderer::bounds() const {
  const Mesh* m = drawMesh();
  // Without a mesh the box has zero size.
  if (!m) return Bounds(transform().position(), Vec3(0.0f));
  return m->bounds().Transformed(transform().localToWorldMatrix());
}

}  // namespace platform
