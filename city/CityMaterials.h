#pragma once

#include <memory>

#include "city/CityPlan.h"

namespace platform {
class Material;
}

/// The few shared materials the whole city draws with. Most surfaces use `plain` with vertex
/// colours, so a block's streets, pavements, trees and roofs merge into one draw call.
struct CityMaterials {
  std::shared_ptr<platform::Material> plain;
  std::shared_ptr<platform::Material> facade[kCityBuildingStyles];  // window patterns
  std::shared_ptr<platform::Material> lampGlow;                     // street lamp heads
  std::shared_ptr<platform::Material> signalRed, signalYellow, signalGreen, signalWalk;

  /// A fresh set (textures drawn in code); a city keeps its set for as long as it stands.
  static CityMaterials Create();
};
