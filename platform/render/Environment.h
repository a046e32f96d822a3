#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace platform {

/// A scene's look, authored in the scene and copied into its RenderSettings when the object wakes:
/// the sky gradient and clouds, hemisphere ambient, fog toward the horizon and linear lighting. Its
/// defaults are the game's daytime look.
class Environment : public Component {
 public:
  bool linearLighting = true;
  bool proceduralSky = true;
  Color skyZenithColor{0.2f, 0.42f, 0.8f, 1.0f};
  Color skyHorizonColor{0.74f, 0.82f, 0.9f, 1.0f};
  Color skyGroundColor{0.4f, 0.39f, 0.36f, 1.0f};
  /// Sky light from above and ground bounce from below (sRGB).
  Color ambientLight{0.55f, 0.62f, 0.75f, 1.0f};
  Color ambientGroundColor{0.32f, 0.3f, 0.26f, 1.0f};
  float ambientIntensity = 0.9f;
  float exposure = 1.0f;
  float cloudCover = 0.45f;
  /// Exponential-squared fog toward the horizon colour; density per metre.
  bool fog = true;
  float fogDensity = 0.0022f;

  void Awake() override;
  /// Copies the fields into the world's RenderSettings (also called by Awake).
  void Apply();
};

}  // namespace platform
