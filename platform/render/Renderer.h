#pragma once

#include <memory>
#include <vector>

#include "platform/core/Bounds.h"
#include "platform/render/RenderRegistry.h"
#include "platform/scene/Component.h"

namespace platform {

class Material;
class Mesh;

/// What a renderer draws; bounding-box measures skip particles and trails.
enum class RendererKind { Mesh, Particles, Trail };

/// Base of everything that draws geometry with materials. Registers itself with the world's
/// RenderRegistry while enabled and active.
class Renderer : public Component {
 public:
  ~Renderer() override;

  RendererKind kind() const { return kind_; }
  bool castShadows = true;
  bool receiveShadows = true;
  /// Tie-breaker among transparent renderers at the same queue: higher draws later.
  int sortingOrder = 0;

  /// World-space box around what this renderer draws.
  virtual Bounds bounds() const = 0;
  /// The mesh to draw this frame, in the space given by localToWorld(); nullptr draws nothing.
  virtual const Mesh* drawMesh() const = 0;
  /// Object-to-world matrix the mesh is drawn with (identity for world-space geometry).
  virtual Mat4 drawMatrix() const;

  /// Materials shared with other renderers; sub-mesh i draws with material min(i, count - 1).
  const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
  /// The first shared material (nullptr when there is none).
  std::shared_ptr<Material> sharedMaterial() const;
  void SetSharedMaterial(std::shared_ptr<Material> material);
  /// The first material, copied for this renderer alone on first call, so changes stay local.
  Material* material() { return GetMaterial(0); }
  /// Material `index`, copied for this renderer alone on first call; nullptr out of range.
  Material* GetMaterial(int index);

  void OnEnable() override;
  void OnDisable() override;

 protected:
  explicit Renderer(RendererKind kind) : kind_(kind) {}
  /// Clones give their copies their own instances of instanced materials.
  Renderer(const Renderer& other);

 private:
  friend class RenderRegistry;
  RendererKind kind_;
  std::vector<std::shared_ptr<Material>> materials_;
  std::vector<bool> instanced_;  // per material: made by GetMaterial for this renderer
  RenderRegistry::Slot slot_;
};

}  // namespace platform
