#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace platform {
class RectTransform;
}

// An on-screen stick: dragging moves the knob inside the base; the deflection is the knob's offset
// over the base's radius, never longer than 1.
class MainCar_UIJoystick : public platform::Component {
 public:
  platform::Ref<platform::RectTransform> backgroundSprite;  // the base; its width sets the radius
  platform::Ref<platform::RectTransform> handleSprite;      // the knob
  platform::Vec2 inputVector{0.0f};                         // length at most 1
  platform::Vec2 joystickPosition{0.0f};                    // base centre on the screen, pixels

  float inputHorizontal() const { return inputVector.x; }
  float inputVertical() const { return inputVector.y; }

  void Start() override;
  void OnPointerDown(const platform::PointerEventData& e) override;
  void OnDrag(const platform::PointerEventData& e) override;
  void OnPointerUp(const platform::PointerEventData& e) override;
};
