/*
 * Checks the parser that turns an argument list into either a CommandLine or an error with
 * readable text. Refusals and number limits run as tables, and each row carries a reason that is
 * printed when it fails. Another test feeds the options it finds in the usage text back into
 * Parse, so help and parser cannot drift apart on them, and the last one covers how a car argument
 * becomes a resource path.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/ScriptedDrive.h"
#include "platform/assets/Resources.h"

namespace {

TEST(CommandLine, ParsesTheHeadlessToolOptions) {
  auto cl = CommandLine::Parse({"--headless", "--scene", "TestTrack", "--frames", "120", "--screenshot", "a.png",
                                "--seed", "7", "--size", "640x360"});
  // The fields below are read through cl, which holds no value after a failed parse, so the test
  // has to end here.
  ASSERT_TRUE(cl) << cl.error().Text();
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
    const auto cl = CommandLine::Parse(c.args);
    ASSERT_FALSE(cl) << c.why;
    const std::string err = cl.error().Text();
    // Only a fragment of the message is matched, so its wording can change around the part a user
    // needs.
    EXPECT_NE(err.find(c.mentions), std::string::npos) << c.why << ": " << err;
  }
}

TEST(CommandLine, WholeNumbersKeepTheirFullRangeOnEveryTarget) {
  struct Case {
    const char* seed;
    bool ok;
    std::uint32_t want;
    const char* why;
  };
  const Case cases[] = {
      {"4294967295", true, 4294967295u, "the largest seed; a 32-bit long read it as -1"},
      {"0", true, 0u, "the smallest"},
      {"4294967296", false, 0u, "one past 32 bits"},
      {"99999999999999999999", false, 0u, "past 64 bits too"},
  };
  for (const Case& c : cases) {
    auto cl = CommandLine::Parse({"--seed", c.seed});
    ASSERT_EQ(cl.ok(), c.ok) << c.why << ": " << (cl ? "" : cl.error().Text());
    // Refused rows have no seed to read; their want of 0 is just a filler.
    if (cl) {
      EXPECT_EQ(cl->seed, c.want) << c.why;
    }
  }
}

TEST(CommandLine, HelpListsEveryOptionTheParserTakes) {
  const std::string usage = CommandLine::Usage();
  for (const char* option :
       {"--headless", "--scene", "--frames", "--screenshot", "--shots", "--drive", "--car", "--csv", "--audio-out",
        "--prefs", "--seed", "--size", "--input", "--controller", "--mobile", "--hud", "--help"}) {
    // The two leading spaces tie the match to an indented option line, so a mention inside another
    // option's description is less likely to count.
    EXPECT_NE(usage.find(std::string("  ") + option), std::string::npos) << option << " has no line in --help";
    std::vector<std::string> args = {option};
    // The two flags stand alone and the rest get a dummy value. It need not suit the option: --hud
    // refuses 1x1, yet that error still proves the parser knows the name.
    if (std::string(option) != "--headless" && std::string(option) != "--help") args.push_back("1x1");
    if (std::string(option) == "--car" || std::string(option) == "--csv") args.insert(args.end(), {"--drive", "x"});
    const auto cl = CommandLine::Parse(args);
    EXPECT_TRUE(cl || cl.error().Text().find("unknown option") == std::string::npos)
        << option << " is listed but not parsed";
  }
}

TEST(CommandLine, CarNamesAResourceOrItsFile) {
  const std::string file = (platform::Resources::Root() / "Resources" / "0_Car.json").string();
  struct Case {
    std::string car;
    std::string want;
    const char* why;
  };
  // The extension goes in every form, and a full path also loses the root and its Resources
  // folder, while folders below Resources stay part of the name.
  const Case cases[] = {
      {"0_Car", "0_Car", "the resource name"},
      {"0_Car.json", "0_Car", "its file name"},
      {file, "0_Car", "the file itself"},
      {"MainCar Assets/Vehicles/Sedan.json", "MainCar Assets/Vehicles/Sedan", "a nested resource's file name"},
      {"No Such/Car", "No Such/Car", "an unknown name is left for the loader to refuse"},
  };
  for (const Case& c : cases) EXPECT_EQ(CarResourcePath(c.car), c.want) << c.why;
}

}  // namespace
