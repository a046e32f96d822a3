#pragma once

#include "platform/scene/Object.h"
#include "platform/ui/Selectable.h"

namespace platform {

class Dropdown;

/// One entry of an open dropdown list, or (index -1) the blocker behind it. A click picks the
/// entry, or on the blocker closes the list.
class DropdownItem final : public Selectable {
 public:
  /// The dropdown that made it.
  Ref<Dropdown> owner;
  /// Option index, -1 for the blocker.
  int index = -1;

  /// Picks the option, or closes the list from the blocker.

  void OnPointerClick(const PointerEventData& e) override;
};

}  // namespace platform
