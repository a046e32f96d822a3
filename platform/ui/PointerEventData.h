#pragma once

#include "platform/core/Math.h"

namespace platform {

class GameObject;

/// What a pointer (the mouse as id -1, each finger by its id) was doing when a pointer hook is
/// called. Positions are screen pixels, origin bottom-left, y up. The object pointers are valid for
/// the duration of the call.
struct PointerEventData {
  enum class InputButton { Left, Right, Middle };

  int pointerId = -1;
  Vec2 position{0};
  /// Movement since the previous frame.
  Vec2 delta{0};
  /// Where the current press started.
  Vec2 pressPosition{0};
  /// Object that received the press (or would take the click); nullptr when none.
  GameObject* pointerPress = nullptr;
  /// Topmost object hit where the press started.
  GameObject* rawPointerPress = nullptr;
  /// Object the pointer is over (the last one entered).
  GameObject* pointerEnter = nullptr;
  /// Object taking the drag, from the press on.
  GameObject* pointerDrag = nullptr;
  /// Topmost UI object under the pointer this frame.
  GameObject* pointerCurrentRaycast = nullptr;
  bool dragging = false;
  /// Still a click if released now (not dragged away into someone else's drag).
  bool eligibleForClick = false;
  /// 1 for a single click, 2 for a double, ... (presses on one object within 0.3 s).
  int clickCount = 0;
  /// Unscaled time of the last press, seconds.
  float clickTime = 0.0f;
  InputButton button = InputButton::Left;

  /// Handlers mark an event they consumed; the only fields a handler may write.
  mutable bool used = false;
  /// A pointer-down handler may clear this to start dragging at once (sliders do).
  mutable bool useDragThreshold = true;
  void Use() const { used = true; }
  bool IsPointerMoving() const { return delta.x != 0.0f || delta.y != 0.0f; }
};

}  // namespace platform
