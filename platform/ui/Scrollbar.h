#pragma once

#include "platform/core/Event.h"
#include "platform/scene/Object.h"
#include "platform/ui/Selectable.h"

namespace platform {

class RectTransform;

/// A handle sliding along a track: value 0..1 is the handle's place, size 0..1 its length as a
/// share of the track. Dragging the handle moves it with the finger; pressing the track jumps the
/// handle's centre there. The track is the handle's parent rect.
class Scrollbar final : public Selectable {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  /// The handle; its parent rect is the track.
  Ref<RectTransform> handleRect;
  Direction direction = Direction::LeftToRight;
  /// Values the scrollbar snaps to, evenly spaced over 0..1; 0 or 1 for no snapping.
  int numberOfSteps = 0;
  /// Raised with the new value after it changes.
  Event<float> onValueChanged;

  /// Handle place, 0..1.
  float value() const { return value_; }
  /// Clamps to 0..1 and snaps to the steps; raises onValueChanged when it changes.
  void SetValue(float v) { Set(v, true); }
  /// Same without raising onValueChanged.
  void SetValueWithoutNotify(float v) { Set(v, false); }
  /// Handle length as a share of the track, 0..1.
  float size() const { return size_; }
  void SetSize(float s);

  // The press jumps the handle's centre to the pointer (or takes hold of it); drags follow it.
  void OnEnable() override;
  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;

 private:
  void Set(float v, bool notify);
  void UpdateVisuals();
  bool Track(Vec2 screen, float& along, float& length, float& start) const;
  void MoveHandleCentreTo(Vec2 screen);
  bool Vertical() const { return direction == Direction::BottomToTop || direction == Direction::TopToBottom; }
  bool Reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }

  float value_ = 0.0f;
  float size_ = 0.2f;
  float grabOffset_ = 0.0f;
};

}  // namespace platform
