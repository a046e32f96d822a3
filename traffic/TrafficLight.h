#pragma once

#include <string_view>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Object.h"

namespace Bramlet {

/// One light head: the lamp objects and the stop volumes it switches. The vehicle stop volume is an
/// object named "Stop" that traffic cars' forward rays detect.
class TrafficLight : public platform::Component {
 public:
  platform::Ref<platform::GameObject> Green, Yellow, Red, Pedestrians, StopCollider, StopPedestrianCollider;

  /// "1" red, "2" yellow, "3" green, "4" pedestrians walk. Vehicles are held unless green; pedestrians
  /// unless walking.
  void SetStatus(std::string_view status);
};

}  // namespace Bramlet
