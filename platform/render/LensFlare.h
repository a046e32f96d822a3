#pragma once

#include <functional>
#include <memory>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace platform {

class Texture;

/// A camera-facing additive glow at the object's position (lamps, exhaust flames). Its apparent
/// size stays the same at any distance and scales with brightness.
class LensFlare : public Component {
 public:
  /// Size and strength factor; 0 hides the flare.
  float brightness = 1.0f;
  Color color = Color::White();
  /// Units per second the visible fraction moves toward 0 (occluded) or 1 (clear).
  float fadeSpeed = 3.0f;
  /// Glow image; the built-in soft spot when empty.
  std::shared_ptr<Texture> flare;
  /// Angular size at brightness 1, as a fraction of the distance to the camera.
  float size = 0.08f;
  /// Optional line test from the camera to the flare: returns true when something blocks it.
  /// Without one the flare is never occluded.
  std::function<bool(const Vec3& from, const Vec3& to)> occlusionTest;

  /// 0..1 visible fraction after fading, updated once per frame by the renderer.
  float visibility() const { return visibility_; }
  /// Moves visibility toward the occlusion result over dt seconds; the renderer calls it.
  void UpdateVisibility(bool occluded, float dt);

  void OnEnable() override;
  void OnDisable() override;

 private:
  float visibility_ = 1.0f;
};

}  // namespace platform
