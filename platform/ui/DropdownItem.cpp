/*
 * Routes a left click to the owning dropdown, and ignores it once the owner reference is empty.
 */
#include "platform/ui/DropdownItem.h"

#include "platform/ui/Dropdown.h"
#include "platform/ui/PointerEventData.h"

namespace platform {

void DropdownItem::OnPointerClick(const PointerEventData& e) {
  Dropdown* d = owner.get();
  if (!d || e.button != PointerEventData::InputButton::Left) return;
  if (index < 0)
    d->Hide();
  else
    d->Pick(index);
}

}  // namespace platform
