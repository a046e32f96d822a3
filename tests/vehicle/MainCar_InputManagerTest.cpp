/*
 * Checks how player input turns into the record that drives a vehicle. The fixture installs its
 * own settings object and clears the touch hook, both static state, before and after a test. A
 * test injects axis or key values by the names in those settings, calls Sample() to step the world
 * and fetch the record, then compares its fields. The last test needs no world and checks which
 * fields the SetInput overloads write.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/input/InputModule.h"
#include "platform/scene/Scene.h"
#include "vehicle/MainCar_InputManager.h"
#include "vehicle/MainCar_Settings.h"

using namespace platform;

namespace {

class VehicleInputManager : public ::testing::Test {
 protected:
  // Settings and hook are static and outlive a test, so both are set here and cleared again in
  // TearDown; otherwise one test's controller type or touch hook would leak into the next.
  void SetUp() override {
    MainCar_Settings::SetInstance(settings);
    MainCar_InputManager::mobileInputsHook = nullptr;
  }
  void TearDown() override {
    MainCar_Settings::SetInstance(nullptr);
    MainCar_InputManager::mobileInputsHook = nullptr;
  }
  // The frame runs before the read, so values injected beforehand have been through one 20 ms
  // step. The result is a reference to shared storage, not a snapshot.
  MainCar_Inputs& Sample() {
    world.Frame(0.02f);
    return MainCar_InputManager::GetInputs();
  }
  std::shared_ptr<MainCar_Settings> settings = std::make_shared<MainCar_Settings>();
  World world;
  // Must stay declared after world: members are initialised in declaration order and this
  // reference comes from it.
  InputModule& input = world.Module<InputModule>();
};

TEST_F(VehicleInputManager, KeyboardSplitsTheVerticalAxisIntoThrottleAndBrake) {
  struct Case {
    float vertical, horizontal, throttle, brake, steer;
    const char* why;
  };
  const Case cases[] = {
      {-0.6f, 0, 0, 0.6f, 0, "down is brake"},
      {0.4f, 0, 0.4f, 0, 0, "up is throttle"},
      {0, 1.0f, 0, 0, 1.0f, "steering passes"},
      {0, -1.0f, 0, 0, -1.0f, "both ways"},
  };
  for (const auto& c : cases) {
    // Both axes are set on each pass because an override stays in force; without the 0 in the
    // third row, the throttle of 0.4 from the second would remain.
    input.InjectAxisOverride(settings->verticalInput, c.vertical);
    input.InjectAxisOverride(settings->horizontalInput, c.horizontal);
    const MainCar_Inputs& in = Sample();
    EXPECT_FLOAT_EQ(in.throttleInput, c.throttle) << c.why;
    EXPECT_FLOAT_EQ(in.brakeInput, c.brake) << c.why;
    EXPECT_FLOAT_EQ(in.steerInput, c.steer) << c.why;
  }
  input.InjectKeyDown(settings->handbrakeKB);
  EXPECT_FLOAT_EQ(Sample().handbrakeInput, 1.0f);
  input.InjectKeyUp(settings->handbrakeKB);
  EXPECT_FLOAT_EQ(Sample().handbrakeInput, 0.0f);
}

TEST_F(VehicleInputManager, EveryCallRefillsTheSameRecord) {
  // Compares addresses. A caller that keeps the reference sees its values change on the next call
  // and must copy whatever it wants to keep.
  MainCar_Inputs& first = Sample();
  EXPECT_EQ(&Sample(), &first);
}

TEST_F(VehicleInputManager, GamepadTakesItsTriggersRaw) {
  settings->controllerType = MainCar_Settings::ControllerType::XBox360One;
  input.InjectAxisOverride(settings->Xbox_triggerRightInput, 0.7f);
  input.InjectAxisOverride(settings->Xbox_triggerLeftInput, 0.2f);
  input.InjectAxisOverride(settings->Xbox_horizontalInput, -0.5f);
  const MainCar_Inputs& in = Sample();
  EXPECT_FLOAT_EQ(in.throttleInput, 0.7f);
  EXPECT_FLOAT_EQ(in.brakeInput, 0.2f) << "both pedals at once, as the triggers are";
  EXPECT_FLOAT_EQ(in.steerInput, -0.5f);
}

TEST_F(VehicleInputManager, OutsideFamiliesFreezeTheRecordAndMobileCopiesTheTouchControls) {
  input.InjectAxisOverride(settings->verticalInput, 0.8f);
  Sample();
  settings->controllerType = MainCar_Settings::ControllerType::LogitechSteeringWheel;
  // Through the keyboard path this would give throttle 0 and brake 1, so a throttle still at 0.8
  // shows that nothing was written.
  input.InjectAxisOverride(settings->verticalInput, -1.0f);
  EXPECT_FLOAT_EQ(Sample().throttleInput, 0.8f) << "nothing in this program writes the steering wheel's record";

  settings->controllerType = MainCar_Settings::ControllerType::Mobile;
  EXPECT_FLOAT_EQ(Sample().throttleInput, 0.8f) << "no touch controls: unchanged";
  // Static, so the hook's lambda can return its address without capturing anything.
  static MainCar_Inputs touch;
  touch.SetInput(0.3f, 0.1f, -0.2f, 0.0f, 0.5f, 1.0f);
  // The fourth SetInput argument above already set the clutch to 0; 0.9 is a recognisable value to
  // look for in the copy.
  touch.clutchInput = 0.9f;
  MainCar_InputManager::mobileInputsHook = [] { return &touch; };
  const MainCar_Inputs& in = Sample();
  EXPECT_FLOAT_EQ(in.throttleInput, 0.3f);
  EXPECT_FLOAT_EQ(in.brakeInput, 0.1f);
  EXPECT_FLOAT_EQ(in.steerInput, -0.2f);
  EXPECT_FLOAT_EQ(in.handbrakeInput, 0.5f);
  EXPECT_FLOAT_EQ(in.boostInput, 1.0f);
  EXPECT_NE(in.clutchInput, 0.9f) << "the clutch is not copied";
}

TEST(MainCarInputs, SettersOverwriteOnlyTheFieldsTheyName) {
  struct Case {
    void (*set)(MainCar_Inputs&);
    // Brace order is throttle, brake, steer, clutch, handbrake, boost, gear, so the lone 9 in the
    // second row is the clutch that the four-argument overload skips.
    MainCar_Inputs want;
    const char* why;
  };
  const Case cases[] = {
      {[](MainCar_Inputs& i) { i.SetInput(1, 2, 3); }, {1, 2, 3, 9, 9, 9, 9}, "three"},
      {[](MainCar_Inputs& i) { i.SetInput(1, 2, 3, 4); }, {1, 2, 3, 9, 4, 9, 9}, "four: the fourth is the handbrake"},
      {[](MainCar_Inputs& i) { i.SetInput(1, 2, 3, 4, 5); }, {1, 2, 3, 4, 5, 9, 9}, "five: clutch, then handbrake"},
      {[](MainCar_Inputs& i) { i.SetInput(1, 2, 3, 4, 5, 6); }, {1, 2, 3, 4, 5, 6, 9}, "six: and boost"},
  };
  for (const auto& c : cases) {
    // 9 matches none of the arguments 1 to 6, so a field still at 9 was left alone.
    MainCar_Inputs in{9, 9, 9, 9, 9, 9, 9};
    c.set(in);
    EXPECT_EQ(in.throttleInput, c.want.throttleInput) << c.why;
    EXPECT_EQ(in.brakeInput, c.want.brakeInput) << c.why;
    EXPECT_EQ(in.steerInput, c.want.steerInput) << c.why;
    EXPECT_EQ(in.clutchInput, c.want.clutchInput) << c.why;
    EXPECT_EQ(in.handbrakeInput, c.want.handbrakeInput) << c.why;
    EXPECT_EQ(in.boostInput, c.want.boostInput) << c.why;
    EXPECT_EQ(in.gearInput, c.want.gearInput) << c.why;
  }
}

}  // namespace
