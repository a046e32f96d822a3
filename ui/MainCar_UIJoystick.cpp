#include "ui/MainCar_UIJoystick.h"

#include <cmath>

#include "platform/ui/PointerEventData.h"
#include "platform/ui/RectTransform.h"

using namespace platform;

void MainCar_UIJoystick::Start() {
  if (RectTransform* base = backgroundSprite.get()) joystickPosition = base->position();
}

void MainCar_UIJoystick::OnPointerDown(const PointerEventData& e) {
  // Nothing moves on the press; the drag starts at once so the knob follows from the first pixel.
  e.useDragThreshold = false;
}

void MainCar_UIJoystick::OnDrag(const PointerEventData& e) {
  RectTransform* base = backgroundSprite.get();
  if (!base) return;
  // Taken again on every drag: the base moves with the layout when the screen changes size.
  joystickPosition = base->position();
  const UILayout layout = base->layout();
  const float scale = layout.toScreen.scale();
  const float radius = 0.5f * layout.rect.width() * scale;  // pixels
  const Vec2 v = e.position - joystickPosition;
  const float len = std::sqrt(v.x * v.x + v.y * v.y);
  if (radius > 0.0f && len <= radius)
    inputVector = v / radius;
  else
    inputVector = len > 1e-5f ? v / len : Vec2(0.0f);
  if (RectTransform* knob = handleSprite.get())
    knob->anchoredPosition = inputVector * (radius / (scale > 0 ? scale : 1));
}

void MainCar_UIJoystick::OnPointerUp(const PointerEventData&) {
  inputVector = Vec2(0.0f);
  if (RectTransform* knob = handleSprite.get()) knob->anchoredPosition = Vec2(0.0f);
}
