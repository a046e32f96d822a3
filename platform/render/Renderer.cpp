/*
 * Keeps a renderer's materials and enters it in, or takes it out of, the world's RenderRegistry as
 * it is enabled and disabled. materials_ and instanced_ are parallel and must change together; a
 * true flag marks a copy GetMaterial made for this renderer alone.
 */
#include "platform/render/Renderer.h"

#include "platform/render/Material.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace platform {

Renderer::~Renderer() = default;

Renderer::Renderer(const Renderer& o)
    : Component(o),
      castShadows(o.castShadows),
      receiveShadows(o.receiveShadows),
      sortingOrder(o.sortingOrder),
      kind_(o.kind_),
      materials_(o.materials_),
      instanced_(o.instanced_) {
  // The pointers were just copied, so flagged materials still belong to the source too; each gets
  // its own duplicate. slot_ is left at its default index of -1, as the clone is not registered
  // yet.
  for (size_t i = 0; i < materials_.size(); ++i)
    if (instanced_[i] && materials_[i]) materials_[i] = std::make_shared<Material>(*materials_[i]);
}

Mat4 Renderer::drawMatrix() const { return transform().localToWorldMatrix(); }

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
  materials_ = std::move(materials);
  // New materials count as shared, so the next GetMaterial copies again.
  instanced_.assign(materials_.size(), false);
}

std::shared_ptr<Material> Renderer::sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  if (materials_.empty()) {
    materials_.push_back(std::move(material));
    instanced_.push_back(false);
  } else {
    materials_[0] = std::move(material);
    instanced_[0] = false;
  }
}

Material* Renderer::GetMaterial(int index) {
  if (index < 0 || index >= static_cast<int>(materials_.size())) return nullptr;
  const auto i = static_cast<size_t>(index);
  if (!materials_[i]) return nullptr;
  if (!instanced_[i]) {
    auto copy = std::make_shared<Material>(*materials_[i]);
    copy->name += " (Instance)";
    materials_[i] = std::move(copy);
    instanced_[i] = true;
  }
  return materials_[i].get();
}

void Renderer::OnEnable() { RenderRegistry::Of(world()).Add(*this, slot_); }

void Renderer::OnDisable() {
  // Unlike Of, this may find no registry, and then there is nothing to leave.
  if (auto* reg = world().GetModule<RenderRegistry>()) reg->Remove(*this, slot_);
}

}  // namespace platform
