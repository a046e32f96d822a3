#pragma once

#include <memory>

#include "platform/scene/Component.h"

namespace platform {

class Mesh;

/// Holds the mesh a MeshRenderer on the same object draws.
class MeshFilter : public Component {
 public:
  MeshFilter() = default;
  explicit MeshFilter(std::shared_ptr<Mesh> mesh) : sharedMesh(std::move(mesh)) {}
  /// Clones copy an instanced mesh, so deforming the clone leaves the original alone.
  MeshFilter(const MeshFilter& other);

  /// The mesh, possibly shared with other filters.
  std::shared_ptr<Mesh> sharedMesh;
  /// This filter's own copy of the mesh, made on first call (deformation, skid marks); nullptr
  /// without a mesh. Assigning sharedMesh afterwards drops the instance.
  Mesh* mesh();

 private:
  const Mesh* instance_ = nullptr;  // the copy mesh() made, while sharedMesh still points at it
};

}  // namespace platform
