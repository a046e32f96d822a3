/*
 * Registers a light with its world's RenderRegistry while enabled, and takes its direction from
 * the object's transform.
 */
#include "platform/render/Light.h"

#include "platform/render/RenderRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace platform {

Vec3 Light::direction() const { return transform().forward(); }

void Light::OnEnable() { RenderRegistry::Of(world()).Add(*this); }

void Light::OnDisable() {
  // Nothing to undo when the world has no registry.
  if (auto* reg = world().GetModule<RenderRegistry>()) reg->Remove(*this);
}

}  // namespace platform
