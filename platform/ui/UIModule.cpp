/*
 * Turns the object trees under the registered canvases into a flat list of nodes, then reads that
 * list forwards to draw and backwards to hit-test. Rebuild sorts the canvases and starts a
 * recursive Visit at each active root canvas, which carries layout, group alpha, input flags and
 * clip rect down to the children. Draw rebuilds the list itself, while Raycast reads what the last
 * Rebuild left. Drawing starts from a callback handed to the render module, which reaches this
 * object through a shared cell instead of a plain pointer.
 */
#include "platform/ui/UIModule.h"

#include <algorithm>

#include "platform/input/InputModule.h"
#include "platform/render/RenderModule.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ImGuiDrawList.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIDrawList.h"

namespace platform {
namespace {

// Oldest first, newest at the back. With modules A and B alive, Current returns B, and A again
// once B is destroyed.
std::vector<UIModule*>& LiveModules() {
  static std::vector<UIModule*> live;
  return live;
}

}  // namespace

UIModule::UIModule(World& world) : world_(world), self_(std::make_shared<UIModule*>(this)) {
  world.Module<InputModule>();  // screen size and pointers come from it; its BeginFrame runs first
  LiveModules().push_back(this);
  canvases_.reserve(8);
  nodes_.reserve(256);
}

UIModule::~UIModule() {
  // The renderer may already be gone (modules die in creation order), so nothing is removed from
  // it; the drawer left there sees the cleared slot and does nothing.
  *self_ = nullptr;
  std::erase(LiveModules(), this);
}

void UIModule::BeginFrame() {
  if (!connected_) ConnectRenderer();
}

void UIModule::ConnectRenderer() {
  RenderModule* render = world_.GetModule<RenderModule>();
  if (!render) return;
  connected_ = true;
  // The callback may outlive this module, so it captures a weak reference to the cell, not `this`.
  // lock() fails once the cell is freed.
  const std::weak_ptr<UIModule*> self = self_;
  render->AddOverlayDrawer([self](ImDrawList* list) {
    const auto alive = self.lock();
    if (!alive || !*alive) return;
    UIModule& ui = **alive;
    ui.DrawToImGui(list, Canvas::CurrentScreenSize().y);
  });
}

// False until ConnectRenderer has succeeded. The render module is looked up on each call, so no
// pointer to it is kept here.
bool UIModule::overlayWantsMouse() const {
  const RenderModule* render = connected_ ? world_.GetModule<RenderModule>() : nullptr;
  return render && render->uiWantsMouse();
}

UIModule* UIModule::Current() { return LiveModules().empty() ? nullptr : LiveModules().back(); }

// A canvas is listed at most once; a second entry would lay out and draw its whole tree twice.
void UIModule::RegisterCanvas(Canvas& canvas) {
  for (const auto& c : canvases_)
    if (c.get() == &canvas) return;
  canvases_.emplace_back(&canvas);
}

void UIModule::UnregisterCanvas(Canvas& canvas) {
  std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return c.get() == &canvas || !c; });
}

void UIModule::SortCanvases() {
  // Insertion sort: stable (ties keep enabling order), and it does not allocate.
  for (size_t i = 1; i < canvases_.size(); ++i)
    for (size_t j = i; j > 0; --j) {
      Canvas* a = canvases_[j - 1].get();
      Canvas* b = canvases_[j].get();
      // Orders 2, 0, 1 become 0, 2, 1 and then 0, 1, 2. The <= is what keeps equal orders from
      // swapping.
      if (!a || !b || a->sortingOrder <= b->sortingOrder) break;
      std::swap(canvases_[j - 1], canvases_[j]);
    }
}

void UIModule::Rebuild() {
  nodes_.clear();
  SortCanvases();
  for (const auto& ref : canvases_) {
    Canvas* c = ref.get();
    if (!c || !c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
    // The walk starts fully opaque, interactive and unclipped. Visit ignores Canvas components, so
    // a nested canvas skipped above is still reached as part of the tree it sits in.
    Visit(c->gameObject(), c->RootLayout(), true, 1.0f, true, true, false, UIRect{});
  }
}

// Adds the object before its children, so later nodes lie on top. Alpha and the flags are passed
// by value: a group changes its own object and descendants, not its siblings. An inactive object
// ends its whole branch.
void UIModule::Visit(GameObject& go, const UILayout& parent, bool root, float alpha, bool interactable, bool blocks,
                     bool clipped, const UIRect& clip) {
  if (!go.activeInHierarchy()) return;
  Node n;
  n.object = &go;
  n.layout = parent;  // a root canvas's rect is the screen; an object without a rect passes it on
  bool masks = false;
  // One pass over the object's components picks out everything the UI cares about.
  for (const auto& comp : go.components()) {
    Component* c = comp.get();
    if (auto* rt = dynamic_cast<RectTransform*>(c)) {
      if (!root) n.layout = rt->LayoutIn(parent);
    } else if (auto* g = dynamic_cast<Graphic*>(c)) {
      if (!n.graphic && g->enabled()) n.graphic = g;
    } else if (auto* group = dynamic_cast<CanvasGroup*>(c)) {
      if (!group->enabled()) continue;
      // Under a parent alpha of 0.5, a group with 0.4 gives 0.2, or 0.4 when it ignores its
      // parents.
      if (group->ignoreParentGroups) {
        alpha = group->alpha;
        interactable = group->interactable;
        blocks = group->blocksRaycasts;
      } else {
        alpha *= group->alpha;
        interactable = interactable && group->interactable;
        blocks = blocks && group->blocksRaycasts;
      }
    } else if (auto* mask = dynamic_cast<RectMask2D*>(c)) {
      masks = masks || mask->enabled();
    }
  }
  n.alpha = alpha;
  n.interactable = interactable;
  n.blocksRaycasts = blocks;
  n.clipped = clipped;
  n.clip = clip;
  nodes_.push_back(n);

  // A mask cuts its descendants, not its own graphic, which keeps the clip from above. Nested
  // masks intersect: x 0 to 100 and x 60 to 200 leave 60 to 100.
  UIRect childClip = clip;
  bool childClipped = clipped;
  if (masks) {
    const UIRect own = n.layout.ScreenBounds();
    childClip = clipped ? clip.Intersect(own) : own;
    childClipped = true;
  }
  const UILayout layout = n.layout;  // nodes_ may reallocate below
  for (Transform* child : go.transform().children())
    Visit(child->gameObject(), layout, false, alpha, interactable, blocks, childClipped, childClip);
}

// Walks from the top down and stops at the first hit. A non-interactable target still ends the
// search and is reported as such, while one whose group does not block raycasts lets the point
// through. Alpha is not tested, so a graphic that Draw skips as transparent can still be hit.
UIModule::Hit UIModule::Raycast(Vec2 screen) const {
  for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
    const Node& n = *it;
    if (!n.graphic || !n.graphic->raycastTarget || !n.blocksRaycasts) continue;
    // It may have been disabled since the last Rebuild.
    if (!n.graphic->isActiveAndEnabled()) continue;
    if (n.clipped && !n.clip.Contains(screen)) continue;
    if (!n.graphic->Raycast(screen, n.layout)) continue;
    return {n.object, n.interactable};
  }
  return {};
}

void UIModule::Draw(UIDrawList& list) {
  Rebuild();
  for (const Node& n : nodes_) {
    if (!n.graphic || !n.graphic->isActiveAndEnabled() || n.alpha <= 0.0f) continue;
    // Each node pushes and pops its own clip, which already combines the masks above it.
    if (n.clipped) list.PushClipRect(n.clip.min, n.clip.max);
    n.graphic->Draw(list, UIDrawContext{n.layout, n.alpha});
    if (n.clipped) list.PopClipRect();
  }
}

void UIModule::DrawToImGui(ImDrawList* list, float screenHeight) {
  if (!list) return;
  ImGuiDrawList target(list, screenHeight);
  Draw(target);
}

}  // namespace platform
