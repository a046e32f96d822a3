#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace Bramlet {

class TrafficLight;

/// Four-way junction controller: a 1 s tick through green, yellow and an all-pedestrian phase,
/// alternating the north-south and east-west pairs (58 ticks a cycle).
class TrafficLights2 : public platform::Component {
 public:
  float countTime = 0.0f;  // ticks spent in the current step
  int step = 0;            // 0 green, 1 yellow, 2 pedestrians
  int status = 0;          // tens digit: north and south heads; units digit: east and west heads
  platform::Ref<TrafficLight> trafficLight_N, trafficLight_S, trafficLight_E, trafficLight_W;  // any may be absent

  void Start() override;
  /// Shows a two-digit light code on the heads (1 red, 2 yellow, 3 green, 4 pedestrians).
  void EnabledObjects(int st);
  /// One 1 s tick of the cycle.
  void TrafficLightTurn();
};

}  // namespace Bramlet
