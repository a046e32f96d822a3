/*
 * Registers enabled flares with the world's RenderRegistry and fades their visibility.
 */
#include "platform/render/LensFlare.h"

#include "platform/render/RenderRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace platform {

void LensFlare::UpdateVisibility(bool occluded, float dt) {
  // At fadeSpeed 3 a full fade takes a third of a second; negative speeds count as 0.
  visibility_ = MoveTowards(visibility_, occluded ? 0.0f : 1.0f, std::max(0.0f, fadeSpeed) * dt);
}

void LensFlare::OnEnable() { RenderRegistry::Of(world()).Add(*this); }

void LensFlare::OnDisable() {
  if (auto* reg = world().GetModule<RenderRegistry>()) reg->Remove(*this);
}

}  // namespace platform
