/*
 * Feeds injected touches, mouse input and raw SDL events to the UI event system and checks which
 * widget hooks run, in what order and with what data. A test places rects in a UIWorld, injects
 * input, steps at least one frame so the event system can deliver it, then reads what the probes
 * recorded. Positions are in screen pixels with y pointing up, so the expected hits follow from
 * the corners and sizes given to the rects.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "UITestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"

namespace platform {
namespace {

using testing::PointerProbe;
using testing::PressProbe;
using testing::UIWorld;

// Gas covers x 600..700, y 50..200 and Wheel covers 50..250 on both axes. They do not overlap, so
// a point such as (650, 100) can only belong to Gas and (150, 150) only to Wheel.
class UIPointers : public ::testing::Test {
 protected:
  void SetUp() override {
    canvas = w.MakeCanvas();
    gas = w.MakeRect("Gas", canvas, {600, 50}, {100, 150})->AddComponent<PointerProbe>();
    wheel = w.MakeRect("Wheel", canvas, {50, 50}, {200, 200})->AddComponent<PointerProbe>();
  }
  // Owns the objects the raw pointers below refer to, so those pointers are good only as long as
  // this world lives.
  UIWorld w;
  GameObject* canvas = nullptr;
  PointerProbe* gas = nullptr;
  PointerProbe* wheel = nullptr;
};

// Both touches begin before the same frame, so the event system has to keep a separate press for
// each finger. The finger id passed to the injection comes back as the pointer id and is also the
// key for the pressed object.
TEST_F(UIPointers, TwoTouchesHoldTwoWidgetsAtOnce) {
  w.input.InjectTouchBegin(0, {650, 100});
  w.input.InjectTouchBegin(1, {150, 150});
  w.Frame();
  w.Frame(5);  // held, not moving
  EXPECT_EQ(gas->Names(), std::vector<std::string>{"down"});
  EXPECT_EQ(wheel->Names(), std::vector<std::string>{"down"});
  EXPECT_EQ(gas->calls[0].pointerId, 0);
  EXPECT_EQ(wheel->calls[0].pointerId, 1);
  EXPECT_TRUE(w.events.IsPointerOverUI(0));
  EXPECT_TRUE(w.events.IsPointerOverUI(1));
  EXPECT_EQ(w.events.pressedObject(0), &gas->gameObject());
  EXPECT_EQ(w.events.pressedObject(1), &wheel->gameObject());

  // Lifting one finger releases only its widget.
  w.input.InjectTouchEnd(0, {650, 100});
  w.Frame();
  EXPECT_EQ(gas->Names(), (std::vector<std::string>{"down", "up", "click"}));
  EXPECT_EQ(wheel->Names(), std::vector<std::string>{"down"});
}

// The second move ends at (115, 96), about 15.5 pixels from the press at (100, 100), so it passes
// the threshold and gives both begindrag and drag in one frame. Its delta is measured from the
// previous position (105, 100), which makes (10, -4) and not the (15, -4) since the press.
TEST_F(UIPointers, DragDeliversItsDelta) {
  w.input.InjectTouchBegin(4, {100, 100});
  w.Frame();
  w.input.InjectTouchMove(4, {105, 100});  // inside the 10-pixel threshold: no drag yet
  w.Frame();
  EXPECT_EQ(wheel->Count("begindrag"), 0);
  w.input.InjectTouchMove(4, {115, 96});
  w.Frame();
  w.input.InjectTouchMove(4, {125, 86});
  w.Frame();
  w.Frame();  // resting: no drag event without movement
  w.input.InjectTouchEnd(4, {125, 86});
  w.Frame();
  // Must be an ASSERT, because the lines below index calls[2] and calls[3], the two drags. The
  // click is still expected after a drag, since (125, 86) lies inside Wheel.
  ASSERT_EQ(wheel->Names(), (std::vector<std::string>{"down", "begindrag", "drag", "drag", "up", "click", "enddrag"}));
  EXPECT_NEAR(wheel->calls[2].delta.x, 10.0f, 1e-3f) << "this frame's movement";
  EXPECT_NEAR(wheel->calls[2].delta.y, -4.0f, 1e-3f);
  EXPECT_NEAR(wheel->calls[3].delta.x, 10.0f, 1e-3f);
  EXPECT_NEAR(wheel->calls[3].delta.y, -10.0f, 1e-3f);
  EXPECT_NEAR(wheel->calls[3].position.x, 125.0f, 1e-3f);
}

// The press makes Wheel the receiver for the whole gesture. At (400, 400) there is no widget, yet
// drag, up and enddrag still go to Wheel, and only the click depends on where the button is
// released.
TEST_F(UIPointers, DragOffTheWidgetKeepsDeliveringToIt) {
  w.input.InjectMouseButton(0, true, {100, 100});
  w.Frame();
  w.input.InjectMouseMove({400, 400});  // off every widget
  w.Frame();
  w.input.InjectMouseButton(0, false, {400, 400});
  w.Frame();
  EXPECT_EQ(wheel->Names(), (std::vector<std::string>{"down", "begindrag", "drag", "up", "enddrag"}))
      << "no click: released elsewhere";
  EXPECT_EQ(wheel->calls[0].pointerId, -1) << "the mouse is pointer -1";
}

TEST_F(UIPointers, SyntheticMouseFromTouchDoesNotPressTwice) {
  // SDL_TOUCH_MOUSEID marks a mouse event that SDL derived from a touch. SDL counts y from the
  // top, so touch y 100 on the 600-pixel screen becomes 500 here and both events name the same
  // point on Gas.
  const auto synthetic = [](Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.which = SDL_TOUCH_MOUSEID;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
  };
  w.input.InjectTouchBegin(0, {650, 100});
  w.input.InjectEvent(synthetic(SDL_MOUSEBUTTONDOWN, 650, 500));  // SDL's copy, y down
  w.Frame();
  w.input.InjectTouchEnd(0, {650, 100});
  w.input.InjectEvent(synthetic(SDL_MOUSEBUTTONUP, 650, 500));
  w.Frame();
  // A synthetic event taken for a real mouse would show up here as a second down from pointer -1.
  EXPECT_EQ(gas->Names(), (std::vector<std::string>{"down", "up", "click"}));
  EXPECT_FALSE(w.events.IsPointerOverUI(-1)) << "no mouse pointer exists";
}

TEST_F(UIPointers, QuickSecondTapCountsAsADoubleClick) {
  // The press takes one frame and the release takes the given number, so after tap(1) the next
  // press comes two frames later, and after tap(30) it comes 31 frames later.
  const auto tap = [&](int frames) {
    w.input.InjectTouchBegin(0, {650, 100});
    w.Frame();
    w.input.InjectTouchEnd(0, {650, 100});
    w.Frame(frames);
  };
  tap(1);
  tap(1);   // 2/60 s after the first press
  tap(30);  // then half a second of waiting
  tap(1);
  std::vector<int> counts;
  for (const auto& c : gas->calls)
    if (c.what == "click") counts.push_back(c.clickCount);
  // The count goes on past two while presses follow quickly. The third tap still gets 3 because
  // its long wait comes after its own release, and only the fourth starts again at 1.
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 1}));
}

// Icon sits at (10, 10) inside Gas and so covers x 610..630, y 60..80 on screen. The touch at
// (615, 65) is on it, and the press must climb to the parent to find a handler.
TEST_F(UIPointers, EventsBubbleToTheFirstParentThatHandlesThem) {
  GameObject* icon = w.MakeRect("Icon", &gas->gameObject(), {10, 10}, {20, 20});  // no handler of its own
  w.input.InjectTouchBegin(0, {615, 65});
  w.Frame();
  EXPECT_EQ(gas->Count("down"), 1);
  // An Image is what makes Icon a target for the pointer. Without it the press could land on Gas
  // directly and the test would show nothing about bubbling.
  EXPECT_TRUE(icon->GetComponent<Image>() != nullptr);
}

// Three identical rects lie on canvases with sorting orders 5, 0 and -5. Only the one on order 5
// gets the press, although the canvas with -5 was created last.
TEST_F(UIPointers, TopmostCanvasAndLaterSiblingWinTheHit) {
  GameObject* front = w.MakeCanvas(5, "Front");
  auto* cover = w.MakeRect("Cover", front, {600, 50}, {100, 150})->AddComponent<PressProbe>();
  GameObject* back = w.MakeCanvas(-5, "Back");  // created later, sorted below
  auto* under = w.MakeRect("Under", back, {600, 50}, {100, 150})->AddComponent<PressProbe>();
  w.input.InjectTouchBegin(0, {650, 100});
  w.Frame();
  EXPECT_EQ(cover->downs, 1);
  EXPECT_EQ(gas->Count("down"), 0);
  EXPECT_EQ(under->downs, 0);
}

TEST_F(UIPointers, RaycastTargetOffLetsPointersThrough) {
  auto* overlay = w.MakeRect("Label", canvas, {600, 50}, {100, 150});
  overlay->GetComponent<Image>()->raycastTarget = false;
  // Gives the overlay a press handler of its own, so the press reaching Gas is due to the raycast
  // flag and not to a lack of handlers.
  overlay->AddComponent<PressProbe>();
  w.input.InjectTouchBegin(0, {650, 100});
  w.Frame();
  EXPECT_EQ(gas->Count("down"), 1);
}

/// Records enters and exits under a shared log, by object name.
class HoverProbe : public Component {
 public:
  // The log is borrowed. Several probes share one, which keeps their calls in a single common
  // order.
  explicit HoverProbe(std::vector<std::string>* log) : log_(log) {}
  void OnPointerEnter(const PointerEventData&) override { log_->push_back("enter " + gameObject().name); }
  void OnPointerExit(const PointerEventData&) override { log_->push_back("exit " + gameObject().name); }

 private:
  std::vector<std::string>* log_;
};

// Panel spans x 100..400 with A on 100..200 and B on 300..400, all at y 100..200. A parent is
// entered before its child and left after it, and moving between a child and the bare panel does
// not leave the panel.
TEST(UIPointerHover, EnterAndExitFollowTheMouseThroughTheHierarchy) {
  UIWorld w;
  std::vector<std::string> log;
  GameObject* panel = w.MakeRect("Panel", w.MakeCanvas(), {100, 100}, {300, 100});
  panel->AddComponent<HoverProbe>(&log);
  w.MakeRect("A", panel, {0, 0}, {100, 100})->AddComponent<HoverProbe>(&log);
  w.MakeRect("B", panel, {200, 0}, {100, 100})->AddComponent<HoverProbe>(&log);
  const auto moveTo = [&](Vec2 p) {
    w.input.InjectMouseMove(p);
    w.Frame();
  };
  moveTo({50, 50});    // outside
  moveTo({150, 150});  // A, inside Panel
  moveTo({250, 150});  // the panel between A and B
  moveTo({350, 150});  // B
  moveTo({500, 500});  // outside again
  EXPECT_EQ(log, (std::vector<std::string>{"enter Panel", "enter A", "exit A", "enter B", "exit B", "exit Panel"}));
}

struct GroupCase {
  const char* reason;
  bool interactable;
  bool blocksRaycasts;
  // Expected results: whether the button in the group is pressed, whether the one behind it is,
  // and whether the pointer counts as over the UI.
  bool panelPressed, behindPressed, overUI;
};

// The button covers x 150..250, y 150..200, so the touch at (200, 170) lies on it, on Panel and on
// the full-screen Behind. Turning off interactable still catches the pointer, while turning off
// blocksRaycasts lets it through to Behind.
TEST(UIPointerGroups, CanvasGroupGatesPressesAndHits) {
  const GroupCase cases[] = {
      {"normal group", true, true, true, false, true},
      {"not interactable: caught, not pressed, nothing behind pressed either", false, true, false, false, true},
      {"not blocking: the pointer reaches what is behind", true, false, false, true, true},
  };
  for (const auto& c : cases) {
    // A new world for each row, so no press or click count carries over.
    UIWorld w;
    GameObject* canvas = w.MakeCanvas();
    auto* behind = w.MakeRect("Behind", canvas, {0, 0}, {800, 600})->AddComponent<Button>();
    int behindClicks = 0;
    behind->onClick += [&] { ++behindClicks; };
    GameObject* panel = w.MakeRect("Panel", canvas, {100, 100}, {300, 300});
    auto* group = panel->AddComponent<CanvasGroup>();
    group->interactable = c.interactable;
    group->blocksRaycasts = c.blocksRaycasts;
    GameObject* buttonObject = w.MakeRect("Button", panel, {50, 50}, {100, 50});
    auto* button = buttonObject->AddComponent<Button>();
    auto* probe = buttonObject->AddComponent<PressProbe>();
    int clicks = 0;
    button->onClick += [&] { ++clicks; };

    w.input.InjectTouchBegin(0, {200, 170});
    w.Frame();
    EXPECT_EQ(button->isPressed(), c.panelPressed) << c.reason;
    // The probe shares the button's object, so it shows that the group stops the press for other
    // components there too, not just for Button.
    EXPECT_EQ(probe->downs, c.panelPressed ? 1 : 0) << c.reason;
    EXPECT_EQ(behind->isPressed(), c.behindPressed) << c.reason;
    EXPECT_EQ(w.events.IsPointerOverUI(0), c.overUI) << c.reason;
    w.input.InjectTouchEnd(0, {200, 170});
    w.Frame();
    EXPECT_EQ(clicks, c.panelPressed ? 1 : 0) << c.reason;
    EXPECT_EQ(behindClicks, c.behindPressed ? 1 : 0) << c.reason;
  }
}

}  // namespace
}  // namespace platform
