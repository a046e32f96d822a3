#pragma once

#include "platform/scene/Component.h"

namespace platform {

class GameObject;

/// Fades and gates everything under its object: alpha multiplies down the tree, interactable and
/// blocksRaycasts are and-ed down the tree, up to a group that ignores its parents.
class CanvasGroup final : public Component {
 public:
  float alpha = 1.0f;
  /// False: widgets below are still hit (they block what is behind them) but get no pointer events.
  bool interactable = true;
  /// False: pointers pass through everything below as if it were not there.
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  /// Whether the enabled groups on `go` and its ancestors let it be interacted with.
  static bool AllowsInteraction(const GameObject& go);
};

}  // namespace platform
