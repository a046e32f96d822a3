/*
 * Checks that Time keeps its last accepted step when given a bad one and turns a negative scale
 * into 0.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace platform {
namespace {

TEST(Time, RefusesNonsenseStepAndScale) {
  Time::Reset();
  LogCapture cap;
  struct Case {
    float step;
    float want;
    const char* why;
  };
  const Case cases[] = {
      {0.01f, 0.01f, "accepted"},  {0.0f, 0.01f, "zero refused"}, {-0.02f, 0.01f, "negative refused"},
      {NAN, 0.01f, "NaN refused"}, {0.033f, 0.033f, "accepted"},
  };
  // Rows run in order on shared static state: the refused ones expect 0.01 because the first row
  // set it.
  for (const auto& c : cases) {
    Time::SetFixedDeltaTime(c.step);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), c.want) << c.why;
  }
  EXPECT_EQ(cap.Count(LogLevel::Warning), 3u);
  Time::SetTimeScale(-1.0f);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  Time::Reset();
}

}  // namespace
}  // namespace platform
