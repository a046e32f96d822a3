#pragma once

#include "platform/core/Event.h"
#include "platform/scene/Object.h"
#include "platform/ui/Selectable.h"

namespace platform {

class Graphic;
class ToggleGroup;

/// An on/off switch flipped by a click. Its graphic (the check mark) is enabled while on. In a
/// group, turning one on turns the others off.
class Toggle final : public Selectable {
 public:
  /// The check mark, enabled while on.
  Ref<Graphic> graphic;
  /// Raised with the new state after it changes.
  Event<bool> onValueChanged;

  /// Current state.
  bool isOn() const { return isOn_; }
  /// Raises onValueChanged when the state changes; a group without allowSwitchOff keeps its last
  /// toggle on.
  void SetIsOn(bool on) { Set(on, true); }
  /// Same without raising onValueChanged.
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }

  /// The group it belongs to, or nullptr.
  ToggleGroup* group() const { return group_.get(); }
  /// Joins a group (nullptr leaves it).
  void SetGroup(ToggleGroup* group);

  // Group membership follows enabling; a click flips the state while interactable.
  void OnEnable() override;
  void OnDisable() override;
  void OnPointerClick(const PointerEventData& e) override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);

  bool isOn_ = false;
  Ref<ToggleGroup> group_;
};

}  // namespace platform
