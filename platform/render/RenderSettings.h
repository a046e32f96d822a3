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

  /// Lights in linear light (sRGB colours decoded, a filmic curve and gamma on output) with hemisphere
  /// ambient: ambientLight from above, ambientGroundColor from below. Off keeps the plain model.
  bool linearLighting = false;
  Color ambientGroundColor{0.2f, 0.19f, 0.17f, 1.0f};
  /// Scales light before the filmic curve (linear lighting only).
  float exposure = 1.0f;
  /// Cameras clearing to the sky draw a gradient from skyHorizonColor (or the fog colour when fog is on)
  /// up to skyZenithColor, with the sun's disk and, at high quality, clouds. Off clears to skyColor.
  bool proceduralSky = false;
  Color skyZenithColor{0.22f, 0.42f, 0.78f, 1.0f};
  Color skyHorizonColor{0.72f, 0.8f, 0.88f, 1.0f};
  /// Below the horizon (seen past the edge of the world).
  Color skyGroundColor{0.36f, 0.35f, 0.33f, 1.0f};
  /// 0 clear .. 1 overcast.
  float cloudCover = 0.45f;

  /// The settings of a world (made on first use).
  static RenderSettings& Of(World& world);
  /// The settings of World::Active(); a detached default when no world exists.
  static RenderSettings& Current();
};

}  // namespace platform
