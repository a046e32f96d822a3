#pragma once

#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Object.h"
#include "platform/ui/Selectable.h"

namespace platform {

class Text;

/// Picks one of a list of options. A click opens the list under the dropdown (above it when there is
/// no room below) on the dropdown's canvas, with a screen-wide blocker behind it; clicking an item
/// picks it, clicking anywhere else closes the list.
class Dropdown final : public Selectable {
 public:
  struct OptionData {
    std::string text;
  };

  /// The choices, in list order.
  std::vector<OptionData> options;
  /// Shows the chosen option's text.
  Ref<Text> captionText;
  /// Raised with the new index after it changes.
  Event<int> onValueChanged;

  // Look of the generated list, canvas units.
  float itemHeight = 30.0f;
  float itemFontSize = 16.0f;
  Color listColor{0.12f, 0.12f, 0.12f, 0.95f};
  Color itemColor{0.2f, 0.2f, 0.2f, 1.0f};
  Color selectedItemColor{0.3f, 0.45f, 0.7f, 1.0f};
  Color itemTextColor = Color::White();

  /// Index of the chosen option.
  int value() const { return value_; }
  /// Clamped to the options; raises onValueChanged when it changes and refreshes the caption.
  void SetValue(int index) { Set(index, true); }
  /// Same without raising onValueChanged.
  void SetValueWithoutNotify(int index) { Set(index, false); }
  /// Appends options with these texts.
  void AddOptions(const std::vector<std::string>& texts);
  /// Removes every option; the value goes back to 0.
  void ClearOptions();
  /// Writes the chosen option's text into the caption.
  void RefreshShownValue();

  /// Opens the list; nothing when it is open or there are no options.
  void Show();
  /// Closes the list (its objects go at the end of the frame).
  void Hide();
  /// The list is open.
  bool isExpanded() const { return static_cast<bool>(list_); }
  /// The open list's object, nullptr when closed.
  GameObject* listObject() const { return list_.get(); }

  // The caption is filled before the first frame; disabling closes the list; a click opens or closes it.
  void Start() override;
  void OnDisable() override;
  void OnPointerClick(const PointerEventData& e) override;

 private:
  friend class DropdownItem;
  void Set(int index, bool notify);
  void Pick(int index);

  int value_ = 0;
  Ref<GameObject> list_;
  Ref<GameObject> blocker_;
};

}  // namespace platform
