#include "platform/ui/CanvasGroup.h"

#include "platform/scene/GameObject.h"

namespace platform {

bool CanvasGroup::AllowsInteraction(const GameObject& go) {
  for (const Transform* t = &go.transform(); t; t = t->parent()) {
    // A plain loop: GetComponents would build a vector on every call, and this runs every frame.
    for (const auto& c : t->gameObject().components()) {
      const auto* g = dynamic_cast<const CanvasGroup*>(c.get());
      if (!g || !g->enabled()) continue;
      if (!g->interactable) return false;
      if (g->ignoreParentGroups) return true;
    }
  }
  return true;
}

}  // namespace platform
