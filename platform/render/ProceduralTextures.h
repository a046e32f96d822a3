#pragma once

#include <memory>

namespace platform {

class Texture;

/// Surface textures made by code (nothing is drawn by hand or downloaded): tileable value-noise
/// images with mipmaps, built once on first use and shared. Colours are sRGB; each repeats seamlessly.
class ProceduralTextures {
 public:
  /// Dark asphalt with fine aggregate, a few lighter stones and faint wear.
  static std::shared_ptr<Texture> Asphalt();
  /// Mown grass: mottled greens with blade streaks.
  static std::shared_ptr<Texture> Grass();
  /// Kerb stones: light concrete blocks 1 m long with dark joints (one repeat is two blocks).
  static std::shared_ptr<Texture> Kerb();
  /// Red and white racing kerb stripes.
  static std::shared_ptr<Texture> KerbStripes();
  /// Pavement: 0.5 m square slabs of worn concrete (one repeat is 2 x 2 slabs).
  static std::shared_ptr<Texture> Pavement();
  /// A building facade bay: wall with one window of dark glass and a sill (one repeat a storey).
  static std::shared_ptr<Texture> Facade();
  /// Bare ground: sand and dirt.
  static std::shared_ptr<Texture> Sand();
  /// Smooth concrete for walls, ramps and barriers.
  static std::shared_ptr<Texture> Concrete();
  /// Tyre tread and sidewall lettering band, greyscale (multiplied into the rubber colour).
  static std::shared_ptr<Texture> Tread();
};

}  // namespace platform
