/*
 * Holds the list of registered toggles and switches the others off when one comes on. Toggles add
 * and remove themselves, and their Set calls back into this class, so allowSwitchOff is raised
 * briefly wherever the group itself turns toggles off.
 */
#include "platform/ui/ToggleGroup.h"

#include "platform/ui/Toggle.h"

namespace platform {

void ToggleGroup::Register(Toggle& t) {
  for (const auto& r : toggles_)
    if (r.get() == &t) return;
  toggles_.emplace_back(&t);
}

void ToggleGroup::Unregister(Toggle& t) {
  // Empty refs are swept out along with the leaving toggle.
  std::erase_if(toggles_, [&](const Ref<Toggle>& r) { return !r || r.get() == &t; });
}

void ToggleGroup::NotifyToggleOn(Toggle& on, bool notify) {
  // Loops by index because Set can run event handlers that add or remove toggles, which would
  // invalidate iterators.
  for (size_t i = 0; i < toggles_.size(); ++i) {
    Toggle* t = toggles_[i].get();
    if (t && t != &on && t->isOn()) {
      const bool keep = allowSwitchOff;
      allowSwitchOff = true;  // the one switching on stays, so this one may go off
      t->Set(false, notify);
      allowSwitchOff = keep;
    }
  }
}

bool ToggleGroup::AnyOtherOn(const Toggle& t) const {
  for (const auto& r : toggles_)
    if (r && r.get() != &t && r->isOn()) return true;
  return false;
}

bool ToggleGroup::AnyTogglesOn() const {
  for (const auto& r : toggles_)
    if (r && r->isOn()) return true;
  return false;
}

void ToggleGroup::SetAllTogglesOff() {
  const bool keep = allowSwitchOff;
  // Without this, Set would refuse to switch off the last toggle that is on.
  allowSwitchOff = true;
  for (size_t i = 0; i < toggles_.size(); ++i)
    if (Toggle* t = toggles_[i].get()) t->SetIsOn(false);
  allowSwitchOff = keep;
}

}  // namespace platform
