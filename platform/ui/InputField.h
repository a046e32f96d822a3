#pragma once

#include <string>
#include <string_view>

#include "platform/core/Event.h"
#include "platform/scene/Object.h"
#include "platform/ui/Selectable.h"

namespace platform {

class Graphic;
class Text;

/// Editable single-line text. A click focuses it and starts SDL text input (the on-screen keyboard
/// on phones); typed text (SDL text input events) is appended, backspace removes the last character,
/// return or selecting something else ends the edit and raises onEndEdit.
class InputField final : public Selectable {
 public:
  enum class ContentType { Standard, IntegerNumber, DecimalNumber };

  /// Shows the text (and the caret while focused).
  Ref<Text> textComponent;
  /// Shown while the text is empty and the field is not focused.
  Ref<Graphic> placeholder;
  /// Most characters (code points) kept; 0 for no limit.
  int characterLimit = 0;
  /// Which characters are taken: any, or digits with a leading minus (and one point for decimals).
  ContentType contentType = ContentType::Standard;
  /// Raised with the text after each change.
  Event<const std::string&> onValueChanged;
  /// Raised with the text when an edit ends.
  Event<const std::string&> onEndEdit;

  /// Current text, UTF-8.
  const std::string& text() const { return text_; }
  /// Replaces the text (cut to the limit and content type); raises onValueChanged when it changes.
  void SetText(std::string_view text);
  /// Same without raising onValueChanged.
  void SetTextWithoutNotify(std::string_view text);

  /// Editing now: typed text goes here.
  bool isFocused() const { return focused_; }
  /// Starts editing (selects the field and starts text input).
  void ActivateInputField();
  /// Ends the edit, raising onEndEdit.
  void DeactivateInputField();

  // Typing is read in Update, the shown text refreshed in LateUpdate; a click starts editing.
  void Update() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnPointerClick(const PointerEventData& e) override;

 private:
  bool Append(std::string_view codePoint);
  bool Accepts(std::string_view codePoint) const;
  void Refresh();

  std::string text_;
  bool focused_ = false;
};

}  // namespace platform
