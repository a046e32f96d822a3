/*
 * Keeps the chosen index and caption in step, and builds the popup list from scratch on every
 * opening. Show creates the blocker and the list under the canvas, and their DropdownItems call
 * back into Hide or Pick through their owner. The list_ reference doubles as the open state, so
 * Show sets it last and Hide clears it.
 */
#include "platform/ui/Dropdown.h"

#include <algorithm>

#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DropdownItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace platform {

void Dropdown::Set(int index, bool notify) {
  const int clamped = options.empty() ? 0 : Clamp(index, 0, static_cast<int>(options.size()) - 1);
  const bool changed = clamped != value_;
  // The value and caption are updated before the event is raised, so a handler reads the new
  // state.
  value_ = clamped;
  RefreshShownValue();
  if (changed && notify) onValueChanged(value_);
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const auto& t : texts) options.push_back({t});
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options.clear();
  // Assigned directly rather than through Set, so clearing raises no onValueChanged.
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  if (Text* caption = captionText.get())
    caption->text = value_ >= 0 && value_ < static_cast<int>(options.size()) ? options[static_cast<size_t>(value_)].text
                                                                             : std::string();
}

void Dropdown::Start() { RefreshShownValue(); }

void Dropdown::OnDisable() {
  // The popup objects hang under the canvas, not under this object, so they must be closed
  // explicitly.
  Hide();
  Selectable::OnDisable();
}

void Dropdown::OnPointerClick(const PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
  if (isExpanded())
    Hide();
  else
    Show();
}

void Dropdown::Pick(int index) {
  // Closing first means an onValueChanged handler sees the dropdown collapsed. Picking the current
  // option closes the list without raising the event.
  Hide();
  SetValue(index);
}

void Dropdown::Show() {
  if (isExpanded() || options.empty()) return;
  const RectTransform* own = GetComponent<RectTransform>();
  Canvas* canvas = own ? own->canvas() : nullptr;
  if (!canvas) return;
  World& w = world();
  Transform* root = &canvas->transform();
  const float scale = canvas->scaleFactor();
  const UIRect box = own->screenRect();

  // Blocker first, list after it: later siblings draw on top and are hit first.
  GameObject* blocker = w.CreateObject("Blocker", root);
  auto* brt = blocker->AddComponent<RectTransform>();
  brt->SetAnchors({0, 0}, {1, 1});
  brt->sizeDelta = Vec2(0);
  blocker->AddComponent<Image>()->color = Color::Clear();
  auto* blockItem = blocker->AddComponent<DropdownItem>();
  blockItem->owner = this;
  blockItem->index = -1;
  // The blocker's image is clear and should stay so, hence no transition.
  blockItem->transition = Transition::None;

  const float height = itemHeight * static_cast<float>(options.size());
  // box is in pixels and height in canvas units, hence the scaling. With box from y = 50 to 80,
  // three items of 30 and scale 1, below would reach -40 while above ends at 170, so the list
  // opens above. If neither side fits, it opens below.
  const bool below = box.min.y - height * scale >= 0.0f || box.max.y + height * scale > canvas->screenSize().y;
  GameObject* list = w.CreateObject("Dropdown List", root);
  auto* lrt = list->AddComponent<RectTransform>();
  lrt->SetAnchors({0, 0}, {0, 0});  // positions measured from the canvas's bottom-left, in canvas units
  lrt->pivot = below ? Vec2(0, 1) : Vec2(0, 0);
  lrt->sizeDelta = {box.width() / scale, height};
  // Pixels become canvas units here: at scale 2, a box corner at (200, 300) gives (100, 150).
  lrt->anchoredPosition = Vec2(box.min.x, below ? box.min.y : box.max.y) / scale;
  list->AddComponent<Image>()->color = listColor;

  for (size_t i = 0; i < options.size(); ++i) {
    GameObject* item = w.CreateObject("Item " + std::to_string(i) + ": " + options[i].text, &list->transform());
    auto* irt = item->AddComponent<RectTransform>();
    irt->SetAnchors({0, 1}, {1, 1});
    irt->pivot = {0.5f, 1.0f};
    irt->sizeDelta = {0.0f, itemHeight};
    // Measured down from the list's top edge: with itemHeight 30, item 2 sits at -60.
    irt->anchoredPosition = {0.0f, -itemHeight * static_cast<float>(i)};
    item->AddComponent<Image>()->color = static_cast<int>(i) == value_ ? selectedItemColor : itemColor;
    auto* entry = item->AddComponent<DropdownItem>();
    entry->owner = this;
    entry->index = static_cast<int>(i);

    GameObject* label = w.CreateObject("Label", &item->transform());
    auto* trt = label->AddComponent<RectTransform>();
    trt->SetAnchors({0, 0}, {1, 1});
    trt->sizeDelta = {-12.0f, 0.0f};  // 6 units of padding each side
    auto* text = label->AddComponent<Text>();
    text->text = options[i].text;
    text->fontSize = itemFontSize;
    text->color = itemTextColor;
    text->alignment = TextAnchor::MiddleLeft;
  }
  list_ = list;
  blocker_ = blocker;
}

void Dropdown::Hide() {
  if (GameObject* list = list_.get()) {
    list->SetActive(false);  // gone from hits and drawing at once; destroyed at the end of the frame
    list->world().Destroy(list);
  }
  if (GameObject* blocker = blocker_.get()) {
    blocker->SetActive(false);
    blocker->world().Destroy(blocker);
  }
  // Cleared now because destruction comes later; isExpanded turns false at once and Show can build
  // a new list in the same frame.
  list_ = nullptr;
  blocker_ = nullptr;
}

}  // namespace platform
