/*
 * Gives a filter a private mesh on demand, with instance_ marking the copy as its own.
 */
#include "platform/render/MeshFilter.h"

#include "platform/render/Mesh.h"

namespace platform {

MeshFilter::MeshFilter(const MeshFilter& o) : Component(o), sharedMesh(o.sharedMesh) {
  // A mesh that is merely shared stays shared with the clone.
  if (o.instance_ && o.sharedMesh.get() == o.instance_) {
    sharedMesh = std::make_shared<Mesh>(*o.sharedMesh);
    instance_ = sharedMesh.get();
  }
}

Mesh* MeshFilter::mesh() {
  if (!sharedMesh) return nullptr;
  // Also true after sharedMesh was reassigned, which makes a fresh copy.
  if (sharedMesh.get() != instance_) {
    auto copy = std::make_shared<Mesh>(*sharedMesh);
    copy->name += " (Instance)";
    sharedMesh = std::move(copy);
    instance_ = sharedMesh.get();
  }
  return sharedMesh.get();
}

}  // namespace platform
