/*
 * Draws a label by measuring it at its on-screen size and sharing out the space left in the rect's
 * screen bounds according to the alignment.
 */
#include "platform/ui/Text.h"

#include "platform/ui/UIDrawList.h"

namespace platform {

void Text::Draw(UIDrawList& list, const UIDrawContext& ctx) const {
  if (text.empty()) return;
  const Color c = DrawColor(ctx.alpha);
  if (c.a <= 0.0f) return;
  const UIRect box = ctx.layout.ScreenBounds();
  const float size = fontSize * ctx.layout.toScreen.scale();
  const float wrapWidth = wrap ? box.width() : 0.0f;
  const Vec2 extent = list.MeasureText(text, size, wrapWidth);
  // Relies on TextAnchor's row-by-row order: MiddleRight is 5, so 5 % 3 = 2 gives fx 1 and 5 / 3 =
  // 1 gives fy 0.5.
  const int a = static_cast<int>(alignment);
  const float fx = (a % 3) * 0.5f;  // 0 left, 0.5 centre, 1 right
  const float fy = (a / 3) * 0.5f;  // 0 upper, 0.5 middle, 1 lower
  const Vec2 topLeft(box.min.x + (box.width() - extent.x) * fx, box.max.y - (box.height() - extent.y) * fy);
  list.Text(topLeft, size, c, text, wrapWidth);
}

}  // namespace platform
