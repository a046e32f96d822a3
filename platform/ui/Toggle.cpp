/*
 * Keeps an on/off state, its check mark and its group in step. Clicks and setters all pass through
 * Set, which asks the group before switching off and tells it after switching on. The group's
 * rules apply only while the toggle is active and enabled.
 */
#include "platform/ui/Toggle.h"

#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/ToggleGroup.h"

namespace platform {

void Toggle::Set(bool on, bool notify) {
  ToggleGroup* g = group_.get();
  if (!on && isOn_ && g && isActiveAndEnabled() && !g->allowSwitchOff && !g->AnyOtherOn(*this)) return;
  const bool changed = on != isOn_;
  isOn_ = on;
  if (Graphic* mark = graphic.get()) mark->SetEnabled(on);
  // isOn_ is already written, and the other toggles go off, raising their events, before this one
  // raises its own.
  if (on && g && isActiveAndEnabled()) g->NotifyToggleOn(*this, notify);
  if (changed && notify) onValueChanged(isOn_);
}

void Toggle::SetGroup(ToggleGroup* g) {
  if (ToggleGroup* old = group_.get()) old->Unregister(*this);
  group_ = g;
  // An inactive toggle only remembers the group; OnEnable registers it later.
  if (g && isActiveAndEnabled()) {
    g->Register(*this);
    if (isOn_) g->NotifyToggleOn(*this, true);
  }
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  if (ToggleGroup* g = group_.get()) g->Register(*this);
  if (Graphic* mark = graphic.get()) mark->SetEnabled(isOn_);
}

void Toggle::OnDisable() {
  // Once out of the list, a disabled toggle no longer counts as the one that is on.
  if (ToggleGroup* g = group_.get()) g->Unregister(*this);
  Selectable::OnDisable();
}

void Toggle::OnPointerClick(const PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

}  // namespace platform
