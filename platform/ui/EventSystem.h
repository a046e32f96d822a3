#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Object.h"
#include "platform/scene/World.h"
#include "platform/ui/PointerEventData.h"

namespace platform {

class InputModule;
class UIModule;

/// Turns pointers into UI events, each pointer on its own: the mouse's left button as pointer -1
/// and every finger by its id, so two fingers hold two widgets at once (a pedal and the wheel).
///
/// Each frame, after input has been sampled, every pointer is hit-tested against what the canvases
/// showed (topmost first; raycastTarget, CanvasGroup blocksRaycasts respected), then, in this order:
/// enter/exit as the pointer moves between objects (fingers only while down), press, drag (once the
/// pointer has moved dragThreshold pixels, or at once when the press handler cleared
/// useDragThreshold), release with click. An event goes to every enabled component on the first
/// object, from the hit object up through its parents, that handles it. Objects under a CanvasGroup
/// with interactable off still catch the pointer but receive nothing.
class EventSystem final : public WorldModule {
 public:
  explicit EventSystem(World& world);
  ~EventSystem() override;

  /// The most recently created event system still alive.
  static EventSystem* current();

  /// Hit-tests every pointer and delivers this frame's events.
  void BeginFrame() override;

  /// Pixels a pressed pointer must move before a drag begins.
  float dragThreshold = 10.0f;
  /// Seconds between presses on one object that still count towards clickCount.
  float multiClickTime = 0.3f;

  /// True when that pointer is over a UI object this frame (the mouse is -1).
  bool IsPointerOverUI(int pointerId) const;
  /// The object a pointer is pressing, or nullptr.
  GameObject* pressedObject(int pointerId) const;

  /// The selected widget (a pressed Selectable; input fields type while selected).
  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  /// Selects an object (nullptr clears the selection).
  void SetSelectedGameObject(GameObject* object) { selected_ = object; }

 private:
  struct Pointer {
    int id = 0;
    bool inUse = false;
    bool seen = false;  // reported by the input this frame
    bool down = false;
    bool placed = false;  // has a position, so the next one gives a delta
    PointerEventData data;
    Ref<GameObject> hit, press, rawPress, drag, lastPress;
    std::vector<Ref<GameObject>> hovered;  // from the entered object up to its root
  };
  using Handler = void (Component::*)(const PointerEventData&);

  Pointer& PointerFor(int id);
  const Pointer* FindPointer(int id) const;
  void Process(Pointer& p, Vec2 position, bool pressed, bool released, bool touch, bool canceled);
  void EnterExit(Pointer& p, GameObject* target);
  void Press(Pointer& p, GameObject* target);
  void Drag(Pointer& p);
  void Release(Pointer& p, GameObject* target, bool canceled);
  void Fill(Pointer& p);
  void Execute(GameObject* go, Hook hook, Handler handler, Pointer& p);
  static GameObject* FindHandler(GameObject* from, Hook hook);

  InputModule& input_;
  UIModule& ui_;
  std::vector<Pointer> pointers_;
  Ref<GameObject> selected_;
};

}  // namespace platform
