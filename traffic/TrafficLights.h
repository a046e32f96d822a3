#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Object.h"

namespace Bramlet {

/// The earlier junction controller. Kept so that cities built for it still load; it does nothing.
/// Such cities are recognised by an object named "Traffic-Light-T".
class TrafficLights : public platform::Component {
 public:
  struct TrafficLightState {
    int status = 0;
    platform::Ref<platform::GameObject> t31, t13, t21, t12, t11, stop31, stop13;
  };

  float countTime = 0.0f;
  int step = 0;
  TrafficLightState tState;

  void Start() override {}
  void Semaforo() {}
  void EnabledObjects(int habilita) { (void)habilita; }
};

}  // namespace Bramlet
