#include <gtest/gtest.h>

#include "app/ScriptedDrive.h"

namespace {

constexpr const char* kCar = "MainCar Assets/Vehicles/Sedan";

TEST(ScriptedDrive, BuiltInScriptsGiveFiguresACarAuthorCanTrust) {
  std::string err;
  auto brake = RunDrive(*DriveScript::BuiltIn("brake"), kCar, err);
  ASSERT_TRUE(brake) << err;
  EXPECT_GT(brake->ZeroTo100(), 4.0f);
  EXPECT_LT(brake->ZeroTo100(), 20.0f);
  // With ABS on a good tyre the stop takes between the ideal 1 g (39 m) and a poor 0.5 g (79 m).
  EXPECT_GT(brake->BrakeDistance(1), 35.0f);
  EXPECT_LT(brake->BrakeDistance(1), 80.0f);
  const auto shifts = brake->UpshiftSpeeds();
  ASSERT_FALSE(shifts.empty());
  for (size_t i = 1; i < shifts.size(); ++i) EXPECT_GT(shifts[i], shifts[i - 1]) << "shifts climb gear by gear";

  auto reverse = RunDrive(*DriveScript::BuiltIn("reverse"), kCar, err);
  ASSERT_TRUE(reverse) << err;
  EXPECT_TRUE(reverse->ReverseEngaged()) << "holding the brake at standstill engages reverse";
}

TEST(ScriptedDrive, MissingCarIsReported) {
  std::string err;
  EXPECT_FALSE(RunDrive(*DriveScript::BuiltIn("accel"), "No Such/Car", err));
  EXPECT_NE(err.find("No Such/Car"), std::string::npos) << err;
}

}  // namespace
