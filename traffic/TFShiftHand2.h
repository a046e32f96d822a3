#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace Bramlet {

class TrafficLights2;

/// The alternative light assemblies of one junction; only the one for the traffic hand stays shown.
class TFShiftHand2 : public platform::Component {
 public:
  platform::Ref<TrafficLights2> rightHandObjects, leftHandObjects;
  platform::Ref<TrafficLights2> leftHandObjectsJapan;  // optional

  /// 0 keep right, 1 keep left, 2 keep left with the alternative set.
  void RightHand(int active);
};

}  // namespace Bramlet
