/*
 * Drives named axes and buttons with scripted input and checks the values read back. Injected
 * events wait in the input module until Frame runs, so each test injects, steps one or more frames
 * and then reads. GetAxis gives the eased value for keys, while GetAxisRaw gives the target
 * without easing. The expected numbers follow from the sensitivities, gravities and dead zones in
 * the driving map and from the 1/16 s frame, so changing either means recomputing them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "InputTestSupport.h"
#include "platform/core/Log.h"

namespace platform {
namespace {

using testing::InputWorld;
using testing::WriteMapFile;

// Sensitivity 2 and gravity 4 at 1/16 s frames: steps of 0.125 up and 0.25 down, exact in floats.
constexpr std::string_view kDrivingMap = R"({
  "axes": [
    { "name": "Gamepad Throttle", "gamepadAxis": "triggerright", "deadZone": 0.2 },
    { "name": "Steer", "positive": ["D", "RightArrow"], "negative": ["A"], "gamepadPositive": ["dpright"],
      "sensitivity": 2, "gravity": 4 },
    { "name": "Snappy", "positive": ["D"], "negative": ["A"], "sensitivity": 2, "gravity": 4, "snap": true },
    { "name": "Vertical", "gamepadAxis": "lefty", "invert": true, "deadZone": 0.1, "positive": ["W"] },
    { "name": "Mouse X", "mouse": "x", "mouseSensitivity": 0.1 },
    { "name": "Mouse ScrollWheel", "mouse": "wheel", "mouseSensitivity": 0.5 }
  ],
  "buttons": [ { "name": "Jump", "keys": ["Space"], "gamepadButtons": ["a"] } ]
})";

// Gives each test its own world with the driving map loaded. A failed load in SetUp is fatal, so
// the test body does not run against an empty map.
class InputAxes : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(w.input.LoadMap(WriteMapFile("driving_map.json", kDrivingMap))); }
  InputWorld w;
};

struct TriggerCase {
  const char* reason;
  float trigger;
  float expected;
};

// Travel past the dead zone is stretched back to 0..1: (0.6 - 0.2) / (1 - 0.2) = 0.5. The cases
// share one world and allow one frame each, so the test also shows that an analogue source is not
// eased.
TEST_F(InputAxes, TriggerReachesNamedAxisThroughDeadZone) {
  const TriggerCase cases[] = {
      {"resting trigger", 0.0f, 0.0f},
      {"inside the dead zone reads 0", 0.15f, 0.0f},
      {"edge of the dead zone still 0", 0.2f, 0.0f},
      {"rest of the travel is rescaled from the zone's edge", 0.6f, 0.5f},
      {"full travel still reads 1", 1.0f, 1.0f},
  };
  for (const auto& c : cases) {
    w.input.InjectGamepadAxis(0, GamepadAxis::TriggerRight, c.trigger);
    w.Frame();
    EXPECT_NEAR(w.input.GetAxis("Gamepad Throttle"), c.expected, 1e-4f) << c.reason;
    EXPECT_NEAR(w.input.GetAxisRaw("Gamepad Throttle"), c.expected, 1e-4f) << c.reason << " (raw)";
    // The device reading skips the map, so it keeps the unscaled trigger value even inside the
    // dead zone.
    EXPECT_NEAR(w.input.GetGamepadAxis(GamepadAxis::TriggerRight), c.trigger, 1e-4f) << c.reason << " (device)";
  }
}

TEST_F(InputAxes, InvertedStickWithKeyAlternateReadsStrongerSource) {
  // Inverting gives 0.55, and the 0.1 dead zone turns that into (0.55 - 0.1) / 0.9 = 0.5.
  w.input.InjectGamepadAxis(0, GamepadAxis::LeftY, -0.55f);  // stick pushed up (SDL's y is down)
  w.Frame();
  EXPECT_NEAR(w.input.GetAxis("Vertical"), 0.5f, 1e-4f);
  w.input.InjectKeyDown(KeyCode::W);
  w.Frame(8);
  EXPECT_FLOAT_EQ(w.input.GetAxis("Vertical"), 1.0f) << "the held key outweighs the half-pushed stick";
}

struct EaseCase {
  const char* reason;
  int heldFrames;
  int releasedFrames;
  float expected;
};

// Each case starts from a fresh world, so the axis begins at 0 and no easing carries over. Eight
// frames held reach 8 * 0.125 = 1, and one frame released leaves 1 - 0.25 = 0.75. Two frames held
// reach only 0.25, which a single gravity step takes back to 0.
TEST_F(InputAxes, TappedKeyRisesWithSensitivityAndFallsWithGravity) {
  const EaseCase cases[] = {
      {"one frame held: one sensitivity step", 1, 0, 0.125f},
      {"quarter second held", 4, 0, 0.5f},
      {"half a second reaches 1", 8, 0, 1.0f},
      {"longer stays at 1", 12, 0, 1.0f},
      {"one frame after release: one gravity step", 8, 1, 0.75f},
      {"falls back to 0 and stops there", 8, 6, 0.0f},
      {"a short tap falls from where it got to", 2, 1, 0.0f},
  };
  for (const auto& c : cases) {
    InputWorld fresh;
    ASSERT_TRUE(fresh.input.LoadMap(WriteMapFile("driving_map.json", kDrivingMap)));
    fresh.input.InjectKeyDown(KeyCode::D);
    fresh.Frame(c.heldFrames);
    EXPECT_FLOAT_EQ(fresh.input.GetAxisRaw("Steer"), 1.0f) << c.reason;
    fresh.input.InjectKeyUp(KeyCode::D);
    // With releasedFrames 0 no frame runs, so the key-up stays queued and the axis is read as it
    // was while held.
    fresh.Frame(c.releasedFrames);
    if (c.releasedFrames > 0) {
      EXPECT_FLOAT_EQ(fresh.input.GetAxisRaw("Steer"), 0.0f) << c.reason;
    }
    EXPECT_FLOAT_EQ(fresh.input.GetAxis("Steer"), c.expected) << c.reason;
  }
}

// The press still counts as held for this frame's axis step, 2 / 16 = 0.125, although the key's
// final state is up. Down and up are therefore both reported while GetKey is false.
TEST_F(InputAxes, KeyPressedAndReleasedInsideOneFrameStillMovesTheAxis) {
  w.input.InjectKeyDown(KeyCode::RightArrow);
  w.input.InjectKeyUp(KeyCode::RightArrow);
  w.Frame();
  EXPECT_FLOAT_EQ(w.input.GetAxis("Steer"), 0.125f);
  EXPECT_FALSE(w.input.GetKey(KeyCode::RightArrow));
  EXPECT_TRUE(w.input.GetKeyDown(KeyCode::RightArrow));
  EXPECT_TRUE(w.input.GetKeyUp(KeyCode::RightArrow));
}

// Both axes stand at 1 when the direction flips. The opposite key moves the axis by sensitivity,
// not gravity, so Steer drops by 0.125 rather than 0.25.
TEST_F(InputAxes, SnapJumpsToZeroOnTheOppositeKey) {
  w.input.InjectKeyDown(KeyCode::D);
  w.Frame(8);
  w.input.InjectKeyUp(KeyCode::D);
  w.input.InjectKeyDown(KeyCode::A);
  w.Frame();
  EXPECT_FLOAT_EQ(w.input.GetAxis("Snappy"), -0.125f) << "snap: from 0, one step the other way";
  EXPECT_FLOAT_EQ(w.input.GetAxis("Steer"), 0.875f) << "no snap: one sensitivity step back from 1";
}

TEST_F(InputAxes, BothDirectionsHeldCancel) {
  w.input.InjectKeyDown(KeyCode::D);
  w.input.InjectKeyDown(KeyCode::A);
  w.Frame(3);
  EXPECT_FLOAT_EQ(w.input.GetAxis("Steer"), 0.0f);
  EXPECT_FLOAT_EQ(w.input.GetAxisRaw("Steer"), 0.0f);
}

TEST_F(InputAxes, GamepadButtonDrivesDigitalAxisLikeAKey) {
  w.input.InjectGamepadButton(0, GamepadButton::DPadRight, true);
  w.Frame(4);
  EXPECT_FLOAT_EQ(w.input.GetAxis("Steer"), 0.5f);
}

TEST_F(InputAxes, MouseAxesFollowMotionAndWheelForOneFrame) {
  // The first move only sets a known pointer position, so the next one yields a delta of 30
  // pixels, or 3.0 at sensitivity 0.1. Two wheel steps at 0.5 give 1.0.
  w.input.InjectMouseMove({100, 100});
  w.Frame();
  w.input.InjectMouseMove({130, 90});
  w.input.InjectMouseWheel({0, 2});
  w.Frame();
  EXPECT_NEAR(w.input.GetAxis("Mouse X"), 3.0f, 1e-5f);
  EXPECT_NEAR(w.input.GetAxis("Mouse ScrollWheel"), 1.0f, 1e-5f);
  w.Frame();
  EXPECT_FLOAT_EQ(w.input.GetAxis("Mouse X"), 0.0f) << "no motion, no value";
  EXPECT_FLOAT_EQ(w.input.GetAxis("Mouse ScrollWheel"), 0.0f);
}

TEST_F(InputAxes, OverrideHoldsValueFromNextFrameUntilCleared) {
  w.input.InjectAxisOverride("Steer", -0.3f);
  EXPECT_FLOAT_EQ(w.input.GetAxis("Steer"), 0.0f) << "scripted input waits for the next frame";
  w.Frame(3);
  EXPECT_FLOAT_EQ(w.input.GetAxis("Steer"), -0.3f);
  EXPECT_FLOAT_EQ(w.input.GetAxisRaw("Steer"), -0.3f);
  w.input.ClearAxisOverride("Steer");
  w.Frame();
  // One gravity step from -0.3 would leave -0.05, so reading exactly 0 shows that the override
  // does not feed the eased value.
  EXPECT_FLOAT_EQ(w.input.GetAxis("Steer"), 0.0f);
}

TEST_F(InputAxes, UnknownAxisReadsZeroWithOneError) {
  LogCapture log;
  EXPECT_FLOAT_EQ(w.input.GetAxis("Horizonal"), 0.0f);
  EXPECT_FALSE(w.input.GetButton("Jumpp"));
  w.Frame();
  EXPECT_FLOAT_EQ(w.input.GetAxis("Horizonal"), 0.0f);
  // Three reads give two errors: the second read of the same unknown axis, even a frame later, is
  // not logged again.
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);
  EXPECT_TRUE(log.Contains("\"Horizonal\" is not set up", LogLevel::Error));
  EXPECT_TRUE(log.Contains("\"Jumpp\" is not set up", LogLevel::Error));
}

// An id can be taken before its name is in the map; it reads the axis once a later load defines
// it. Sensitivity 1000 makes a 62.5 step in one frame, which is capped at 1, so no ramp has to be
// waited for.
TEST_F(InputAxes, HandlesSurviveMapReloadAndBindToNewlyAddedNames) {
  const InputId steer = w.input.AxisId("Steer");
  const InputId later = w.input.AxisId("Added Later");
  ASSERT_TRUE(w.input.LoadMapFromText(R"({"axes":[{"name":"Added Later","positive":["K"],"sensitivity":1000},
                                                    {"name":"Steer","positive":["D"],"sensitivity":1000}]})",
                                      "reloaded map"));
  w.input.InjectKeyDown(KeyCode::K);
  w.input.InjectKeyDown(KeyCode::D);
  w.Frame();
  EXPECT_FLOAT_EQ(w.input.GetAxis(steer), 1.0f);
  EXPECT_FLOAT_EQ(w.input.GetAxis(later), 1.0f);
}

TEST_F(InputAxes, NamedButtonDownAndUpOnlyInTheirFrames) {
  const InputId jump = w.input.ButtonId("Jump");
  w.input.InjectKeyDown(KeyCode::Space);
  w.Frame();
  EXPECT_TRUE(w.input.GetButtonDown(jump));
  EXPECT_TRUE(w.input.GetButton(jump));
  // A second source going down while the first is held is not a new press.
  w.input.InjectGamepadButton(0, GamepadButton::A, true);
  w.Frame();
  EXPECT_FALSE(w.input.GetButtonDown(jump));
  // The button is up only when its last source is released, so letting go of Space alone must not
  // report an up.
  w.input.InjectKeyUp(KeyCode::Space);
  w.Frame();
  EXPECT_TRUE(w.input.GetButton(jump)) << "the gamepad button still holds it";
  EXPECT_FALSE(w.input.GetButtonUp(jump));
  w.input.InjectGamepadButton(0, GamepadButton::A, false);
  w.Frame();
  EXPECT_TRUE(w.input.GetButtonUp(jump));
  EXPECT_FALSE(w.input.GetButton(jump));
  w.Frame();
  EXPECT_FALSE(w.input.GetButtonUp(jump));
}

}  // namespace
}  // namespace platform
