#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace platform {

class Toggle;

/// Keeps at most one of its toggles on (radio buttons).
class ToggleGroup final : public Component {
 public:
  /// True: the on toggle may be switched off, leaving none on.
  bool allowSwitchOff = false;

  /// Some toggle of the group is on.
  bool AnyTogglesOn() const;
  /// Turns every toggle off that the group allows off.
  void SetAllTogglesOff();

 private:
  friend class Toggle;
  void Register(Toggle& t);
  void Unregister(Toggle& t);
  void NotifyToggleOn(Toggle& on, bool notify);
  bool AnyOtherOn(const Toggle& t) const;

  std::vector<Ref<Toggle>> toggles_;
};

}  // namespace platform
