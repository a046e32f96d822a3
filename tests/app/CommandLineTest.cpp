#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace {

TEST(CommandLine, ParsesTheHeadlessToolOptions) {
  std::string err;
  auto cl = CommandLine::Parse({"--headless", "--scene", "TestTrack", "--frames", "120", "--screenshot", "a.png",
                                "--seed", "7", "--size", "640x360"},
                               err);
  ASSERT_TRUE(cl) << err;
  EXPECT_TRUE(cl->headless);
  EXPECT_EQ(cl->scene, "TestTrack");
  EXPECT_EQ(cl->frames, 120);
  EXPECT_EQ(cl->screenshot, "a.png");
  EXPECT_EQ(cl->seed, 7u);
  EXPECT_EQ(cl->width, 640);
  EXPECT_EQ(cl->height, 360);
}

TEST(CommandLine, RefusesBadArgumentsWithAReason) {
  struct Case {
    std::vector<std::string> args;
    const char* mentions;
    const char* why;
  };
  const Case cases[] = {
      {{"--frames"}, "needs a value", "missing value"},
      {{"--frames", "--headless"}, "needs a value", "an option is not a value"},
      {{"--frames", "12x"}, "--frames", "trailing junk"},
      {{"--frames", "-3"}, "--frames", "negative"},
      {{"--size", "640"}, "--size", "no height"},
      {{"--size", "0x0"}, "--size", "too small"},
      {{"--bogus"}, "unknown option '--bogus'", "unknown option"},
      {{"--csv", "out.csv"}, "--drive", "csv without a drive"},
  };
  for (const auto& c : cases) {
    std::string err;
    EXPECT_FALSE(CommandLine::Parse(c.args, err)) << c.why;
    EXPECT_NE(err.find(c.mentions), std::string::npos) << c.why << ": " << err;
  }
}

}  // namespace
