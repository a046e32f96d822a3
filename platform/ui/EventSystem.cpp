/*
 * Keeps a slot of state per pointer and drives it from sampled input to component callbacks.
 * BeginFrame rebuilds the UI, then Process hit-tests each reported pointer and runs EnterExit,
 * Press, Drag and Release in that order. FindHandler picks the object that receives a press, drag
 * or click, and Execute delivers the event to its components. Objects are held in Refs across
 * frames because handlers can destroy them, and the raw pointers in the event data are refilled
 * before each callback.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/input/InputModule.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIModule.h"

namespace platform {
namespace {

constexpr int kMousePointer = -1;

std::vector<EventSystem*>& LiveSystems() {
  static std::vector<EventSystem*> live;
  return live;
}

}  // namespace

EventSystem::EventSystem(World& world) : input_(world.Module<InputModule>()), ui_(world.Module<UIModule>()) {
  LiveSystems().push_back(this);
  pointers_.reserve(12);
}

// Erases from wherever it stands in the list, so current() falls back to the newest system left.
EventSystem::~EventSystem() { std::erase(LiveSystems(), this); }

EventSystem* EventSystem::current() { return LiveSystems().empty() ? nullptr : LiveSystems().back(); }

// Finds the pointer's slot, else recycles a free one, else adds one. Adding can move the slots, so
// a reference from an earlier call must not be kept across this one.
EventSystem::Pointer& EventSystem::PointerFor(int id) {
  for (auto& p : pointers_)
    if (p.inUse && p.id == id) return p;
  for (auto& p : pointers_)
    if (!p.inUse) {
      std::vector<Ref<GameObject>> hovered = std::move(p.hovered);  // keeps its capacity
      hovered.clear();
      p = Pointer{};
      p.hovered = std::move(hovered);
      p.id = id;
      p.inUse = true;
      return p;
    }
  Pointer fresh;
  fresh.id = id;
  fresh.inUse = true;
  fresh.hovered.reserve(16);
  pointers_.push_back(std::move(fresh));
  return pointers_.back();
}

const EventSystem::Pointer* EventSystem::FindPointer(int id) const {
  for (const auto& p : pointers_)
    if (p.inUse && p.id == id) return &p;
  return nullptr;
}

bool EventSystem::IsPointerOverUI(int pointerId) const {
  const Pointer* p = FindPointer(pointerId);
  return p && p->hit;
}

GameObject* EventSystem::pressedObject(int pointerId) const {
  const Pointer* p = FindPointer(pointerId);
  return p ? p->press.get() : nullptr;
}

void EventSystem::BeginFrame() {
  ui_.Rebuild();
  for (auto& p : pointers_) p.seen = false;

  if (input_.mousePresent() && !ui_.overlayWantsMouse()) {
    Pointer& m = PointerFor(kMousePointer);
    m.seen = true;
    Process(m, input_.mousePosition(), input_.GetMouseButtonDown(0), input_.GetMouseButtonUp(0), false, false);
  }
  for (int i = 0; i < input_.touchCount(); ++i) {
    const Touch& t = input_.GetTouch(i);
    Pointer& p = PointerFor(t.fingerId);
    p.seen = true;
    const bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    Process(p, t.position, t.phase == TouchPhase::Began, ended, true, t.phase == TouchPhase::Canceled);
  }
  // A finger that vanished without ending (input reset) lets go without a click.
  for (auto& p : pointers_) {
    // The mouse keeps its slot; a finger's slot is freed on the first frame the finger is not
    // reported, after pending up, drag-end and exit events have gone out.
    if (!p.inUse || p.seen || p.id == kMousePointer) continue;
    if (p.down) Release(p, nullptr, true);
    EnterExit(p, nullptr);
    p.inUse = false;
  }
}

void EventSystem::Process(Pointer& p, Vec2 position, bool pressed, bool released, bool touch, bool canceled) {
  const UIModule::Hit hit = ui_.Raycast(position);
  // The first sample has no earlier position to compare with, so its delta is zero.
  p.data.delta = p.placed ? position - p.data.position : Vec2(0);
  p.data.position = position;
  p.placed = true;
  p.data.pointerId = p.id;
  p.data.used = false;
  // The hit is recorded even when it is not interactable, so IsPointerOverUI stays true while
  // target is null and no widget gets the event.
  p.hit = hit.object;
  GameObject* target = hit.interactable ? hit.object : nullptr;

  if (!touch || pressed || p.down) EnterExit(p, target);
  if (pressed) Press(p, target);
  if (p.down) Drag(p);
  // Coming after Press, this lets a press and release sampled in the same frame still make a
  // click.
  if (released) {
    if (p.down) Release(p, target, canceled);
    // A lifted finger hovers over nothing, so everything it entered is exited.
    if (touch) EnterExit(p, nullptr);
  }
}

void EventSystem::Fill(Pointer& p) {
  p.data.pointerPress = p.press.get();
  p.data.rawPointerPress = p.rawPress.get();
  p.data.pointerDrag = p.drag.get();
  p.data.pointerEnter = p.hovered.empty() ? nullptr : p.hovered.front().get();
  p.data.pointerCurrentRaycast = p.hit.get();
}

void EventSystem::Execute(GameObject* go, Hook hook, Handler handler, Pointer& p) {
  if (!go) return;
  // The Ref is tested before each step, so the loop stops if a handler makes the object go away.
  const Ref<GameObject> keep(go);
  // Index loop, re-reading the list: a handler may add components or switch objects off.
  for (size_t i = 0; keep && i < go->components().size(); ++i) {
    Component* c = go->components()[i].get();
    if (!c->HasHook(hook) || !c->isActiveAndEnabled()) continue;
    Fill(p);
    (c->*handler)(p.data);
  }
}

// Returns the nearest object, starting at from itself, with an active component that has the hook.
// Disabled handlers are passed over and the search goes on upwards.
GameObject* EventSystem::FindHandler(GameObject* from, Hook hook) {
  for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent()) {
    GameObject& go = t->gameObject();
    for (const auto& c : go.components())
      if (c->HasHook(hook) && c->isActiveAndEnabled()) return &go;
  }
  return nullptr;
}

void EventSystem::EnterExit(Pointer& p, GameObject* target) {
  GameObject* current = p.hovered.empty() ? nullptr : p.hovered.front().get();
  // A null target with a non-empty list goes on even if the front object is gone, so that the rest
  // still exit. Example: with Icon, Button, Panel hovered and a new target Label directly under
  // Panel, Icon and Button exit, Label enters, and Panel gets neither event.
  if (current == target && (target || p.hovered.empty())) return;
  // Objects hovered before and still above the new target stay entered; the rest exit, innermost first.
  size_t keepFrom = p.hovered.size();
  if (target) {
    for (size_t i = 0; i < p.hovered.size(); ++i) {
      GameObject* h = p.hovered[i].get();
      if (h && (h == target || target->transform().IsChildOf(h->transform()))) {
        keepFrom = i;
        break;
      }
    }
  }
  for (size_t i = 0; i < keepFrom; ++i)
    if (GameObject* h = p.hovered[i].get()) Execute(h, kHookPointerExit, &Component::OnPointerExit, p);
  p.hovered.erase(p.hovered.begin(), p.hovered.begin() + static_cast<std::ptrdiff_t>(keepFrom));
  if (!target) {
    p.hovered.clear();
    return;
  }
  // Enter from the first object already hovered (exclusive) down to the target, outermost first.
  GameObject* stop = p.hovered.empty() ? nullptr : p.hovered.front().get();
  // Each insertion lands just ahead of the kept entries, which preserves the innermost-first order
  // the front() lookups rely on.
  const size_t before = p.hovered.size();
  for (Transform* t = &target->transform(); t && &t->gameObject() != stop; t = t->parent())
    p.hovered.insert(p.hovered.begin() + static_cast<std::ptrdiff_t>(p.hovered.size() - before),
                     Ref<GameObject>(&t->gameObject()));
  const size_t added = p.hovered.size() - before;
  for (size_t i = added; i-- > 0;)
    if (GameObject* h = p.hovered[i].get()) Execute(h, kHookPointerEnter, &Component::OnPointerEnter, p);
}

void EventSystem::Press(Pointer& p, GameObject* target) {
  p.down = true;
  p.data.pressPosition = p.data.position;
  // Movement that led up to the press does not count as dragging.
  p.data.delta = Vec2(0);
  p.data.eligibleForClick = true;
  p.data.dragging = false;
  p.data.useDragThreshold = true;
  p.rawPress = target;

  // Pressing anything but the selected widget (or nothing) drops the selection.
  if (selected_) {
    // Done before the press handlers run, so a selection made by one of them is not dropped here.
    const Selectable* s = target ? target->GetComponentInParent<Selectable>() : nullptr;
    if (!s || &s->gameObject() != selected_.get()) selected_ = nullptr;
  }

  GameObject* pressed = FindHandler(target, kHookPointerDown);
  p.press = pressed;
  p.drag = FindHandler(target, kHookDrag);
  const float now = static_cast<float>(Time::unscaledTime());
  GameObject* clickTarget = pressed ? pressed : FindHandler(target, kHookPointerClick);
  // The gap is measured from the previous press, not the first: with 0.3 seconds, presses at 1.0,
  // 1.2 and 1.6 count 1, 2, 1.
  if (clickTarget && clickTarget == p.lastPress.get() && now - p.data.clickTime < multiClickTime)
    ++p.data.clickCount;
  else
    p.data.clickCount = 1;
  p.data.clickTime = now;
  p.lastPress = clickTarget;

  Execute(pressed, kHookPointerDown, &Component::OnPointerDown, p);
  // An object that handles clicks but not presses still becomes the pressed one, so Release can
  // match it.
  if (!pressed) p.press = clickTarget;
}

void EventSystem::Drag(Pointer& p) {
  GameObject* drag = p.drag.get();
  if (!drag) return;
  if (!p.data.dragging) {
    const Vec2 moved = p.data.position - p.data.pressPosition;
    // Compared as squares, limit included: a threshold of 10 is met by a move of (6, 8), since 36
    // + 64 = 100.
    const bool far = moved.x * moved.x + moved.y * moved.y >= dragThreshold * dragThreshold;
    if (p.data.useDragThreshold && !far) return;
    Execute(drag, kHookBeginDrag, &Component::OnBeginDrag, p);
    p.data.dragging = true;
    // Someone else's drag takes the pointer from the pressed object, which is let go without a click.
    if (p.press && p.press.get() != drag) {
      Execute(p.press.get(), kHookPointerUp, &Component::OnPointerUp, p);
      p.data.eligibleForClick = false;
      // With press empty, the later Release sends no second OnPointerUp.
      p.press = nullptr;
      p.rawPress = nullptr;
    }
  }
  if (p.data.IsPointerMoving()) Execute(drag, kHookDrag, &Component::OnDrag, p);
}

void EventSystem::Release(Pointer& p, GameObject* target, bool canceled) {
  GameObject* pressed = p.press.get();
  Execute(pressed, kHookPointerUp, &Component::OnPointerUp, p);
  // The release point must resolve to the pressed object, not be the same hit: pressing a button's
  // label and releasing on its icon still clicks the button. A cancelled pointer gets up and
  // drag-end events but no click.
  if (!canceled && pressed && p.data.eligibleForClick && FindHandler(target, kHookPointerClick) == pressed)
    Execute(pressed, kHookPointerClick, &Component::OnPointerClick, p);
  if (p.data.dragging && p.drag) Execute(p.drag.get(), kHookEndDrag, &Component::OnEndDrag, p);
  // Reset after the callbacks, which still see the press and drag state in the event data.
  p.down = false;
  p.press = nullptr;
  p.rawPress = nullptr;
  p.drag = nullptr;
  p.data.dragging = false;
  p.data.eligibleForClick = false;
}

}  // namespace platform
