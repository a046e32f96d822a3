/*
 * Parses small JSON scripts and checks the resulting events or error text, then plays one script
 * into a World and reads back touches and tilt. Parsing needs no world. Playback works in pairs:
 * Advance moves the player's clock and queues what has come due, and the next World::Frame makes
 * it visible in the input module.
 */
#include <gtest/gtest.h>

#include "platform/input/InputModule.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputScriptPlayer.h"
#include "platform/scene/Scene.h"

using namespace platform;

namespace {

TEST(InputScript, ParsesEventsInTimeOrder) {
  InputScript s;
  std::string error;
  ASSERT_TRUE(InputScript::Parse(R"({"events": [{"t": 1, "key": "W"}, {"t": 0.5, "tap": "Gas", "finger": 2},
      {"t": 0, "tilt_deg": 30}]})",
                                 "test", s, error))
      << error;
  // Sorted by time the list reads tilt at 0, press at 0.5, release at 0.6, key at 1, whatever
  // order the JSON had.
  ASSERT_EQ(s.events.size(), 4u) << "a tap is a press and a release";
  EXPECT_EQ(s.events[0].kind, InputScriptEvent::Kind::Tilt);
  EXPECT_NEAR(s.events[0].tilt.x, 0.5f, 1e-5f) << "30 degrees reads 0.5 g";
  EXPECT_EQ(s.events[1].kind, InputScriptEvent::Kind::Press);
  EXPECT_EQ(s.events[2].kind, InputScriptEvent::Kind::Release);
  EXPECT_NEAR(s.events[2].time, 0.6f, 1e-6f);
  EXPECT_EQ(s.events[3].key, KeyCode::W);
}

TEST(InputScript, BadScriptsNameWhatIsWrongAndChangeNothing) {
  struct Case {
    const char* json;
    const char* mentions;
  } cases[] = {
      {"not json", "not valid JSON"},
      {R"([{"t": -1, "key": "W"}])", "negative"},
      {R"([{"key": "NoSuchKey"}])", "unknown key"},
      {R"([{"touch": "sideways"}])", "phase"},
      {R"([{"press": "Gas", "colour": 1}])", "unknown field \"colour\""},
      {R"([{"t": 0}])", "needs one of"},
      {R"({"events": 3})", "must be an array"},
  };
  for (const Case& c : cases) {
    InputScript s;
    // One placeholder event goes in first, so a failed parse that cleared or filled the list would
    // change the size.
    s.events.resize(1);
    std::string error;
    EXPECT_FALSE(InputScript::Parse(c.json, "script.json", s, error)) << c.json;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    EXPECT_NE(error.find("script.json"), std::string::npos) << "names the source";
    EXPECT_EQ(s.events.size(), 1u) << "the old script stays";
  }
}

TEST(InputScriptPlayer, PlaysThroughTheInputQueueWhenDue) {
  World world;
  InputModule& input = world.Module<InputModule>();
  input.SetScreenSize({800, 400});
  InputScript s;
  std::string error;
  ASSERT_TRUE(InputScript::Parse(R"([{"t": 0, "touch": "down", "finger": 1, "at": [0.25, 0.5]},
      {"t": 0.1, "press": "Pedal", "finger": 2, "at": [0.5, 0]}, {"t": 0.2, "tilt": [0.3, 0, -0.9]}])",
                                 "test", s, error));
  InputScriptPlayer player(input, s, [](std::string_view name, Vec2& centre, Vec2& size) {
    if (name != "Pedal") return false;
    centre = {700, 100};
    size = {100, 200};
    return true;
  });
  player.Advance(0.0f);
  world.Frame(1.0f / 60.0f);
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).position, Vec2(200, 200)) << "screen fractions, origin bottom-left";
  player.Advance(0.05f);
  world.Frame(1.0f / 60.0f);
  EXPECT_EQ(input.touchCount(), 1) << "not due yet";
  // The clock now stands at 0.05 + 0.2 = 0.25 s, past both 0.1 and 0.2, so the press and the tilt
  // arrive in the same frame.
  player.Advance(0.2f);
  world.Frame(1.0f / 60.0f);
  ASSERT_EQ(input.touchCount(), 2);
  // For a named widget `at` counts in widget sizes from its centre: x = 700 + 0.5 x 100, y = 100 +
  // 0 x 200.
  EXPECT_EQ(input.GetTouch(1).position, Vec2(750, 100)) << "half the widget's width right of its centre";
  EXPECT_NEAR(input.acceleration().x, 0.3f, 1e-5f);
  EXPECT_TRUE(player.finished());
}

}  // namespace
