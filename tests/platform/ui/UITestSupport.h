/*
 * Shared fixtures for the UI tests: a small world with the input, event and UI modules, and
 * components that note the pointer hooks they receive. A test builds rects under a canvas, injects
 * input through the world's input module, calls Frame to have it processed and then reads the
 * probes.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/input/InputModule.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIModule.h"

namespace platform::testing {

/// Every pointer hook it receives, in order.
class PointerProbe : public Component {
 public:
  struct Call {
    std::string what;
    int pointerId;
    Vec2 position;
    Vec2 delta;
    int clickCount;
  };
  std::vector<Call> calls;

  int Count(const std::string& what) const {
    int n = 0;
    // The comparison counts as 0 or 1.
    for (const auto& c : calls) n += c.what == what;
    return n;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const auto& c : calls) out.push_back(c.what);
    return out;
  }

  void OnPointerDown(const PointerEventData& e) override { Record("down", e); }
  void OnPointerUp(const PointerEventData& e) override { Record("up", e); }
  void OnPointerClick(const PointerEventData& e) override { Record("click", e); }
  void OnBeginDrag(const PointerEventData& e) override { Record("begindrag", e); }
  void OnDrag(const PointerEventData& e) override { Record("drag", e); }
  void OnEndDrag(const PointerEventData& e) override { Record("enddrag", e); }

 private:
  // Copies the fields out of the event, so a record stays valid after the hook returns.
  void Record(const char* what, const PointerEventData& e) {
    calls.push_back({what, e.pointerId, e.position, e.delta, e.clickCount});
  }
};

/// Only presses and releases: a widget that does not take drags.
class PressProbe : public Component {
 public:
  int downs = 0, ups = 0, clicks = 0;
  void OnPointerDown(const PointerEventData&) override { ++downs; }
  void OnPointerUp(const PointerEventData&) override { ++ups; }
  void OnPointerClick(const PointerEventData&) override { ++clicks; }
};

/// An 800x600 screen with input, the UI module and the event system, stepped at 60 frames a second.
struct UIWorld {
  // Must be declared before the references below, which are initialised from it in declaration
  // order.
  World world;
  InputModule& input = world.Module<InputModule>();
  EventSystem& events = world.Module<EventSystem>();
  UIModule& ui = world.Module<UIModule>();

  // There is no window to take a size from, so the screen size is set by hand.
  UIWorld() { input.SetScreenSize({800, 600}); }

  GameObject* MakeCanvas(int sortingOrder = 0, const std::string& name = "Canvas") {
    GameObject* go = world.CreateObject(name);
    go->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    return go;
  }

  /// A rect with an Image, placed by its bottom-left corner in the parent's units.
  GameObject* MakeRect(const std::string& name, GameObject* parent, Vec2 bottomLeft, Vec2 size) {
    return MakeRectIn(world, name, parent, bottomLeft, size);
  }
  static GameObject* MakeRectIn(World& world, const std::string& name, GameObject* parent, Vec2 bottomLeft, Vec2 size) {
    GameObject* go = world.CreateObject(name, &parent->transform());
    auto* rt = go->AddComponent<RectTransform>();
    // With both anchors and the pivot at the bottom left, anchoredPosition is the corner itself
    // and sizeDelta the full size. A child at {10, 10} of a parent at {600, 50} starts at (610,
    // 60).
    rt->SetAnchors({0, 0}, {0, 0});
    rt->pivot = {0, 0};
    rt->anchoredPosition = bottomLeft;
    rt->sizeDelta = size;
    // The Image is what pointers can hit.
    go->AddComponent<Image>();
    return go;
  }

  void Frame(int n = 1) { world.RunFrames(n, 1.0f / 60.0f); }
};

}  // namespace platform::testing
