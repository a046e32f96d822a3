#pragma once

#include "platform/core/Event.h"
#include "platform/scene/Object.h"
#include "platform/ui/Selectable.h"

namespace platform {

class RectTransform;

/// A value between minValue and maxValue set by pressing or dragging along the slider. The fill
/// rect's anchors and the handle's anchors follow the value. Pointer positions are measured across
/// the handle's parent rect (the slide area), else the fill's parent, else the slider's own rect.
class Slider final : public Selectable {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  Direction direction = Direction::LeftToRight;
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  /// Raised with the new value after it changes.
  Event<float> onValueChanged;

  /// Current value, within the range.
  float value() const { return value_; }
  /// Clamps (and rounds with wholeNumbers); raises onValueChanged when the value changes.
  void SetValue(float value) { Set(value, true); }
  /// Same without raising onValueChanged (code keeping a slider in step with a value).
  void SetValueWithoutNotify(float value) { Set(value, false); }
  /// 0..1 across the range.
  float normalizedValue() const;
  /// Sets the value at that fraction of the range.
  void SetNormalizedValue(float t) { SetValue(BlendUnclamped(minValue, maxValue, t)); }

  // The press sets the value at the pointer (or takes hold of the handle); drags follow it.
  void OnEnable() override;
  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;

 private:
  void Set(float value, bool notify);
  void UpdateVisuals();
  bool PointerToNormalized(Vec2 screen, float& out) const;
  RectTransform* SlideArea() const;
  bool Vertical() const { return direction == Direction::BottomToTop || direction == Direction::TopToBottom; }
  bool Reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }

  float value_ = 0.0f;
  float grabOffset_ = 0.0f;  // press on the handle: keep the finger where it took hold
};

}  // namespace platform
