/*
 * Turns presses and drags on a track into a value, and turns value and size into the handle's
 * anchors. A press first settles grabOffset_, which the drags after it reuse. Both end in
 * MoveHandleCentreTo, whose result passes through Set for clamping, snapping, anchor update and
 * event.
 */
#include "platform/ui/Scrollbar.h"

#include <cmath>

#include "platform/scene/GameObject.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RectTransform.h"

namespace platform {

void Scrollbar::Set(float v, bool notify) {
  v = std::isfinite(v) ? Clamp01(v) : 0.0f;
  if (numberOfSteps > 1) {
    const float steps = static_cast<float>(numberOfSteps - 1);
    // With 5 steps the factor is 4, so 0.3 becomes round(1.2) / 4 = 0.25.
    v = std::round(v * steps) / steps;
  }
  const bool changed = v != value_;
  value_ = v;
  UpdateVisuals();
  if (changed && notify) onValueChanged(value_);
}

void Scrollbar::SetSize(float s) {
  size_ = std::isfinite(s) ? Clamp01(s) : 0.0f;
  UpdateVisuals();
}

void Scrollbar::OnEnable() {
  Selectable::OnEnable();
  UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
  RectTransform* handle = handleRect.get();
  if (!handle) return;
  const int axis = Vertical() ? 1 : 0;
  // The handle travels only the part of the track it does not cover: value 0.25 with size 0.2
  // spans 0.2 to 0.4, or 0.6 to 0.8 when reversed.
  float lo = value_ * (1.0f - size_);
  if (Reversed()) lo = 1.0f - lo - size_;
  handle->anchorMin[axis] = lo;
  handle->anchorMax[axis] = lo + size_;
}

bool Scrollbar::Track(Vec2 screen, float& along, float& length, float& start) const {
  const RectTransform* handle = handleRect.get();
  const Transform* parent = handle ? handle->transform().parent() : nullptr;
  const RectTransform* track = parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
  if (!track) return false;
  const UILayout l = track->layout();
  Vec2 local;
  if (!l.toScreen.Invert(screen, local)) return false;
  const int axis = Vertical() ? 1 : 0;
  along = local[axis];
  length = l.rect.size()[axis];
  start = l.rect.min[axis];
  return length > 0.0f;
}

void Scrollbar::MoveHandleCentreTo(Vec2 screen) {
  float along, length, start;
  if (!Track(screen, along, length, start)) return;
  const float free = length * (1.0f - size_);
  // A handle as long as its track has nowhere to go, and the division below needs a non-zero span.
  if (free <= 0.0f) return;
  // On a track of length 200 starting at -100, size 0.2 and a pointer at 20 give (20 + 100 - 20) /
  // 160 = 0.625.
  float lo = (along - grabOffset_ - start - 0.5f * size_ * length) / free;
  if (Reversed()) lo = 1.0f - lo;
  SetValue(lo);
}

void Scrollbar::OnPointerDown(const PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (!IsInteractable()) return;
  e.useDragThreshold = false;
  grabOffset_ = 0.0f;
  RectTransform* handle = handleRect.get();
  if (handle && handle->ContainsScreenPoint(e.position)) {
    float along, length, start, centre, unused1, unused2;
    // Pointer and handle centre are both measured by Track, so the offset is in track units and
    // drags can subtract it directly.
    const UILayout h = handle->layout();
    if (Track(e.position, along, length, start) && Track(h.toScreen.Apply(h.rect.center()), centre, unused1, unused2))
      grabOffset_ = along - centre;
    return;
  }
  MoveHandleCentreTo(e.position);
}

void Scrollbar::OnDrag(const PointerEventData& e) {
  if (IsInteractable()) MoveHandleCentreTo(e.position);
}

}  // namespace platform
