/*
 * Checks both ends of a scripted drive: reading phases from built-in names or JSON files, and
 * reducing recorded samples to figures. The script tests write real files into the test build
 * directory and load them back. The summary tests pass hand-made samples to Add in order, so each
 * expected figure can be worked out from the trace without running any physics.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/DriveScript.h"
#include "app/DriveSummary.h"

namespace {

std::filesystem::path WriteScript(const std::string& name, const std::string& text) {
  const auto path = std::filesystem::path(CITYDRIVE_TEST_BINARY_DIR) / name;
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // caller loads it. An existing file of the same name is replaced.
  std::ofstream(path) << text;
  return path;
}

TEST(DriveScript, BuiltInsAndAScriptFile) {
  for (const auto& n : DriveScript::BuiltInNames()) EXPECT_TRUE(DriveScript::BuiltIn(n)) << n;
  const auto path = WriteScript("lane.json", R"({"name": "lane", "phases": [
      {"label": "go", "holdSpeed": 100, "seconds": 20, "untilSpeedAtLeast": 99},
      {"steer": -0.3, "throttle": 0.5, "seconds": 1.5}]})");
  auto s = DriveScript::Resolve(path.string());
  ASSERT_TRUE(s) << s.error().Text();
  ASSERT_EQ(s->phases.size(), 2u);
  EXPECT_EQ(*s->phases[0].holdSpeedKmh, 100.0f);
  EXPECT_FLOAT_EQ(s->phases[1].steer, -0.3f);
  // A speed condition can end a phase early but does not shorten its bound: 20 + 1.5 gives 21.5
  // seconds.
  EXPECT_FLOAT_EQ(s->totalMaxSeconds(), 21.5f);
}

TEST(DriveScript, BrokenScriptsNameTheFilePhaseAndField) {
  struct Case {
    const char* text;
    const char* mentions;
    const char* why;
  };
  // Phases are numbered from 0 in the messages, so the row whose second phase lacks its seconds
  // expects "phase 1".
  const Case cases[] = {
      {"{", "malformed JSON", "syntax"},
      {R"({"phases": []})", "non-empty", "no phases"},
      {R"({"phases": [{"throttle": 2, "seconds": 1}]})", "phase 0: field \"throttle\": 2 is outside", "range"},
      {R"({"phases": [{"throttle": "full", "seconds": 1}]})", "field \"throttle\": expected a number", "type"},
      {R"({"phases": [{"seconds": 1}, {"throttle": 1}]})", "phase 1: field \"seconds\": missing", "no time bound"},
      {R"({"phases": [{"seconds": 1, "gas": 1}]})", "unknown field \"gas\"", "typo"},
      {R"({"name": 5, "phases": [{"seconds": 1}]})", "field \"name\": expected a string", "name of the wrong type"},
      {R"({"phases": [{"seconds": 1e400}]})", "malformed JSON", "a number too large for a double"},
      {R"({"phases": [{"seconds": 1, "throttle": 1e300}]})", "\"throttle\"", "a double beyond float range"},
  };
  for (const auto& c : cases) {
    // Each row overwrites the same file, which lets one check of the file name serve the whole
    // table.
    const auto path = WriteScript("bad.json", c.text);
    const auto s = DriveScript::Load(path);
    ASSERT_FALSE(s) << c.why;
    const std::string err = s.error().Text();
    EXPECT_NE(err.find(c.mentions), std::string::npos) << c.why << ": " << err;
    EXPECT_NE(err.find("bad.json"), std::string::npos) << c.why;
  }
  const auto sprint = DriveScript::Resolve("sprint");
  ASSERT_FALSE(sprint);
  EXPECT_NE(sprint.error().Text().find("unknown drive script 'sprint'"), std::string::npos);
}

TEST(DriveSummary, ReverseFiguresCountTheBackwardsDriveAndEveryDirectionChange) {
  DriveSummary s;
  // Forward, reverse down to -20 km/h, a flip forward and back again.
  const struct {
    int direction;
    float kmh;
  } trace[] = {{1, 0}, {-1, -5}, {-1, -20}, {1, -18}, {-1, -10}};
  for (const auto& t : trace) {
    DriveSample d;
    d.direction = t.direction;
    d.speedKmh = t.kmh;
    s.Add(d);
  }
  // The direction runs 1, -1, -1, 1, -1, which is three changes. Reverse speed is reported as a
  // positive figure, so -20 becomes 20, and the sample at -18 with direction 1 adds nothing to the
  // forward top speed.
  EXPECT_TRUE(s.ReverseEngaged());
  EXPECT_FLOAT_EQ(s.ReverseTopSpeed(), 20.0f);
  EXPECT_EQ(s.DirectionChanges(), 3);
  EXPECT_FLOAT_EQ(s.TopSpeed(), 0.0f) << "the forward figure stays forward";
}

TEST(DriveSummary, FiguresFromATrace) {
  DriveSummary s;
  // 0-100 km/h at 10 km/h per second with shifts at 30 and 60, then a brake phase of 40 m.
  for (int i = 0; i <= 120; ++i) {
    DriveSample d;
    d.time = i * 0.1f;
    // Sample i has i km/h at i / 10 seconds, so 100 is reached at 10 s. From sample 101 on the
    // speed is 105, which keeps the top speed distinct from the 100 mark.
    d.speedKmh = std::min(100.0f, i * 1.0f) + (i > 100 ? 5.0f : 0.0f);
    // The first samples in the new gears are at 30 and 60 km/h, and those are the upshift speeds
    // expected below, not the 29 and 59 just before.
    d.gear = d.speedKmh < 30 ? 0 : d.speedKmh < 60 ? 1 : 2;
    d.phase = i > 110 ? 1 : 0;
    // Phase 1 holds samples 111 to 120, whose distance goes from 100 to 136. The braking distance
    // is the difference, 36, not the absolute reading.
    d.distance = i > 110 ? 100.0f + (i - 111) * 4.0f : 0.0f;
    // Half of 9.81 m/s², hence the 0.5 g expected below.
    d.lateralAccel = 4.905f;
    s.Add(d);
  }
  EXPECT_NEAR(s.ZeroTo100(), 10.0f, 0.05f);
  EXPECT_FLOAT_EQ(s.TopSpeed(), 105.0f);
  EXPECT_EQ(s.UpshiftSpeeds(), (std::vector<float>{30.0f, 60.0f}));
  EXPECT_NEAR(s.BrakeDistance(1), 36.0f, 1e-3f);
  EXPECT_FALSE(s.ReverseEngaged());
  EXPECT_FLOAT_EQ(s.ReverseTopSpeed(), 0.0f);
  EXPECT_EQ(s.DirectionChanges(), 0);
  EXPECT_NEAR(s.LateralG(0), 0.5f, 1e-3f);
  // A negative distance is the answer for a phase without samples, since 0 could be a real result.
  EXPECT_LT(s.BrakeDistance(7), 0.0f) << "no such phase";
}

}  // namespace
