/*
 * Computes a UI element's place on the screen by walking up its parents to a root canvas or the
 * top of the hierarchy, then composing one layout per level on the way back down. Layouts are
 * recomputed on each call, so they reflect the current fields and cost more with depth.
 */
#include "platform/ui/RectTransform.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"

namespace platform {

Vec2 RectTransform::AnchorReference(const UIRect& parentRect) const {
  const Vec2 aMin = parentRect.min + anchorMin * parentRect.size();
  const Vec2 aMax = parentRect.min + anchorMax * parentRect.size();
  return aMin + (aMax - aMin) * pivot;
}

UILayout RectTransform::LayoutIn(const UILayout& parent) const {
  // In a parent 400 wide, anchors 0 to 1 with sizeDelta -20 give 400 - 20 = 380.
  const Vec2 span = (anchorMax - anchorMin) * parent.rect.size();
  const Vec2 size = span + sizeDelta;
  const Vec2 pivotInParent = AnchorReference(parent.rect) + anchoredPosition;

  // Rotation and scale from the Transform, flattened onto the screen plane.
  const Transform& t = transform();
  // Dropping z foreshortens: a 60 degree turn about y halves the width.
  const Vec3 x = Rotate(t.localRotation(), kRight) * t.localScale().x;
  const Vec3 y = Rotate(t.localRotation(), kUp) * t.localScale().y;
  const UIAffine local{{x.x, x.y}, {y.x, y.y}, pivotInParent};

  UILayout out;
  out.toScreen = parent.toScreen * local;
  // The local origin is the pivot: size 100 with pivot 0.25 spans -25 to 75.
  out.rect = {-pivot * size, (Vec2(1.0f) - pivot) * size};
  return out;
}

UILayout RectTransform::LayoutOf(const GameObject& go) {
  if (const Canvas* c = go.GetComponent<Canvas>(); c && c->isRootCanvas()) return c->RootLayout();
  const Transform* parent = go.transform().parent();
  const UILayout parentLayout = parent ? LayoutOf(parent->gameObject()) : Canvas::ScreenLayout(1.0f);
  if (const RectTransform* rt = go.GetComponent<RectTransform>()) return rt->LayoutIn(parentLayout);
  return parentLayout;
}

UILayout RectTransform::ParentLayout() const {
  const Transform* parent = transform().parent();
  return parent ? LayoutOf(parent->gameObject()) : Canvas::ScreenLayout(1.0f);
}

UILayout RectTransform::layout() const { return LayoutOf(gameObject()); }

Vec2 RectTransform::position() const { return layout().toScreen.origin; }

void RectTransform::SetPosition(Vec2 screenPosition) {
  const UILayout parent = ParentLayout();
  Vec2 local;
  // A collapsed parent has no inverse, so the element stays put.
  if (!parent.toScreen.Invert(screenPosition, local)) return;
  anchoredPosition = local - AnchorReference(parent.rect);
}

Canvas* RectTransform::canvas() const {
  for (const Transform* t = &transform(); t; t = t->parent())
    if (Canvas* c = t->gameObject().GetComponent<Canvas>(); c && c->isRootCanvas()) return c;
  return nullptr;
}

}  // namespace platform
