#pragma once

#include <string>

#include "platform/scene/Component.h"

/// Stands in for the game shell's spawn point: before its first frame it clones the car template
/// at its own place (which the city generator has moved onto a lane) as the player's vehicle.
class CityCarSpawn : public platform::Component {
 public:
  /// Resource path of the car template.
  std::string carTemplate = "0_Car";

  void Start() override;
};
