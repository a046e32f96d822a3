#pragma once

#include <string>

#include "platform/ui/Graphic.h"

namespace platform {

/// Where text sits in its rect.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

/// A label in the UI font (Dear ImGui's atlas). Drawn upright even on a rotated rect; does not take
/// pointer hits unless raycastTarget is set.
class Text final : public Graphic {
 public:
  Text() { raycastTarget = false; }

  std::string text;
  /// Line height in canvas units.
  float fontSize = 14.0f;
  TextAnchor alignment = TextAnchor::UpperLeft;
  /// Wraps lines at the rect's width (else only at newlines).
  bool wrap = false;

  /// Measures the text and places it by the alignment inside the rect's screen bounds.
  void Draw(UIDrawList& list, const UIDrawContext& context) const override;
};

}  // namespace platform
