/*
 * Looks up render settings through the world's RenderRegistry, or a detached set without one.
 */
#include "platform/render/RenderSettings.h"

#include "platform/render/RenderRegistry.h"
#include "platform/scene/World.h"

namespace platform {

RenderSettings& RenderSettings::Of(World& world) { return RenderRegistry::Of(world).settings; }

RenderSettings& RenderSettings::Current() {
  if (World* w = World::Active()) return Of(*w);
  // Static, so changes made through it last between calls.
  static RenderSettings detached;
  return detached;
}

}  // namespace platform
