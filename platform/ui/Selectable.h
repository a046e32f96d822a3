#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace platform {

class Graphic;

/// Tint multipliers of a widget's target graphic per state.
struct ColorBlock {
  Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  /// Scales the state colour's rgb (brightens presses on dark art).
  float colorMultiplier = 1.0f;
};

/// Base of the interactive widgets: interactable flag, press/hover state per pointer count, and the
/// colour tint of a target graphic (the Graphic on its own object unless set).
class Selectable : public Component {
 public:
  enum class Transition { None, ColorTint };

  bool interactable = true;
  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  Ref<Graphic> targetGraphic;

  /// Its own flag and every CanvasGroup above it allow interaction.
  bool IsInteractable() const;
  /// At least one pointer is pressing it.
  bool isPressed() const { return pressCount_ > 0; }
  /// At least one pointer is over it.
  bool isHighlighted() const { return hoverCount_ > 0; }

  // Press and hover counting and the tint; subclasses call these when they override them.
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnPointerEnter(const PointerEventData& e) override;
  void OnPointerExit(const PointerEventData& e) override;

 protected:
  /// Applies the tint for the current state now.
  void RefreshTint();

 private:
  int pressCount_ = 0;
  int hoverCount_ = 0;
};

}  // namespace platform
