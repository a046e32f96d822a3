/*
 * Operates the stock widgets through injected touches, text and keys and checks both their state
 * and the change events they raise. A test builds the widget's objects by hand, attaches handlers
 * that collect values, then alternates input with frames. Handlers are often attached after the
 * starting state is set, so that the lists hold only what the input caused. Expected values come
 * from the pixel geometry of the rects.
 */
#include <gtest/gtest.h>

#include "UITestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

namespace platform {
namespace {

using testing::UIWorld;

/// A slider whose slide area spans x 100..300 at y 100..120, with a fill and a 20-unit handle.
struct SliderRig {
  explicit SliderRig(UIWorld& w) {
    GameObject* canvas = w.MakeCanvas();
    GameObject* root = w.MakeRect("Slider", canvas, {100, 100}, {200, 20});
    slider = root->AddComponent<Slider>();
    GameObject* area = w.world.CreateObject("Handle Slide Area", &root->transform());
    auto* art = area->AddComponent<RectTransform>();
    // Anchors at opposite corners with a zero sizeDelta stretch the area over the whole slider, so
    // its travel is x 100..300.
    art->SetAnchors({0, 0}, {1, 1});
    art->sizeDelta = Vec2(0);
    GameObject* handle = w.MakeRect("Handle", area, {0, 0}, {20, 20});
    // The pivot in the middle puts the handle's centre, not its left edge, at the position of the
    // value.
    handle->GetComponent<RectTransform>()->pivot = {0.5f, 0};
    slider->handleRect = handle->GetComponent<RectTransform>();
    // The handler keeps the address of this rig, so the rig must not be copied or moved while the
    // slider can still raise events.
    slider->onValueChanged += [this](float v) { changes.push_back(v); };
  }
  Slider* slider = nullptr;
  std::vector<float> changes;
};

// The handle starts around x 100, so a press at 150 misses it and the value jumps there: (150 -
// 100) / 200 = 0.25. Moving to 154 gives 0.27, and 400 lies past the end and is clamped to 1.
TEST(UIWidgets, SliderFollowsPressAndDrag) {
  UIWorld w;
  SliderRig rig(w);
  w.input.InjectTouchBegin(0, {150, 110});  // a quarter of the way along
  w.Frame();
  EXPECT_NEAR(rig.slider->value(), 0.25f, 1e-4f);
  w.input.InjectTouchMove(0, {154, 110});  // four pixels: sliders drag without a threshold
  w.Frame();
  EXPECT_NEAR(rig.slider->value(), 0.27f, 1e-4f);
  w.input.InjectTouchMove(0, {400, 300});  // far past the end, and off the slider
  w.Frame();
  EXPECT_FLOAT_EQ(rig.slider->value(), 1.0f);
  ASSERT_EQ(rig.changes.size(), 3u);
  EXPECT_FLOAT_EQ(rig.changes.back(), 1.0f);
  const UIRect handle = rig.slider->handleRect->screenRect();
  EXPECT_NEAR(handle.center().x, 300.0f, 1e-3f) << "the handle follows the value";
}

TEST(UIWidgets, SliderWholeNumbersAndGrabOnHandle) {
  UIWorld w;
  SliderRig rig(w);
  rig.slider->maxValue = 10;
  rig.slider->wholeNumbers = true;
  rig.slider->SetValue(5);
  // Drops whatever SetValue reported, so the list holds only changes made by the touch.
  rig.changes.clear();
  w.input.InjectTouchBegin(0, {206, 110});  // on the handle, 6 px right of its centre (200)
  w.Frame();
  EXPECT_FLOAT_EQ(rig.slider->value(), 5.0f) << "taking hold of the handle does not move it";
  // The 6-pixel grip offset is kept during the drag: 251 - 6 = 245, which is 7.25 on the scale and
  // rounds to 7. Without the offset the value would be 7.55 and round to 8.
  w.input.InjectTouchMove(0, {251, 110});  // +45 px = 2.25 steps
  w.Frame();
  EXPECT_FLOAT_EQ(rig.slider->value(), 7.0f);
  EXPECT_EQ(rig.changes, std::vector<float>{7.0f});
}

TEST(UIWidgets, DropdownOpensAndPicksByPointer) {
  UIWorld w;
  GameObject* canvas = w.MakeCanvas();
  GameObject* root = w.MakeRect("Steering", canvas, {100, 400}, {200, 30});
  auto* dropdown = root->AddComponent<Dropdown>();
  GameObject* caption = w.world.CreateObject("Caption", &root->transform());
  caption->AddComponent<RectTransform>()->SetAnchors({0, 0}, {1, 1});
  dropdown->captionText = caption->AddComponent<Text>();
  dropdown->AddOptions({"Buttons", "Tilt", "Wheel", "Joystick"});
  std::vector<int> picked;
  dropdown->onValueChanged += [&](int v) { picked.push_back(v); };
  w.Frame();
  EXPECT_EQ(dropdown->captionText->text, "Buttons");

  // Press and release need a frame each, so that the widget sees them as two separate steps.
  const auto tap = [&](Vec2 at) {
    w.input.InjectTouchBegin(0, at);
    w.Frame();
    w.input.InjectTouchEnd(0, at);
    w.Frame();
  };
  // Lands on the dropdown itself, which covers x 100..300, y 400..430.
  tap({150, 415});
  ASSERT_TRUE(dropdown->isExpanded());
  // Items hang under the dropdown, 30 units each: the third spans y 310..340.
  tap({150, 325});
  EXPECT_EQ(dropdown->value(), 2);
  EXPECT_EQ(picked, std::vector<int>{2});
  EXPECT_EQ(dropdown->captionText->text, "Wheel");
  EXPECT_FALSE(dropdown->isExpanded());

  // Opened again, a tap away from the list closes it without a pick.
  tap({150, 415});
  ASSERT_TRUE(dropdown->isExpanded());
  tap({700, 50});
  EXPECT_FALSE(dropdown->isExpanded());
  EXPECT_EQ(dropdown->value(), 2);
  EXPECT_EQ(picked.size(), 1u);
  // One more frame runs before the search, so a removal put off past the closing tap has time to
  // happen.
  w.Frame();
  EXPECT_EQ(w.world.Find("Dropdown List"), nullptr) << "the list's objects are gone";
}

// Three items of 30 units need 90, but only 20 are free under the dropdown at y 20..50. The list
// therefore starts at its top edge and spans 50..140.
TEST(UIWidgets, DropdownOpensUpwardsWithoutRoomBelow) {
  UIWorld w;
  GameObject* root = w.MakeRect("Low", w.MakeCanvas(), {100, 20}, {200, 30});
  auto* dropdown = root->AddComponent<Dropdown>();
  dropdown->AddOptions({"A", "B", "C"});
  dropdown->Show();
  const UIRect list = dropdown->listObject()->GetComponent<RectTransform>()->screenRect();
  EXPECT_NEAR(list.min.y, 50.0f, 1e-3f);
  EXPECT_NEAR(list.max.y, 140.0f, 1e-3f);
}

TEST(UIWidgets, ButtonTintsWhilePressedAndGreysWhenNotInteractable) {
  UIWorld w;
  GameObject* go = w.MakeRect("Gas", w.MakeCanvas(), {0, 0}, {100, 100});
  auto* button = go->AddComponent<Button>();
  const Image* image = go->GetComponent<Image>();
  w.input.InjectTouchBegin(0, {50, 50});
  w.Frame();
  EXPECT_EQ(image->tint(), button->colors.pressedColor);
  w.input.InjectTouchEnd(0, {50, 50});
  w.Frame();
  EXPECT_EQ(image->tint(), button->colors.normalColor);
  button->interactable = false;
  int clicks = 0;
  // Attached after the first tap, so the click of the enabled button is not counted.
  button->onClick += [&] { ++clicks; };
  w.input.InjectTouchBegin(0, {50, 50});
  w.Frame();
  w.input.InjectTouchEnd(0, {50, 50});
  w.Frame();
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(image->tint(), button->colors.disabledColor);
}

// The toggles start at x 0, 100 and 200, each 50 wide, so (125, 25) is on the second. Turning it
// on switches the first off. The second tap would leave none on, so the group refuses it and no
// change event is raised.
TEST(UIWidgets, TogglesInAGroupKeepOneOn) {
  UIWorld w;
  GameObject* canvas = w.MakeCanvas();
  auto* group = canvas->AddComponent<ToggleGroup>();
  Toggle* toggles[3];
  for (int i = 0; i < 3; ++i) {
    toggles[i] = w.MakeRect("T" + std::to_string(i), canvas, {100.0f * i, 0}, {50, 50})->AddComponent<Toggle>();
    toggles[i]->SetGroup(group);
  }
  toggles[0]->SetIsOn(true);
  std::vector<bool> secondChanges;
  toggles[1]->onValueChanged += [&](bool on) { secondChanges.push_back(on); };
  const auto tap = [&](Vec2 at) {
    w.input.InjectTouchBegin(0, at);
    w.Frame();
    w.input.InjectTouchEnd(0, at);
    w.Frame();
  };
  tap({125, 25});
  EXPECT_FALSE(toggles[0]->isOn());
  EXPECT_TRUE(toggles[1]->isOn());
  tap({125, 25});
  EXPECT_TRUE(toggles[1]->isOn()) << "the group keeps its last toggle on";
  EXPECT_EQ(secondChanges, std::vector<bool>{true});
}

// The limit counts characters and not bytes: the five that fit take six bytes in UTF-8, and the
// rest of the injected text is dropped. Backspace then removes the last character, and Return
// hands the remaining text to onEndEdit.
TEST(UIWidgets, InputFieldTypesWithinItsLimitAndEndsOnReturn) {
  UIWorld w;
  GameObject* go = w.MakeRect("Name", w.MakeCanvas(), {0, 0}, {200, 30});
  auto* field = go->AddComponent<InputField>();
  field->characterLimit = 5;
  std::vector<std::string> ended;
  field->onEndEdit += [&](const std::string& s) { ended.push_back(s); };
  w.input.InjectText("ignored");  // not focused yet
  // Uses up the injected text while the field has no focus, so it does not turn up after the tap.
  w.Frame();
  EXPECT_EQ(field->text(), "");
  w.input.InjectTouchBegin(0, {50, 15});
  w.Frame();
  w.input.InjectTouchEnd(0, {50, 15});
  w.Frame();
  ASSERT_TRUE(field->isFocused());
  w.input.InjectText("h\xC3\xA9llo world");  // é counts as one character
  w.Frame();
  EXPECT_EQ(field->text(), "h\xC3\xA9llo");
  w.input.InjectKeyDown(KeyCode::Backspace);
  w.Frame();
  EXPECT_EQ(field->text(), "h\xC3\xA9ll");
  w.input.InjectKeyUp(KeyCode::Backspace);
  w.input.InjectKeyDown(KeyCode::Return);
  w.Frame();
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended, std::vector<std::string>{"h\xC3\xA9ll"});
}

TEST(UIWidgets, InputFieldEndsEditWhenSomethingElseIsPressed) {
  UIWorld w;
  GameObject* canvas = w.MakeCanvas();
  auto* field = w.MakeRect("Name", canvas, {0, 0}, {200, 30})->AddComponent<InputField>();
  w.MakeRect("Other", canvas, {0, 100}, {200, 30})->AddComponent<Button>();
  int ended = 0;
  field->onEndEdit += [&](const std::string&) { ++ended; };
  // Focus is given from code, so the only touch in this test is the one on the other widget. Its
  // press alone ends the edit, before any release.
  field->ActivateInputField();
  w.input.InjectTouchBegin(0, {50, 115});
  w.Frame();
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended, 1);
}

// A size of 0.2 makes the handle 60 of the track's 300 pixels and leaves 240 free. Three steps
// mean the values 0, 0.5 and 1. The press at y 130 changes nothing, 120 pixels up gives 0.5, and
// 370 up is clamped to 1 with the handle's top at 400.
TEST(UIWidgets, SteppedScrollbarSnapsWhileDragged) {
  UIWorld w;
  GameObject* track = w.MakeRect("Gear", w.MakeCanvas(), {100, 100}, {30, 300});
  auto* bar = track->AddComponent<Scrollbar>();
  bar->direction = Scrollbar::Direction::BottomToTop;
  bar->numberOfSteps = 3;
  bar->SetSize(0.2f);
  GameObject* handle = w.world.CreateObject("Handle", &track->transform());
  auto* hrt = handle->AddComponent<RectTransform>();
  hrt->SetAnchors({0, 0}, {1, 0.2f});
  hrt->sizeDelta = Vec2(0);
  handle->AddComponent<Image>();
  bar->handleRect = hrt;
  // Set before the handler is attached, so this starting value is not among the collected ones.
  bar->SetValue(0);
  std::vector<float> values;
  bar->onValueChanged += [&](float v) { values.push_back(v); };
  w.input.InjectTouchBegin(0, {115, 130});  // on the handle (y 100..160)
  w.Frame();
  w.input.InjectTouchMove(0, {115, 250});  // 120 of 240 free pixels: the middle step
  w.Frame();
  w.input.InjectTouchMove(0, {115, 500});
  w.Frame();
  EXPECT_EQ(values, (std::vector<float>{0.5f, 1.0f}));
  EXPECT_NEAR(hrt->screenRect().max.y, 400.0f, 1e-3f);
}

TEST(UIWidgets, ScrollRectDragsContentAndStopsAtItsEdge) {
  UIWorld w;
  GameObject* view = w.MakeRect("View", w.MakeCanvas(), {100, 100}, {200, 200});
  view->AddComponent<RectMask2D>();
  auto* scroll = view->AddComponent<ScrollRect>();
  scroll->horizontal = false;
  GameObject* content = w.world.CreateObject("Content", &view->transform());
  auto* crt = content->AddComponent<RectTransform>();
  // Anchored along the view's top edge with the pivot at its own top, the content hangs down 600
  // units in a view of 200. That leaves 400 to scroll.
  crt->SetAnchors({0, 1}, {1, 1});
  crt->pivot = {0.5f, 1};
  crt->sizeDelta = {0, 600};
  scroll->content = crt;
  w.Frame();
  EXPECT_NEAR(scroll->normalizedPosition().y, 1.0f, 1e-4f) << "starts at the top";
  w.input.InjectTouchBegin(0, {200, 150});
  w.Frame();
  // Dragging up by 100 pulls lower content into view: 1 - 100 / 400 = 0.75. The full distance
  // counts, with nothing taken off for a drag threshold.
  w.input.InjectTouchMove(0, {200, 250});
  w.Frame();
  EXPECT_NEAR(scroll->normalizedPosition().y, 0.75f, 1e-4f) << "100 of 400 spare pixels";
  // The 750 pixels dragged in total exceed the 400 to spare, so the content stops with its lower
  // edge on the view's at y 100.
  w.input.InjectTouchMove(0, {205, 900});
  w.Frame();
  EXPECT_NEAR(scroll->normalizedPosition().y, 0.0f, 1e-4f) << "clamped at the bottom";
  EXPECT_NEAR(crt->screenRect().min.y, 100.0f, 1e-3f);
}

}  // namespace
}  // namespace platform
