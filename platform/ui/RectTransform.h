#pragma once

#include "platform/scene/Component.h"
#include "platform/ui/UIGeometry.h"

namespace platform {

class Canvas;
class GameObject;

/// Placement of a UI element inside its parent's rect, in canvas units (screen pixels divided by the
/// canvas scale). The element's rotation and scale come from its Transform's local rotation and scale
/// (a z rotation turns it on the screen, counter-clockwise positive).
///
/// Anchors are fractions of the parent rect; equal anchors pin the element to a point, spread anchors
/// stretch it. The pivot (a fraction of the element's own rect) lands at the anchor reference point
/// plus anchoredPosition; the size is the anchor span plus sizeDelta.
class RectTransform final : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 anchoredPosition{0.0f, 0.0f};
  Vec2 sizeDelta{100.0f, 100.0f};
  Vec2 pivot{0.5f, 0.5f};

  /// This element's layout given its parent's.
  UILayout LayoutIn(const UILayout& parent) const;
  /// Computed now from the chain up to the canvas.
  UILayout layout() const;
  /// The layout the children of `go` are placed in: a root canvas gives the screen, a rect its own
  /// layout, anything else passes its parent's through.
  static UILayout LayoutOf(const GameObject& go);

  /// Local rect relative to the pivot, canvas units.
  UIRect rect() const { return layout().rect; }
  /// Bounding box on the screen, pixels.
  UIRect screenRect() const { return layout().ScreenBounds(); }
  /// Corners on the screen: bottom-left, top-left, top-right, bottom-right.
  void GetScreenCorners(Vec2 out[4]) const { layout().Corners(out); }
  /// The pivot's screen position in pixels.
  Vec2 position() const;
  /// Moves the element so its pivot lands on a screen position (changes anchoredPosition).
  void SetPosition(Vec2 screenPosition);
  /// True when the screen point is inside the (possibly rotated) rect.
  bool ContainsScreenPoint(Vec2 screen) const { return layout().ContainsScreenPoint(screen); }
  /// Screen point in this rect's local units (origin at the pivot); false for a collapsed rect.
  bool ScreenToLocal(Vec2 screen, Vec2& local) const { return layout().toScreen.Invert(screen, local); }
  /// Width and height in canvas units.
  Vec2 size() const { return layout().rect.size(); }
  /// Sets both anchors to one point.
  void SetAnchors(Vec2 min, Vec2 max) {
    anchorMin = min;
    anchorMax = max;
  }

  /// The root canvas this element is drawn on, or nullptr when it is not under one.
  Canvas* canvas() const;

 private:
  UILayout ParentLayout() const;
  Vec2 AnchorReference(const UIRect& parentRect) const;
};

}  // namespace platform
