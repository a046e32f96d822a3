/*
 * Pushes the component's look into the world's RenderSettings in one go; a field edited after
 * Awake has no effect until Apply runs again.
 */
#include "platform/render/Environment.h"

#include "platform/render/RenderSettings.h"
#include "platform/scene/GameObject.h"

namespace platform {

void Environment::Awake() { Apply(); }

void Environment::Apply() {
  RenderSettings& s = RenderSettings::Of(gameObject().world());
  s.linearLighting = linearLighting;
  s.proceduralSky = proceduralSky;
  s.skyZenithColor = skyZenithColor;
  s.skyHorizonColor = skyHorizonColor;
  s.skyGroundColor = skyGroundColor;
  // The horizon colour doubles as clear colour and fog colour, so distant fogged ground blends
  // into the sky.
  s.skyColor = skyHorizonColor;
  s.ambientLight = ambientLight;
  s.ambientGroundColor = ambientGroundColor;
  s.ambientIntensity = ambientIntensity;
  s.exposure = exposure;
  s.cloudCover = cloudCover;
  s.fog = fog;
  s.fogMode = FogMode::ExponentialSquared;
  s.fogDensity = fogDensity;
  s.fogColor = skyHorizonColor;
}

}  // namespace platform
