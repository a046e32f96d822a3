#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/ui/UIGeometry.h"

namespace platform {

class UIDrawList;

/// What a graphic needs to draw itself this frame.
struct UIDrawContext {
  UILayout layout;
  float alpha = 1.0f;  // product of the canvas groups above
};

/// Base of everything the UI draws and hit-tests (Image, Text). Needs a RectTransform on its object
/// (one is added when missing).
class Graphic : public Component {
 public:
  Color color = Color::White();
  /// False: pointers pass through this graphic.
  bool raycastTarget = true;

  /// Adds a RectTransform when the object has none.
  void Awake() override;

  /// Multiplier set by widgets (a button's press tint); drawn colour = color x tint x group alpha.
  const Color& tint() const { return tint_; }
  void SetTint(const Color& tint) { tint_ = tint; }
  /// color x tint with the group alpha applied.
  Color DrawColor(float groupAlpha) const;

  /// Emits this graphic's shapes.
  virtual void Draw(UIDrawList& list, const UIDrawContext& context) const = 0;
  /// Whether a screen point hits this graphic; the rect by default.
  virtual bool Raycast(Vec2 screen, const UILayout& layout) const { return layout.ContainsScreenPoint(screen); }

 private:
  Color tint_ = Color::White();
};

}  // namespace platform
