/*
 * Filters pointer clicks so that onClick fires for the left button on an active, interactable
 * widget.
 */
#include "platform/ui/Button.h"

#include "platform/ui/PointerEventData.h"

namespace platform {

void Button::OnPointerClick(const PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
  onClick();
}

}  // namespace platform
