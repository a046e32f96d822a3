#pragma once

#include "platform/scene/Component.h"

class MainCar_Settings;

// A touch surface that orbits the player camera while a finger drags across it (touch control only).
class MainCar_MobileUIDrag : public platform::Component {
 public:
  bool isPressing = false;  // a camera drag is under way

  void OnDrag(const platform::PointerEventData& e) override;
  void OnEndDrag(const platform::PointerEventData& e) override;
  void OnDisable() override { isPressing = false; }
};
