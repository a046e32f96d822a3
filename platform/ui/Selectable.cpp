/*
 * Counts the pointers pressing and hovering over a widget and turns that state into a tint on its
 * target graphic. Each handler updates its count and then calls RefreshTint, which picks one
 * colour: disabled wins over pressed, pressed over highlighted.
 */
#include "platform/ui/Selectable.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"

namespace platform {

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::AllowsInteraction(gameObject()); }

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() { RefreshTint(); }

void Selectable::OnDisable() {
  // A press or hover held at this moment must not survive into the next enable.
  pressCount_ = 0;
  hoverCount_ = 0;
  RefreshTint();
}

// The public fields and the canvas groups can change without any pointer event, so the tint is
// recomputed here too.
void Selectable::LateUpdate() { RefreshTint(); }

void Selectable::RefreshTint() {
  Graphic* g = targetGraphic.get();
  if (!g || transition != Transition::ColorTint) return;
  Color c = colors.normalColor;
  if (!IsInteractable())
    c = colors.disabledColor;
  else if (isPressed())
    c = colors.pressedColor;
  else if (isHighlighted())
    c = colors.highlightedColor;
  const float m = colors.colorMultiplier;
  // Only rgb is scaled: 0.78 with multiplier 1.5 gives 1.17, clamped to 1, while alpha passes
  // through.
  g->SetTint({Clamp01(c.r * m), Clamp01(c.g * m), Clamp01(c.b * m), c.a});
}

void Selectable::OnPointerDown(const PointerEventData&) {
  if (!IsInteractable()) return;
  ++pressCount_;
  if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(&gameObject());
  RefreshTint();
}

void Selectable::OnPointerUp(const PointerEventData&) {
  // Not tied to IsInteractable, so a press counted before the widget was locked still ends; the
  // guard covers an up arriving after OnDisable cleared the count.
  if (pressCount_ > 0) --pressCount_;
  RefreshTint();
}

void Selectable::OnPointerEnter(const PointerEventData&) {
  ++hoverCount_;
  RefreshTint();
}

void Selectable::OnPointerExit(const PointerEventData&) {
  if (hoverCount_ > 0) --hoverCount_;
  RefreshTint();
}

}  // namespace platform
