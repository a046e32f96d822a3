#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

class GameObject;
class Material;
class Mesh;
class Texture;
class Transform;
class World;

/// Meshes, materials and the node tree of a glTF 2.0 file (.gltf with its buffers, or .glb),
/// converted to this engine's axes: glTF is right-handed with +x to the left of an asset facing +z,
/// so x is mirrored (positions, normals, node poses) and every triangle's winding reversed, which
/// keeps its faces pointing out.
class Model {
 public:
  /// One glTF mesh: its primitives become sub-meshes of one Mesh, each with its material.
  struct Part {
    std::shared_ptr<Mesh> mesh;
    std::vector<std::shared_ptr<Material>> materials;
  };
  struct Node {
    std::string name;
    int parent = -1;  // index into nodes, -1 for a root
    Vec3 position{0.0f};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1.0f};
    int part = -1;  // index into parts, -1 for none
  };

  /// Reads a file; nullptr with an error naming the file and what was wrong (nothing half-loaded).
  static std::shared_ptr<Model> Load(const std::string& path);

  std::string name;
  std::vector<Part> parts;
  std::vector<Node> nodes;
  std::vector<std::shared_ptr<Material>> materials;
  std::vector<std::shared_ptr<Texture>> textures;

  /// Builds the node tree as scene objects (MeshFilter + MeshRenderer where a node has a mesh)
  /// under one root named after the model; the meshes and materials are shared, not copied.
  GameObject* Instantiate(World& world, Transform* parent = nullptr) const;
};

}  // namespace platform
