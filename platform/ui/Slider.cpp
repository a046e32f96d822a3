/*
 * Maps a pointer position to a value between two limits and shows that value through the fill's
 * and handle's anchors. Presses and drags become a 0..1 fraction of the slide area, then a value,
 * and reach Set, which alone writes value_. grabOffset_ is settled by each accepted press and
 * holds for the drags that follow.
 */
#include "platform/ui/Slider.h"

#include <cmath>

#include "platform/scene/GameObject.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RectTransform.h"

namespace platform {

float Slider::normalizedValue() const {
  // Limits this close leave no range to take a fraction of, so the slider shows as empty.
  if (Approximately(minValue, maxValue)) return 0.0f;
  return InverseBlend(minValue, maxValue, value_);
}

void Slider::Set(float v, bool notify) {
  // The limits may be given in descending order: min 10 and max 0 still clamp to 0..10. A
  // non-finite value falls to the lower one.
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::isfinite(v) ? Clamp(v, lo, hi) : lo;
  if (wholeNumbers) v = std::round(v);
  const bool changed = v != value_;
  value_ = v;
  UpdateVisuals();
  if (changed && notify) onValueChanged(value_);
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  // The limits are plain fields that can change without touching value_, so it is clamped again
  // here, without an event.
  Set(value_, false);
}

void Slider::UpdateVisuals() {
  const float t = normalizedValue();
  const int axis = Vertical() ? 1 : 0;
  if (RectTransform* fill = fillRect.get()) {
    // A fraction of 0.25 fills 0 to 0.25, or 0.75 to 1 when reversed; the handle sits at the
    // moving edge.
    fill->anchorMin[axis] = Reversed() ? 1.0f - t : 0.0f;
    fill->anchorMax[axis] = Reversed() ? 1.0f : t;
  }
  if (RectTransform* handle = handleRect.get()) {
    const float at = Reversed() ? 1.0f - t : t;
    handle->anchorMin[axis] = at;
    handle->anchorMax[axis] = at;
  }
}

// A rect with no parent, or whose parent has no RectTransform, is passed over for the next
// candidate.
RectTransform* Slider::SlideArea() const {
  for (const Ref<RectTransform>* r : {&handleRect, &fillRect})
    if (RectTransform* rt = r->get())
      if (const Transform* parent = rt->transform().parent())
        if (RectTransform* area = parent->gameObject().GetComponent<RectTransform>()) return area;
  return GetComponent<RectTransform>();
}

bool Slider::PointerToNormalized(Vec2 screen, float& out) const {
  const RectTransform* area = SlideArea();
  if (!area) return false;
  const UILayout l = area->layout();
  Vec2 local;
  if (!l.toScreen.Invert(screen, local)) return false;
  const int axis = Vertical() ? 1 : 0;
  const float length = l.rect.size()[axis];
  if (length <= 0.0f) return false;
  // With an area of length 200 starting at -100, a pointer at 50 and no offset give 150 / 200 =
  // 0.75, or 0.25 reversed.
  const float t = Clamp01((local[axis] - grabOffset_ - l.rect.min[axis]) / length);
  out = Reversed() ? 1.0f - t : t;
  return true;
}

void Slider::OnPointerDown(const PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (!IsInteractable()) return;
  e.useDragThreshold = false;  // the value follows the finger from the first pixel
  grabOffset_ = 0.0f;
  // Pressed on the handle: keep the offset so the value does not jump to the finger.
  if (RectTransform* handle = handleRect.get(); handle && handle->ContainsScreenPoint(e.position)) {
    // Press and handle centre are both taken into the slide area's units, the ones
    // PointerToNormalized subtracts the offset in. A press at 12 on a handle centred at 10 stores
    // 2.
    const UILayout area = SlideArea()->layout();
    const UILayout h = handle->layout();
    const int axis = Vertical() ? 1 : 0;
    Vec2 press, centre;
    if (area.toScreen.Invert(e.position, press) && area.toScreen.Invert(h.toScreen.Apply(h.rect.center()), centre))
      grabOffset_ = press[axis] - centre[axis];
    return;
  }
  float t;
  if (PointerToNormalized(e.position, t)) SetNormalizedValue(t);
}

void Slider::OnDrag(const PointerEventData& e) {
  if (!IsInteractable()) return;
  float t;
  if (PointerToNormalized(e.position, t)) SetNormalizedValue(t);
}

}  // namespace platform
