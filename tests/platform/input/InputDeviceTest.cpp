/*
 * Checks the device side of input: keys, typed text, touches, mouse, tilt, gamepads and event
 * listeners. Tests queue scripted or hand-built SDL events on an InputWorld, and Frame applies
 * them and works out the per-frame edges such as down, up and touch phase. Reads go either through
 * the module itself or through the static Input calls, which find the module of the current world.
 * Edges and typed text last one frame, so the number of Frame calls between an injection and a
 * check matters.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "InputTestSupport.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"

namespace platform {
namespace {

using testing::InputWorld;

// The steps form one sequence on a single world, so each row relies on the key state left by the
// row before it.
TEST(InputKeys, KeyDownOnlyInThePressingFrameAndUpOnlyInTheReleasingFrame) {
  InputWorld w;
  struct Step {
    const char* reason;
    bool press, release;
    bool held, down, up;
  };
  const Step steps[] = {
      {"pressing frame", true, false, true, true, false},
      {"still held next frame", false, false, true, false, false},
      {"held a third frame", false, false, true, false, false},
      {"releasing frame", false, true, false, false, true},
      {"idle after release", false, false, false, false, false},
  };
  for (const auto& s : steps) {
    if (s.press) w.input.InjectKeyDown(KeyCode::Space);
    if (s.release) w.input.InjectKeyUp(KeyCode::Space);
    w.Frame();
    EXPECT_EQ(Input::GetKey(KeyCode::Space), s.held) << s.reason;
    EXPECT_EQ(Input::GetKeyDown(KeyCode::Space), s.down) << s.reason;
    EXPECT_EQ(Input::GetKeyUp(KeyCode::Space), s.up) << s.reason;
  }
}

// The first press gets its own frame so that its down edge has passed before the repeat arrives.
// Text and the repeated backspace must keep their arrival order, and the two UTF-8 bytes of the
// accented letter must come through unchanged.
TEST(InputKeys, OsKeyRepeatIsNotANewPressButRepeatsBackspaceInTypedText) {
  InputWorld w;
  w.input.InjectKeyDown(KeyCode::Backspace);
  w.Frame();
  SDL_Event repeat{};
  repeat.type = SDL_KEYDOWN;
  repeat.key.repeat = 1;
  repeat.key.keysym.sym = SDLK_BACKSPACE;
  w.input.InjectText("ab");
  w.input.InjectEvent(repeat);
  w.input.InjectText("\xC3\xA9");  // é
  w.Frame();
  EXPECT_FALSE(w.input.GetKeyDown(KeyCode::Backspace));
  EXPECT_TRUE(w.input.GetKey(KeyCode::Backspace));
  EXPECT_EQ(w.input.inputString(), "ab\b\xC3\xA9");
  w.Frame();
  EXPECT_EQ(w.input.inputString(), "") << "typed text lasts one frame";
}

// Keys dropped on focus loss also report a normal key-up, so code that waits for the release edge
// still gets it.
TEST(InputKeys, LosingWindowFocusReleasesHeldKeys) {
  InputWorld w;
  w.input.InjectKeyDown(KeyCode::W);
  w.Frame();
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  w.input.InjectEvent(focus);
  w.Frame();
  EXPECT_FALSE(w.input.GetKey(KeyCode::W)) << "the key-up went to another window; the key must not stick";
  EXPECT_TRUE(w.input.GetKeyUp(KeyCode::W));
}

TEST(InputTouches, PhasesBeganMovedStationaryEnded) {
  InputWorld w;
  // SDL gives finger positions as fractions of the window, so a known screen size is needed for
  // the pixel values below.
  w.input.SetScreenSize({800, 600});
  struct Step {
    const char* reason;
    int action;  // 0 none, 1 begin, 2 move, 3 end
    Vec2 at;
    TouchPhase phase;
    Vec2 delta;
  };
  const Step steps[] = {
      {"finger lands", 1, {100, 200}, TouchPhase::Began, {0, 0}},
      {"finger slides", 2, {130, 180}, TouchPhase::Moved, {30, -20}},
      {"finger rests", 0, {130, 180}, TouchPhase::Stationary, {0, 0}},
      {"finger lifts", 3, {130, 180}, TouchPhase::Ended, {0, 0}},
  };
  // One finger goes through the rows in order. The resting row injects nothing, yet the touch must
  // stay listed with a zero delta, and the lifted one stays for one frame as Ended.
  for (const auto& s : steps) {
    if (s.action == 1) w.input.InjectTouchBegin(3, s.at);
    if (s.action == 2) w.input.InjectTouchMove(3, s.at);
    if (s.action == 3) w.input.InjectTouchEnd(3, s.at);
    w.Frame();
    ASSERT_EQ(Input::touchCount(), 1) << s.reason;
    // Touches are read by list index; fingerId is 3 here while the index is 0, so the two must not
    // be mixed up.
    const Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.fingerId, 3) << s.reason;
    EXPECT_EQ(t.phase, s.phase) << s.reason;
    EXPECT_NEAR(t.position.x, s.at.x, 1e-3f) << s.reason;
    EXPECT_NEAR(t.position.y, s.at.y, 1e-3f) << s.reason;
    EXPECT_NEAR(t.deltaPosition.x, s.delta.x, 1e-3f) << s.reason;
    EXPECT_NEAR(t.deltaPosition.y, s.delta.y, 1e-3f) << s.reason;
  }
  w.Frame();
  EXPECT_EQ(Input::touchCount(), 0) << "an ended touch is gone the frame after";
}

// An ended touch keeps its place during its last frame, so the second finger is still at index 1
// when the first one lifts.
TEST(InputTouches, TwoFingersKeepTheirOwnIdsAndPhases) {
  InputWorld w;
  w.input.InjectTouchBegin(0, {100, 100});
  w.Frame();
  w.input.InjectTouchBegin(1, {700, 100});
  w.input.InjectTouchMove(0, {110, 100});
  w.Frame();
  ASSERT_EQ(w.input.touchCount(), 2);
  EXPECT_EQ(w.input.GetTouch(0).fingerId, 0);
  EXPECT_EQ(w.input.GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(w.input.GetTouch(1).fingerId, 1);
  EXPECT_EQ(w.input.GetTouch(1).phase, TouchPhase::Began);
  w.input.InjectTouchEnd(0, {110, 100});
  w.Frame();
  EXPECT_EQ(w.input.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(w.input.GetTouch(1).phase, TouchPhase::Stationary);
}

// A touch carries one phase per frame, so the end is held back until the next frame; otherwise
// polling code would miss either the landing or the lift.
TEST(InputTouches, TapInsideOneFrameIsReportedBeganThenEnded) {
  InputWorld w;
  w.input.InjectTouchBegin(5, {50, 50});
  w.input.InjectTouchEnd(5, {50, 50});
  w.Frame();
  ASSERT_EQ(w.input.touchCount(), 1);
  EXPECT_EQ(w.input.GetTouch(0).phase, TouchPhase::Began);
  w.Frame();
  ASSERT_EQ(w.input.touchCount(), 1);
  EXPECT_EQ(w.input.GetTouch(0).phase, TouchPhase::Ended);
}

// Going to the background ends touches as Canceled, not Ended, so code can tell an interruption
// from a real lift.
TEST(InputTouches, FocusLossCancelsTouches) {
  InputWorld w;
  w.input.InjectTouchBegin(0, {50, 50});
  w.Frame();
  SDL_Event bg{};
  bg.type = SDL_APP_WILLENTERBACKGROUND;
  w.input.InjectEvent(bg);
  w.Frame();
  ASSERT_EQ(w.input.touchCount(), 1);
  EXPECT_EQ(w.input.GetTouch(0).phase, TouchPhase::Canceled);
}

TEST(InputTouches, OutOfRangeIndexLogsAndReadsIdle) {
  InputWorld w;
  LogCapture log;
  EXPECT_EQ(w.input.GetTouch(2).phase, TouchPhase::Began);
  EXPECT_TRUE(log.Contains("touch index 2 is out of range", LogLevel::Error));
}

TEST(InputMouse, PositionIsBottomLeftOriginAndSynthesisedEventsAreIgnored) {
  InputWorld w;
  w.input.SetScreenSize({800, 600});
  w.input.InjectMouseButton(0, true, {200, 150});
  w.Frame();
  EXPECT_TRUE(w.input.GetMouseButtonDown(0));
  EXPECT_EQ(w.input.mousePosition(), Vec2(200, 150));

  // SDL's mouse copy of a touch, and its touch copy of the mouse, must not count twice.
  SDL_Event fromTouch{};
  fromTouch.type = SDL_MOUSEBUTTONUP;
  fromTouch.button.which = SDL_TOUCH_MOUSEID;
  fromTouch.button.button = SDL_BUTTON_LEFT;
  fromTouch.button.x = 10;
  fromTouch.button.y = 10;
  SDL_Event fromMouse{};
  fromMouse.type = SDL_FINGERDOWN;
  fromMouse.tfinger.touchId = SDL_MOUSE_TOUCHID;
  // The copy asks for a left-button release at (10, 10); both the held button and the old position
  // must survive it. The finger copy must add no touch.
  w.input.InjectEvent(fromTouch);
  w.input.InjectEvent(fromMouse);
  w.Frame();
  EXPECT_TRUE(w.input.GetMouseButton(0)) << "the synthetic release was ignored";
  EXPECT_EQ(w.input.mousePosition(), Vec2(200, 150));
  EXPECT_EQ(w.input.touchCount(), 0);
}

// Tilt builds up over time: two frames at 1/16 s and 120 degrees/s give 15 degrees, and six would
// give 45 but stop at 30.
TEST(InputAccelerometer, KeysTiltTheStandInUntilASensorReports) {
  InputWorld w;  // 120 degrees/s, 30 degrees at most
  EXPECT_NEAR(w.input.acceleration().z, -1.0f, 1e-6f) << "level device";
  w.input.InjectKeyDown(KeyCode::L);
  w.Frame(2);  // 1/8 s: 15 degrees
  EXPECT_NEAR(w.input.acceleration().x, std::sin(15.0f * kDeg2Rad), 1e-5f);
  w.Frame(4);
  EXPECT_NEAR(w.input.acceleration().x, 0.5f, 1e-5f) << "capped at 30 degrees: half a g";
  w.input.InjectKeyUp(KeyCode::L);
  w.input.InjectKeyDown(KeyCode::J);
  // Half a second covers 60 degrees, just enough to swing from +30 to the opposite limit at -30.
  w.Frame(8);
  EXPECT_NEAR(w.input.acceleration().x, -0.5f, 1e-5f);

  // J is still held here, so the exact sensor values show that the keys no longer contribute.
  w.input.InjectAcceleration({0.2f, -0.1f, -0.97f});
  w.Frame();
  EXPECT_TRUE(w.input.hasAccelerometer());
  EXPECT_NEAR(w.input.acceleration().x, 0.2f, 1e-5f) << "a sensor replaces the keys";
  EXPECT_NEAR(w.input.acceleration().y, -0.1f, 1e-5f);
  EXPECT_NEAR(w.input.acceleration().z, -0.97f, 1e-5f);
}

TEST(InputGamepad, ScriptedPadAppearsAndReportsButtonsAndSticks) {
  InputWorld w;
  EXPECT_EQ(w.input.gamepadCount(), 0);
  // No connect call is needed: the first scripted event for pad 0 makes it count as present from
  // the next frame.
  w.input.InjectGamepadButton(0, GamepadButton::B, true);
  w.input.InjectGamepadAxis(0, GamepadAxis::LeftX, -1.0f);
  w.Frame();
  ASSERT_EQ(w.input.gamepadCount(), 1);
  EXPECT_TRUE(w.input.GetGamepadButtonDown(GamepadButton::B));
  EXPECT_FLOAT_EQ(w.input.GetGamepadAxis(GamepadAxis::LeftX), -1.0f);
  w.Frame();
  EXPECT_FALSE(w.input.GetGamepadButtonDown(GamepadButton::B));
  EXPECT_TRUE(w.input.GetGamepadButton(GamepadButton::B));
  EXPECT_FLOAT_EQ(w.input.GetGamepadAxis(GamepadAxis::LeftX, 1), 0.0f) << "no second pad";

  w.input.InjectGamepadRemoved(0);
  w.Frame();
  EXPECT_EQ(w.input.gamepadCount(), 0);
  EXPECT_FALSE(w.input.GetGamepadButton(GamepadButton::B)) << "an unplugged pad holds nothing";
}

// Listeners run inside Frame, after each event has been applied, so a listener that queries the
// input sees the new state. They are removed by the id that AddEventListener returned.
TEST(InputEvents, ListenersSeeScriptedEventsInOrderAfterTheStateChanged) {
  InputWorld w;
  std::vector<Uint32> seen;
  bool keyHeldWhenSeen = false;
  const uint64_t id = w.input.AddEventListener([&](const SDL_Event& e) {
    seen.push_back(e.type);
    if (e.type == SDL_KEYDOWN) keyHeldWhenSeen = w.input.GetKey(KeyCode::Q);
  });
  w.input.InjectKeyDown(KeyCode::Q);
  w.input.InjectMouseWheel({0, 1});
  EXPECT_TRUE(seen.empty()) << "nothing is applied before the next frame";
  w.Frame();
  EXPECT_EQ(seen, (std::vector<Uint32>{SDL_KEYDOWN, SDL_MOUSEWHEEL}));
  EXPECT_TRUE(keyHeldWhenSeen);
  w.input.RemoveEventListener(id);
  w.input.InjectKeyUp(KeyCode::Q);
  w.Frame();
  EXPECT_EQ(seen.size(), 2u);
}

TEST(InputFacade, ReadsIdleWithoutAWorldAndCreatesTheModuleOnFirstUse) {
  // Needs no World alive at this point, so a world leaked by an earlier test would make it fail.
  EXPECT_EQ(Input::module(), nullptr);
  EXPECT_FALSE(Input::GetKey(KeyCode::A));
  EXPECT_EQ(Input::touchCount(), 0);
  World world;
  // Asked through the facade before GetModule is called, so it is the facade that has to bring the
  // module into being.
  ASSERT_NE(Input::module(), nullptr);
  EXPECT_EQ(Input::module(), world.GetModule<InputModule>());
}

}  // namespace
}  // namespace platform
