/*
 * Checks that the input map loader accepts good files and refuses bad ones with a message a map's
 * writer can act on. A table of faulty maps runs through one parameterised test: it loads a good
 * map, tries the bad one, then checks both the logged error and that the good map still works. Two
 * further tests cover a missing file and the shipped map, which must define the names listed
 * there.
 */
#include <gtest/gtest.h>

#include <string>

#include "InputTestSupport.h"
#include "platform/core/Log.h"
#include "platform/input/InputMap.h"

namespace platform {
namespace {

using testing::InputWorld;
using testing::WriteMapFile;

// Sensitivity 1000 takes the axis to 1 within a single frame, so the refusal test can check it
// right after one press.
constexpr std::string_view kGoodMap = R"({
  "axes": [ { "name": "Good", "positive": ["G"], "sensitivity": 1000 } ],
  "buttons": [ { "name": "Fire", "keys": ["F"] } ]
})";

// One faulty map and a piece of the error text it must produce. The text is matched as a
// substring, so a row may leave out the parts it does not care about.
struct BadMapCase {
  const char* reason;
  const char* json;
  const char* mentions;  // the entry and what was wrong with it
};

class InputMapRefusal : public ::testing::TestWithParam<BadMapCase> {};

// Loading is all or nothing: a refused file must leave the earlier axes and buttons bound, not a
// half-applied mix of both maps.
TEST_P(InputMapRefusal, NamesFileAndEntryAndKeepsOldMap) {
  const BadMapCase& c = GetParam();
  InputWorld w;
  ASSERT_TRUE(w.input.LoadMap(WriteMapFile("good_map.json", kGoodMap)));
  const std::string badPath = WriteMapFile("bad_map.json", c.json);

  // Starts capturing after the good map has loaded, so the count of one covers the refused load
  // alone.
  LogCapture log;
  EXPECT_FALSE(w.input.LoadMap(badPath)) << c.reason;
  ASSERT_EQ(log.Count(LogLevel::Error), 1u) << c.reason;
  EXPECT_TRUE(log.Contains(badPath, LogLevel::Error)) << c.reason << ": " << log.entries()[0].text;
  EXPECT_TRUE(log.Contains(c.mentions, LogLevel::Error)) << c.reason << ": " << log.entries()[0].text;

  // The previous map still drives its axis and button.
  w.input.InjectKeyDown(KeyCode::G);
  w.input.InjectKeyDown(KeyCode::F);
  w.Frame();
  EXPECT_FLOAT_EQ(w.input.GetAxis("Good"), 1.0f) << c.reason;
  EXPECT_TRUE(w.input.GetButton("Fire")) << c.reason;
  // Reading an axis or button that is not set up logs an error, so an unchanged count confirms
  // that both names are still known.
  EXPECT_EQ(log.Count(LogLevel::Error), 1u) << "no missing-axis errors after a refused load";
}

// Each row holds a single fault, because the test expects exactly one error. Entry indices count
// from 0, so the second axis is axes[1]. The value 4294967296 is 2^32, which cut to 32 bits would
// become 0 and pass as a valid button, so the range must be checked before narrowing. 1e400 is
// beyond the largest double, about 1.8e308, and is refused while parsing, which is why its message
// names no entry.
INSTANTIATE_TEST_SUITE_P(
    InputMapEntries, InputMapRefusal,
    ::testing::Values(
        BadMapCase{"misspelt key name", R"({"axes":[{"name":"Throttle","positive":["Spcae"]}]})",
                   "axes[0] \"Throttle\": unknown key name \"Spcae\" in \"positive\""},
        BadMapCase{"number given as text", R"({"axes":[{"name":"Steer","positive":["D"],"sensitivity":"fast"}]})",
                   "axes[0] \"Steer\": \"sensitivity\" must be a number"},
        BadMapCase{"entry without a name", R"({"axes":[{"name":"A","positive":["A"]},{"positive":["B"]}]})",
                   "axes[1]: missing field \"name\""},
        BadMapCase{"misspelt field is not silently ignored",
                   R"({"axes":[{"name":"Brake","positive":["S"],"gravty":3}]})",
                   "axes[0] \"Brake\": unknown field \"gravty\""},
        BadMapCase{"axis with nothing to read", R"({"axes":[{"name":"Empty"}]})", "axes[0] \"Empty\": has no source"},
        BadMapCase{"dead zone of 1 would divide by zero",
                   R"({"axes":[{"name":"Gas","gamepadAxis":"triggerright","deadZone":1}]})",
                   "axes[0] \"Gas\": \"deadZone\" is 1"},
        BadMapCase{"negative gravity", R"({"axes":[{"name":"Gas","positive":["W"],"gravity":-1}]})",
                   "\"gravity\" is -1"},
        BadMapCase{"unknown gamepad axis", R"({"axes":[{"name":"Gas","gamepadAxis":"triggermiddle"}]})",
                   "unknown gamepad axis \"triggermiddle\""},
        BadMapCase{"unknown gamepad button", R"({"buttons":[{"name":"Jump","gamepadButtons":["z"]}]})",
                   "buttons[0] \"Jump\": unknown gamepad button \"z\""},
        BadMapCase{"mouse button past middle", R"({"buttons":[{"name":"Fire1","mouseButtons":[5]}]})",
                   "buttons[0] \"Fire1\": \"mouseButtons\""},
        BadMapCase{"mouse button that wraps to 0 as a 32-bit int",
                   R"({"buttons":[{"name":"Fire1","mouseButtons":[4294967296]}]})",
                   "buttons[0] \"Fire1\": \"mouseButtons\""},
        BadMapCase{"number too large for a double", R"({"axes":[{"name":"Gas","positive":["W"],"gravity":1e400}]})",
                   "bad_map.json: not valid JSON"},
        BadMapCase{"key list given as one string", R"({"buttons":[{"name":"Jump","keys":"Space"}]})",
                   "\"keys\" must be a list"},
        BadMapCase{"two axes of one name",
                   R"({"axes":[{"name":"Steer","positive":["D"]},{"name":"Steer","positive":["L"]}]})",
                   "axes[1] \"Steer\": repeats an axis name"},
        BadMapCase{"broken JSON", R"({"axes":[{"name":"Steer",)", "bad_map.json: not valid JSON"},
        BadMapCase{"top level is a list", R"([1,2])", "top level must be an object"}));

// The error must carry the path as it was given, since no entry can be named when the file never
// opened.
TEST(InputMapFile, MissingFileIsRefusedWithItsPath) {
  InputWorld w;
  LogCapture log;
  EXPECT_FALSE(w.input.LoadMap("/nonexistent/InputMap.json"));
  EXPECT_TRUE(log.Contains("/nonexistent/InputMap.json: could not be opened", LogLevel::Error));
}

// Loads the map directly, without a world, and looks up names only; bindings and tuning values can
// change without breaking it. Renaming or dropping a listed entry does break it.
TEST(InputMapFile, DefaultAssetHasEveryNameTheGameReads) {
  Result<InputMap> loaded = InputMap::Load(std::string(CITYDRIVE_ASSETS_DIR) + "/Input/InputMap.json");
  ASSERT_TRUE(loaded) << loaded.error().Text();
  // Refers into loaded, which therefore has to outlive the lookups below.
  const InputMap& map = *loaded;
  // EXPECT rather than ASSERT lets the loop go on, so one run reports all the missing axes.
  for (const char* axis : {"Vertical",
                           "Horizontal",
                           "Throttle",
                           "Brake",
                           "Steer",
                           "Handbrake",
                           "Boost",
                           "Mouse X",
                           "Mouse Y",
                           "Mouse ScrollWheel",
                           "Gamepad Throttle",
                           "Gamepad Brake",
                           "Xbox_Vertical",
                           "Xbox_Horizontal",
                           "Xbox_TriggerLeft",
                           "Xbox_TriggerRight",
                           "Xbox_MouseX",
                           "Xbox_MouseY",
                           "Xbox_DPadHorizontal",
                           "Xbox_DPadVertical"})
    EXPECT_NE(map.FindAxis(axis), nullptr) << axis;
  // Handbrake and Boost are in both lists: axes and buttons are looked up separately, so each name
  // needs an entry of both kinds.
  for (const char* button :
       {"Fire1", "Jump", "Cancel", "Submit", "Handbrake", "Boost", "Xbox_A", "Xbox_B", "Xbox_X", "Xbox_Y", "Xbox_LB",
        "Xbox_RB", "Xbox_Back", "Xbox_Start", "Xbox_ClickLeft", "Xbox_ClickRight"})
    EXPECT_NE(map.FindButton(button), nullptr) << button;
}

}  // namespace
}  // namespace platform
