#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {
class GameObject;
}

namespace cargen {

/// The parts the game finds by name in a car template. A player car ("N_Car") needs its body, wheel
/// models, calipers, physics wheels, lamps and their glows, exhaust, camera anchors, steering wheel,
/// dial needles and mirror; a police car also its light bar and siren; a traffic car ("Traffic/...")
/// its body, brake and indicator objects, ray origins and named wheels. Generated meshes must have
/// been built.
class CarPartsCheck {
 public:
  /// The template rule: true for templates that are not cars; otherwise false with every missing
  /// part named.
  static bool Check(std::string_view path, platform::GameObject& root, std::string& error);
  /// Object paths (below the root) a player car template must hold.
  static std::vector<std::string> PlayerParts(bool police);
  /// Object paths a traffic car template must hold.
  static std::vector<std::string> TrafficParts();
};

}  // namespace cargen
