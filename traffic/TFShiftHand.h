#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Object.h"

namespace Bramlet {

/// TFShiftHand2 over plain scene objects.
class TFShiftHand : public platform::Component {
 public:
  platform::Ref<platform::GameObject> rightHandObjects, leftHandObjects;
  platform::Ref<platform::GameObject> leftHandObjectsJapan;  // optional

  void rightHand(int active);
};

}  // namespace Bramlet
