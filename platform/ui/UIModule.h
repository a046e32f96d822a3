#pragma once

#include <memory>
#include <vector>

#include "platform/scene/Object.h"
#include "platform/scene/World.h"
#include "platform/ui/UIGeometry.h"

struct ImDrawList;

namespace platform {

class Canvas;
class Graphic;
class UIDrawList;

/// The UI's frame-level service: keeps the enabled root canvases, lays them out into a flat list
/// of drawn nodes (back to front), hit-tests that list and draws it.
///
/// Layout runs on demand: the event system rebuilds before it dispatches pointers (so a press hits
/// what was on screen), Draw rebuilds before drawing (so this frame's changes show).
///
/// When the world has a RenderModule, the first BeginFrame after it appears connects the two: the
/// canvases draw through its overlay hook (after the 3-D scene, under the developer overlay). The
/// render module takes its own events (window close, quit, F1) from the input module.
class UIModule final : public WorldModule {
 public:
  explicit UIModule(World& world);
  ~UIModule() override;

  /// Connects to the render module once one exists.
  void BeginFrame() override;
  /// True while the developer overlay (ImGui) wants the mouse; the event system leaves it alone then.
  bool overlayWantsMouse() const;

  /// The most recently created module still alive.
  static UIModule* Current();

  /// One laid-out object, in drawing order.
  struct Node {
    GameObject* object = nullptr;
    Graphic* graphic = nullptr;  // first enabled graphic on the object, if any
    UILayout layout;
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool clipped = false;
    UIRect clip;  // screen rect drawing and hits are cut to, when clipped
  };
  /// What a screen point hits.
  struct Hit {
    GameObject* object = nullptr;
    bool interactable = false;
  };

  /// Canvases add and remove themselves as they are enabled and disabled.
  void RegisterCanvas(Canvas& canvas);
  void UnregisterCanvas(Canvas& canvas);

  /// Lays out every enabled root canvas, in sortingOrder, into nodes().
  void Rebuild();
  /// The last Rebuild's nodes, back to front.
  const std::vector<Node>& nodes() const { return nodes_; }
  /// Topmost raycast target under the point, from the last Rebuild.
  Hit Raycast(Vec2 screen) const;
  /// Rebuilds, then draws every canvas back to front.
  void Draw(UIDrawList& list);
  /// Draws into an ImGui draw list (the renderer's overlay) with the ImGui font; the list's
  /// coordinates are y down, so `screenHeight` flips them.
  void DrawToImGui(ImDrawList* list, float screenHeight);

 private:
  void Visit(GameObject& go, const UILayout& parent, bool root, float alpha, bool interactable, bool blocks,
             bool clipped, const UIRect& clip);
  void SortCanvases();
  void ConnectRenderer();

  World& world_;
  /// Cleared when this module goes; the drawer left with the renderer checks it first.
  std::shared_ptr<UIModule*> self_;
  bool connected_ = false;

  std::vector<Ref<Canvas>> canvases_;
  std::vector<Node> nodes_;
};

}  // namespace platform
