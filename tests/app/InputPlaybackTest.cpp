/*
 * Checks how the driver input options get from the argument list into the shared settings. The
 * fixture installs a settings object of its own, CommandLine::Parse reads the options, and
 * InputPlayback::Prepare applies them to that object, where the tests read the outcome. A refused
 * choice must leave the controller type untouched.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/CommandLine.h"
#include "app/InputPlayback.h"
#include "platform/input/InputScript.h"
#include "vehicle/MainCar_Settings.h"

namespace {

class InputOptions : public ::testing::Test {
 protected:
  void SetUp() override { MainCar_Settings::SetInstance(settings); }
  // The instance is global, so it is cleared to keep one test's choices out of the next.
  void TearDown() override { MainCar_Settings::SetInstance(nullptr); }

  CommandLine Parse(const std::vector<std::string>& args) {
    auto cl = CommandLine::Parse(args);
    // An ASSERT needs a function returning void, so a failed parse is recorded here and the caller
    // carries on with a default CommandLine.
    EXPECT_TRUE(cl) << (cl ? "" : cl.error().Text());
    return cl ? *cl : CommandLine{};
  }

  std::shared_ptr<MainCar_Settings> settings = std::make_shared<MainCar_Settings>();
};

TEST_F(InputOptions, ParsesTheDriverInputOptions) {
  const CommandLine cl =
      Parse({"--input", "touch-gas", "--controller", "Mobile", "--mobile", "Gyro", "--hud", "off", "--headless"});
  EXPECT_EQ(cl.input, "touch-gas");
  EXPECT_EQ(cl.controller, "Mobile");
  EXPECT_EQ(cl.mobile, "Gyro");
  EXPECT_FALSE(cl.hud);
  EXPECT_TRUE(Parse({}).hud) << "the HUD is on by default";
  // This goes past the fixture's Parse, which would record the expected refusal as a failure.
  const auto maybe = CommandLine::Parse({"--hud", "maybe"});
  ASSERT_FALSE(maybe);
  EXPECT_NE(maybe.error().Text().find("--hud wants on or off"), std::string::npos) << maybe.error().Text();
}

TEST_F(InputOptions, BuiltInScriptsPickTouchControlAndTheirMethod) {
  using M = MainCar_Settings::MobileController;
  const std::pair<const char*, M> cases[] = {{"touch-gas", M::TouchScreen},
                                             {"wheel-left", M::SteeringWheel},
                                             {"joystick-right", M::Joystick},
                                             {"tilt-right", M::Gyro}};
  for (const auto& [name, method] : cases) {
    // The settings carry over between rows, but each row wants a different method from the one
    // before, so a script that left the method alone would be caught.
    InputPlayback playback;
    std::string err;
    ASSERT_TRUE(playback.Prepare(Parse({"--input", name}), err)) << name << ": " << err;
    EXPECT_EQ(settings->controllerType, MainCar_Settings::ControllerType::Mobile) << name;
    EXPECT_EQ(settings->mobileController, method) << name;
  }
  InputPlayback playback;
  std::string err;
  ASSERT_TRUE(playback.Prepare(Parse({"--input", "wheel-left", "--mobile", "Joystick"}), err)) << err;
  EXPECT_EQ(settings->mobileController, M::Joystick) << "the option wins over the script's method";
}

TEST_F(InputOptions, BadChoicesAreRefusedAndLeaveTheSettings) {
  struct Case {
    std::vector<std::string> args;
    const char* mentions;
  } cases[] = {
      {{"--controller", "Wheel"}, "--controller wants"},
      {{"--controller", "Mobile", "--mobile", "Tilt"}, "--mobile wants"},
      {{"--input", "/nonexistent/script.json"}, "cannot be read"},
  };
  for (const Case& c : cases) {
    // Keyboard is restored for each row so that a half-applied choice shows. In the second row
    // Mobile is valid and Tilt is not, so both must be checked before either is written.
    settings->controllerType = MainCar_Settings::ControllerType::Keyboard;
    InputPlayback playback;
    std::string err;
    EXPECT_FALSE(playback.Prepare(Parse(c.args), err)) << c.args[1];
    EXPECT_NE(err.find(c.mentions), std::string::npos) << err;
    EXPECT_EQ(settings->controllerType, MainCar_Settings::ControllerType::Keyboard) << "nothing applied";
  }
}

}  // namespace
