#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Material;

/// The game's named surface materials, built by code on first use: world-tiled ground and wall
/// surfaces for scenes and the city ("Asphalt", "Grass", "Kerb", "KerbStripes", "Pavement", "Facade",
/// "Sand", "Concrete", "RoadLine") and vehicle surfaces ("Paint", "Glass", "TintedGlass", "Trim", "Chrome",
/// "Wheel", "Interior", "LampGlow", "MirrorGlass"). "Trim", "Wheel" and "Interior" take their
/// colours from vertex colours, so one draw covers many parts.
class MaterialLibrary {
 public:
  /// The shared material of that name; nullptr for an unknown name.
  static std::shared_ptr<Material> Get(std::string_view name);
  /// A private copy, for a renderer that changes it (paint colour, lamp emission).
  static std::shared_ptr<Material> Instance(std::string_view name);
  /// Every name Get knows, in a fixed order.
  static const std::vector<std::string>& Names();
};

}  // namespace platform
