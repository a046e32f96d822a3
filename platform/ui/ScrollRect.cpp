/*
 * Scrolls by changing the content's anchoredPosition and measures the scroll position back from
 * the two rects whenever it is needed. Drags and scrollbars move the content; LateUpdate then
 * clamps it, compares the position with the last one reported and, on a difference, updates the
 * scrollbars and raises onValueChanged.
 */
#include "platform/ui/ScrollRect.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"

namespace platform {

bool ScrollRect::Bounds(UIRect& view, UIRect& contentBounds) const {
  const RectTransform* c = content.get();
  const RectTransform* v = viewport ? viewport.get() : GetComponent<RectTransform>();
  if (!c || !v) return false;
  // Both in the viewport's local units; the content's corners mapped through the screen.
  const UILayout vl = v->layout();
  const UILayout cl = c->layout();
  Vec2 corners[4];
  cl.Corners(corners);
  Vec2 lo(0), hi(0);
  for (int i = 0; i < 4; ++i) {
    Vec2 p;
    // A collapsed viewport cannot be inverted; callers then leave the content where it is.
    if (!vl.toScreen.Invert(corners[i], p)) return false;
    lo = i == 0 ? p : glm::min(lo, p);
    hi = i == 0 ? p : glm::max(hi, p);
  }
  view = vl.rect;
  contentBounds = {lo, hi};
  return true;
}

Vec2 ScrollRect::normalizedPosition() const {
  UIRect view, c;
  if (!Bounds(view, c)) return Vec2(0);
  Vec2 out(0);
  for (int axis = 0; axis < 2; ++axis) {
    const float spare = c.size()[axis] - view.size()[axis];
    // With the view at 0 to 100 and the content at -150 to 150, spare is 200 and the position (0 +
    // 150) / 200 = 0.75. Content that fits the view reports 0.
    out[axis] = spare > 0.0f ? Clamp01((view.min[axis] - c.min[axis]) / spare) : 0.0f;
  }
  return out;
}

void ScrollRect::SetNormalizedPosition(Vec2 position) {
  UIRect view, c;
  RectTransform* rt = content.get();
  if (!rt || !Bounds(view, c)) return;
  for (int axis = 0; axis < 2; ++axis) {
    const float spare = c.size()[axis] - view.size()[axis];
    if (spare <= 0.0f) continue;
    // The inverse of normalizedPosition: 0.75 with spare 200 and a view starting at 0 wants the
    // content's min at -150. The difference can be added to anchoredPosition directly because a
    // direct child of the viewport shares its units.
    const float wantedMin = view.min[axis] - Clamp01(position[axis]) * spare;
    rt->anchoredPosition[axis] += wantedMin - c.min[axis];
  }
  SyncScrollbars();
}

void ScrollRect::Clamp() {
  UIRect view, c;
  RectTransform* rt = content.get();
  if (movementType != MovementType::Clamped || !rt || !Bounds(view, c)) return;
  // Content larger than the view is moved only to close a gap: at 20 to 320 in a view of 0 to 100
  // it shifts by -20.
  for (int axis = 0; axis < 2; ++axis) {
    float shift = 0.0f;
    if (c.size()[axis] <= view.size()[axis])
      shift = view.max[axis] - c.max[axis];  // smaller than the window: pinned to its top/right
    else if (c.min[axis] > view.min[axis])
      shift = view.min[axis] - c.min[axis];
    else if (c.max[axis] < view.max[axis])
      shift = view.max[axis] - c.max[axis];
    rt->anchoredPosition[axis] += shift;
  }
}

void ScrollRect::SyncScrollbars() {
  const Vec2 n = normalizedPosition();
  UIRect view, c;
  const bool known = Bounds(view, c);
  const auto sync = [&](Scrollbar* bar, int axis) {
    if (!bar) return;
    bar->SetValueWithoutNotify(n[axis]);
    // The handle shows the visible share: a view of 100 over content of 300 gives about 0.33, and
    // content that fits gives 1.
    if (known && c.size()[axis] > 0.0f) bar->SetSize(Clamp01(view.size()[axis] / c.size()[axis]));
  };
  sync(horizontalScrollbar.get(), 0);
  sync(verticalScrollbar.get(), 1);
}

void ScrollRect::Start() {
  // Through a Ref: a copy of the scrollbar (a cloned tree) keeps the handler but must not reach us
  // once we are gone.
  const Ref<ScrollRect> self(this);
  if (Scrollbar* h = horizontalScrollbar.get())
    hScrollListener_ = h->onValueChanged.Add([self](float x) {
      if (ScrollRect* s = self.get()) s->SetNormalizedPosition({x, s->normalizedPosition().y});
    });
  if (Scrollbar* v = verticalScrollbar.get())
    vScrollListener_ = v->onValueChanged.Add([self](float y) {
      if (ScrollRect* s = self.get()) s->SetNormalizedPosition({s->normalizedPosition().x, y});
    });
}

void ScrollRect::OnDestroy() {
  // The scrollbar may already be gone at this point, hence the lookup through the Ref.
  if (Scrollbar* h = horizontalScrollbar.get()) h->onValueChanged.Remove(hScrollListener_);
  if (Scrollbar* v = verticalScrollbar.get()) v->onValueChanged.Remove(vScrollListener_);
}

void ScrollRect::LateUpdate() {
  // Clamping comes first so listeners are not told of an overshoot.
  Clamp();
  const Vec2 n = normalizedPosition();
  // lastPosition_ starts at -1, outside the 0 to 1 range, so the first LateUpdate raises the event
  // even if nothing moved.
  if (n != lastPosition_) {
    lastPosition_ = n;
    SyncScrollbars();
    onValueChanged(n);
  }
}

void ScrollRect::OnDrag(const PointerEventData& e) {
  RectTransform* rt = content.get();
  if (!rt) return;
  // Screen pixels to the content's parent units.
  const float scale =
      RectTransform::LayoutOf(rt->transform().parent() ? rt->transform().parent()->gameObject() : rt->gameObject())
          .toScreen.scale();
  if (scale <= 0.0f) return;
  // At scale 2, a 30 pixel drag moves the content 15 units, which keeps it under the pointer.
  Vec2 d = e.delta / scale;
  if (!horizontal) d.x = 0.0f;
  if (!vertical) d.y = 0.0f;
  rt->anchoredPosition += d;
  Clamp();
}

}  // namespace platform
