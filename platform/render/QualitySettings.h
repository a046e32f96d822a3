#pragma once

#include <cstdint>

namespace platform {

/// Graphics quality level 0 (fastest) to 5 (best), read by the renderer every frame.
/// Each level sets the sun's shadow map size, multisampling and the particle budget.
class QualitySettings {
 public:
  static constexpr int kLevelCount = 6;
  static constexpr int kDefaultLevel = 3;

  static int level();
  /// Changes the level; a level outside 0..5 is refused with a warning and the old one stays.
  static bool SetLevel(int level);
  /// Display name of a level ("Fastest" .. "Fantastic"); "" outside 0..5.
  static const char* Name(int level);

  /// Side of the square sun shadow map in texels; 0 turns shadows off.
  static int shadowMapSize();
  /// Samples per pixel of the frame buffer; 0 turns multisampling off.
  static int msaaSamples();
  /// Most live particles one particle system may hold, on top of its own maxParticles.
  static int particleBudget();
  /// Metres from the camera the sun's shadows reach.
  static float shadowDistance();
  /// Sky detail: 0 gradient only, 1 with the sun's disk and glow, 2 with clouds too.
  static int skyDetail();
  /// Side of a mirror's render texture in texels; 0 turns mirrors off.
  static int mirrorTextureSize();
  /// Bumps on every change, so the renderer can rebuild what depends on the level.
  static uint64_t version();
};

}  // namespace platform
