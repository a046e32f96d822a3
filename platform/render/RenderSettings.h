#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Object.h"

namespace platform {

class Light;
class World;

enum class FogMode { Linear, Exponential, ExponentialSquared };

/// Scene-wide look: sky, ambient light and fog. One per world, kept by its RenderRegistry.
struct RenderSettings {
  /// Background of cameras that clear to the sky.
  Color skyColor{0.48f, 0.64f, 0.85f, 1.0f};
  /// Light that reaches every surface from all sides, multiplied into the albedo.
  Color ambientLight{0.32f, 0.34f, 0.38f, 1.0f};
  float ambientIntensity = 1.0f;
  bool fog = false;
  FogMode fogMode = FogMode::ExponentialSquared;
  Color fogColor{0.6f, 0.65f, 0.7f, 1.0f};
  /// Per metre, for the exponential modes.
  float fogDensity = 0.01f;
  /// Metres from the camera, for the linear mode.
  float fogStartDistance = 0.0f;
  float fogEndDistance = 300.0f;
  /// The shadow-casting sun; when empty, the first enabled directional light with shadows.
  Ref<Light> sun;

  /// The settings of a world (made on first use).
  static RenderSettings& Of(World& world);
  /// The settings of World::Active(); a detached default when no world exists.
  static RenderSettings& Current();
};

}  // namespace platform
