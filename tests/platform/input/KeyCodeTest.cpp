/*
 * Checks that names and codes for keys, gamepad buttons and gamepad axes convert into each other
 * without loss. The round-trip tests walk the enums by index up to their count constants, so a
 * newly added entry is covered without editing a test. Fixed tables then pin the spellings that a
 * round trip cannot reach, such as aliases and lower case. The parsers return success as a bool
 * and deliver the value through an out parameter.
 */
#include <gtest/gtest.h>

#include "platform/input/Gamepad.h"
#include "platform/input/KeyCode.h"

namespace platform {
namespace {

TEST(InputKeyCodes, EveryNameParsesBackAndEveryKeyRoundTripsThroughSdl) {
  // Starts at 1, so the entry with value 0 takes no part in the round trip.
  for (int i = 1; i < kKeyCodeCount; ++i) {
    const auto key = static_cast<KeyCode>(i);
    KeyCode parsed = KeyCode::None;
    ASSERT_TRUE(KeyCodeFromName(KeyCodeName(key), parsed)) << KeyCodeName(key);
    EXPECT_EQ(parsed, key) << KeyCodeName(key);
    ASSERT_NE(SdlKeycodeOf(key), 0) << KeyCodeName(key) << " has no SDL key";
    EXPECT_EQ(KeyCodeFromSdl(SdlKeycodeOf(key)), key) << KeyCodeName(key);
  }
}

TEST(InputKeyCodes, SettingsStyleNamesAndAliases) {
  struct Case {
    const char* name;
    KeyCode key;
  };
  const Case cases[] = {
      {"Left Shift", KeyCode::LeftShift},
      {"left control", KeyCode::LeftControl},
      {"space", KeyCode::Space},
      {"Enter", KeyCode::Return},
      {"Esc", KeyCode::Escape},
      {"7", KeyCode::Alpha7},
      {"f11", KeyCode::F11},
      {"Up", KeyCode::UpArrow},
  };
  // The table mixes case ("left control", "f11") and aliases ("Esc" for Escape, "7" for Alpha7),
  // so both must be accepted.
  for (const auto& c : cases) {
    KeyCode k = KeyCode::None;
    EXPECT_TRUE(KeyCodeFromName(c.name, k)) << c.name;
    EXPECT_EQ(k, c.key) << c.name;
  }
  // Left unset on purpose of these checks: a refused name is judged by the return value alone.
  KeyCode k;
  EXPECT_FALSE(KeyCodeFromName("Hyper", k));
  EXPECT_FALSE(KeyCodeFromName("", k));
}

TEST(InputKeyCodes, GamepadNamesRoundTrip) {
  for (int i = 0; i < kGamepadButtonCount; ++i) {
    GamepadButton b;
    // ASSERT rather than EXPECT, because `b` holds no value until the parse has succeeded.
    ASSERT_TRUE(GamepadButtonFromName(GamepadButtonName(static_cast<GamepadButton>(i)), b));
    EXPECT_EQ(static_cast<int>(b), i);
  }
  for (int i = 0; i < kGamepadAxisCount; ++i) {
    GamepadAxis a;
    ASSERT_TRUE(GamepadAxisFromName(GamepadAxisName(static_cast<GamepadAxis>(i)), a));
    EXPECT_EQ(static_cast<int>(a), i);
  }
  GamepadAxis a;
  ASSERT_TRUE(GamepadAxisFromName("RightTrigger", a)) << "SDL's own spelling";
  EXPECT_EQ(a, GamepadAxis::TriggerRight);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// Every key's name parses back to the key, including the letter that shares its name with the list's
// entry macro.
TEST(InputKeyCode, EveryNameRoundTrips) {
  for (int i = 1; i < kKeyCodeCount; ++i) {
    const auto key = static_cast<KeyCode>(i);
    KeyCode back = KeyCode::None;
    ASSERT_TRUE(KeyCodeFromName(KeyCodeName(key), back)) << KeyCodeName(key);
    EXPECT_EQ(back, key) << KeyCodeName(key);
  }
  // A round trip would also pass if both directions shared a wrong spelling, so this one name is
  // compared as text.
  EXPECT_EQ(KeyCodeName(KeyCode::X), "X");
}

}  // namespace
}  // namespace platform
