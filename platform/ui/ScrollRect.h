#pragma once

#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/ui/UIGeometry.h"

namespace platform {

class RectTransform;
class Scrollbar;

/// Scrolls a content rect inside a viewport by dragging (the viewport should carry a RectMask2D and
/// a raycast target; the content is a direct child of the viewport). With Clamped movement the
/// content never leaves a gap inside the viewport. Scrollbars, when given, follow and drive it.
class ScrollRect final : public Component {
 public:
  enum class MovementType { Unrestricted, Clamped };

  Ref<RectTransform> content;
  /// The visible window; this object's own rect when not set.
  Ref<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Clamped;
  Ref<Scrollbar> horizontalScrollbar;
  Ref<Scrollbar> verticalScrollbar;
  /// Raised with normalizedPosition whenever the content moves.
  Event<Vec2> onValueChanged;

  /// 0..1 per axis: (0, 0) shows the content's bottom-left, (1, 1) its top-right.
  Vec2 normalizedPosition() const;
  void SetNormalizedPosition(Vec2 position);

  // Scrollbar listeners come and go with the component; LateUpdate clamps and raises onValueChanged.
  void Start() override;
  void OnDestroy() override;
  void LateUpdate() override;
  void OnDrag(const PointerEventData& e) override;

 private:
  bool Bounds(UIRect& view, UIRect& contentBounds) const;
  void Clamp();
  void SyncScrollbars();

  Vec2 lastPosition_{-1.0f};
  uint64_t hScrollListener_ = 0;
  uint64_t vScrollListener_ = 0;
};

}  // namespace platform
