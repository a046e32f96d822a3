/*
 * Keeps an edited UTF-8 string whose insertions, set or typed, pass one code point at a time
 * through the same filter. A click focuses the field, Update feeds it the frame's typed
 * characters, and LateUpdate writes the result to the text component. Return, a lost selection,
 * lost interactability and disabling all end the edit through DeactivateInputField.
 */
#include "platform/ui/InputField.h"

#include "platform/core/Time.h"
#include "platform/input/InputModule.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/Text.h"

namespace platform {
namespace {

/// Length of the UTF-8 sequence a lead byte starts (1 for stray continuation bytes).
size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

size_t CodePoints(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); i += SequenceLength(static_cast<unsigned char>(s[i]))) ++n;
  return n;
}

// Strips continuation bytes (10xxxxxx) from the end, then the lead byte, so a two-byte letter goes
// in one backspace.
void PopCodePoint(std::string& s) {
  while (!s.empty() && (static_cast<unsigned char>(s.back()) & 0xC0) == 0x80) s.pop_back();
  if (!s.empty()) s.pop_back();
}

}  // namespace

bool InputField::Accepts(std::string_view cp) const {
  if (cp.size() == 1 && static_cast<unsigned char>(cp[0]) < 0x20) return false;  // control characters
  // Counts what is already kept: with a limit of 3, the fourth code point is refused.
  if (characterLimit > 0 && CodePoints(text_) >= static_cast<size_t>(characterLimit)) return false;
  if (contentType == ContentType::Standard) return true;
  if (cp.size() != 1) return false;
  const char c = cp[0];
  if (c >= '0' && c <= '9') return true;
  if (c == '-') return text_.empty();
  if (c == '.' && contentType == ContentType::DecimalNumber) return text_.find('.') == std::string::npos;
  return false;
}

bool InputField::Append(std::string_view cp) {
  if (!Accepts(cp)) return false;
  text_.append(cp);
  return true;
}

void InputField::SetTextWithoutNotify(std::string_view text) {
  text_.clear();
  for (size_t i = 0; i < text.size();) {
    // A sequence cut off at the end of the input is shortened to the bytes left. Refused
    // characters are skipped without stopping the loop, so "1a2" becomes "12" in an IntegerNumber
    // field.
    const size_t n = std::min(SequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
    Append(text.substr(i, n));
    i += n;
  }
  Refresh();
}

void InputField::SetText(std::string_view text) {
  const std::string before = text_;
  SetTextWithoutNotify(text);
  // Compares after filtering, so input that filters down to the old text raises nothing.
  if (text_ != before) onValueChanged(text_);
}

void InputField::ActivateInputField() {
  if (focused_ || !IsInteractable()) return;
  focused_ = true;
  if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(&gameObject());
  if (InputModule* input = InputModule::Current()) input->SetTextInputActive(true);
  Refresh();
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before onEndEdit is raised, so a listener that deactivates or disables the field does
  // not end the edit twice.
  focused_ = false;
  if (InputModule* input = InputModule::Current()) input->SetTextInputActive(false);
  Refresh();
  onEndEdit(text_);
}

void InputField::OnPointerClick(const PointerEventData& e) {
  if (e.button == PointerEventData::InputButton::Left) ActivateInputField();
}

void InputField::OnDisable() {
  DeactivateInputField();
  Selectable::OnDisable();
}

void InputField::Update() {
  if (!focused_) return;
  EventSystem* es = EventSystem::current();
  // Selection is polled here, so an edit ends on the first Update after another object is
  // selected. Without an EventSystem only interactability counts.
  if (!IsInteractable() || (es && es->currentSelectedGameObject() != &gameObject())) {
    DeactivateInputField();
    return;
  }
  const InputModule* input = InputModule::Current();
  if (!input || input->inputString().empty()) return;
  const std::string& typed = input->inputString();
  bool changed = false;
  for (size_t i = 0; i < typed.size();) {
    const char c = typed[i];
    if (c == '\n') {
      // Pending changes are reported before the edit ends. Anything typed after the return in the
      // same frame is dropped: "ab\ncd" adds only "ab".
      if (changed) onValueChanged(text_);
      DeactivateInputField();
      return;
    }
    if (c == '\b') {
      changed = changed || !text_.empty();
      PopCodePoint(text_);
      ++i;
      continue;
    }
    const size_t n = std::min(SequenceLength(static_cast<unsigned char>(c)), typed.size() - i);
    // Append stays on the left of ||, otherwise characters after the first accepted one would be
    // short-circuited away.
    changed = Append(std::string_view(typed).substr(i, n)) || changed;
    i += n;
  }
  if (changed) onValueChanged(text_);
}

void InputField::LateUpdate() {
  Selectable::LateUpdate();
  Refresh();
}

void InputField::Refresh() {
  if (Text* t = textComponent.get()) {
    // A caret while focused, blinking twice a second.
    const bool caret = focused_ && static_cast<int>(Time::unscaledTime() * 2.0) % 2 == 0;
    if (caret) {
      // The caret goes only into the shown string; text_ never contains it.
      t->text.assign(text_);
      t->text.push_back('|');
    } else {
      t->text.assign(text_);
    }
  }
  if (Graphic* p = placeholder.get()) p->SetEnabled(text_.empty() && !focused_);
}

}  // namespace platform
