#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/RenderSettings.h"
#include "platform/scene/World.h"

namespace platform {

class Camera;
class LensFlare;
class Light;
class Projector;
class Renderer;

/// The drawable state of one world: every enabled camera, renderer, light, lens flare and
/// projector, kept by the components themselves as they are enabled and disabled, so the renderer
/// never searches the scene. Holds no GL state, so game code and tests without a window use it too.
class RenderRegistry : public WorldModule {
 public:
  /// A component's place in a list; reset (not copied) when the component is cloned.
  struct Slot {
    int index = -1;
    Slot() = default;
    Slot(const Slot&) {}
    Slot& operator=(const Slot&) { return *this; }
  };

  explicit RenderRegistry(World& world) : world_(world) {}
  /// The registry of a world, made on first use.
  static RenderRegistry& Of(World& world) { return world.Module<RenderRegistry>(); }

  RenderSettings settings;

  World& world() const { return world_; }
  /// Cameras in the order they were enabled.
  const std::vector<Camera*>& cameras() const { return cameras_; }
  /// Renderers in no particular order.
  const std::vector<Renderer*>& renderers() const { return renderers_; }
  const std::vector<Light*>& lights() const { return lights_; }
  const std::vector<LensFlare*>& flares() const { return flares_; }
  const std::vector<Projector*>& projectors() const { return projectors_; }
  /// Bumps whenever a camera is added or removed (Camera::main's cache key).
  uint64_t camerasVersion() const { return camerasVersion_; }

  void Add(Camera& c);
  void Remove(Camera& c);
  void Add(Renderer& r, Slot& slot);
  void Remove(Renderer& r, Slot& slot);
  void Add(Light& l);
  void Remove(Light& l);
  void Add(LensFlare& f);
  void Remove(LensFlare& f);
  void Add(Projector& p);
  void Remove(Projector& p);

 private:
  World& world_;
  std::vector<Camera*> cameras_;
  std::vector<Renderer*> renderers_;
  std::vector<Slot*> rendererSlots_;  // parallel to renderers_, so a swap-remove can fix the moved slot
  std::vector<Light*> lights_;
  std::vector<LensFlare*> flares_;
  std::vector<Projector*> projectors_;
  uint64_t camerasVersion_ = 1;
};

}  // namespace platform
