#pragma once

#include "platform/scene/Component.h"
#include "platform/ui/UIGeometry.h"

namespace platform {

class UIModule;

/// A screen-space overlay the UI under it is laid out in and drawn on. Root canvases (no canvas
/// above them) draw after the 3-D scene in ascending sortingOrder, ties in the order they were
/// enabled; a canvas under another canvas is laid out and drawn as part of it.
class Canvas final : public Component {
 public:
  int sortingOrder = 0;

  /// Joins and leaves the UI module's list of drawn canvases (creating the event system on first use).
  void OnEnable() override;
  void OnDisable() override;

  /// Pixels per canvas unit: the CanvasScaler's on this object, else 1.
  float scaleFactor() const;
  /// Screen size in pixels as the UI sees it.
  Vec2 screenSize() const;
  /// Size in canvas units (the screen divided by the scale).
  Vec2 size() const { return screenSize() / scaleFactor(); }
  /// True when no canvas sits above this one.
  bool isRootCanvas() const;

  /// The rect a root canvas gives its children: the whole screen, in canvas units, origin at its centre.
  UILayout RootLayout() const { return ScreenLayout(scaleFactor(), screenSize()); }
  /// Screen layout for a scale, on the current screen size.
  static UILayout ScreenLayout(float scale);
  static UILayout ScreenLayout(float scale, Vec2 screen);
  /// Screen size from the input module (1280x720 before one exists).
  static Vec2 CurrentScreenSize();
};

}  // namespace platform
