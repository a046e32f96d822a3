#pragma once

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace platform {

/// A pressable widget: raises onClick when a pointer is pressed and released on it.
class Button final : public Selectable {
 public:
  /// Raised on a click while interactable.
  Event<> onClick;

  /// Raises onClick for a left click while interactable.

  void OnPointerClick(const PointerEventData& e) override;
};

}  // namespace platform
