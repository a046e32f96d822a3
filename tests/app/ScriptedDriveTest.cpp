#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/ScriptedDrive.h"
#include "platform/assets/Resources.h"

namespace {

constexpr const char* kCar = "MainCar Assets/Vehicles/Sedan";

TEST(ScriptedDrive, BuiltInScriptsGiveFiguresACarAuthorCanTrust) {
  auto brake = RunDrive(*DriveScript::BuiltIn("brake"), kCar);
  ASSERT_TRUE(brake) << brake.error().Text();
  EXPECT_GT(brake->ZeroTo100(), 4.0f);
  EXPECT_LT(brake->ZeroTo100(), 20.0f);
  // With ABS on a good tyre the stop takes between the ideal 1 g (39 m) and a poor 0.5 g (79 m).
  EXPECT_GT(brake->BrakeDistance(1), 35.0f);
  EXPECT_LT(brake->BrakeDistance(1), 80.0f);
  const auto shifts = brake->UpshiftSpeeds();
  ASSERT_FALSE(shifts.empty());
  for (size_t i = 1; i < shifts.size(); ++i) EXPECT_GT(shifts[i], shifts[i - 1]) << "shifts climb gear by gear";

  auto reverse = RunDrive(*DriveScript::BuiltIn("reverse"), kCar);
  ASSERT_TRUE(reverse) << reverse.error().Text();
  EXPECT_TRUE(reverse->ReverseEngaged()) << "holding the brake at standstill engages reverse";
}

TEST(ScriptedDrive, MissingCarIsReported) {
  auto drive = RunDrive(*DriveScript::BuiltIn("accel"), "No Such/Car");
  ASSERT_FALSE(drive);
  EXPECT_NE(drive.error().Text().find("No Such/Car"), std::string::npos) << drive.error().Text();
}

// A template with an impossible mass used to load with mass 1 (and report a top speed of 24 million
// km/h): it is a load error naming the file and the field, and the drive does not run.
TEST(ScriptedDrive, ATemplateWithoutAPositiveMassIsRefused) {
  namespace fs = std::filesystem;
  const fs::path original = platform::Resources::Root();
  const fs::path root = fs::temp_directory_path() / ("citydrive-mass-" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  fs::copy(original / "Resources", root / "Resources", fs::copy_options::recursive);
  std::ifstream in(original / "Resources" / "0_Car.json");
  const std::string car{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::string authored = "\"mass\": 1150";
  ASSERT_NE(car.find(authored), std::string::npos);
  platform::Resources::SetRoot(root);
  for (const char* mass : {"0", "-1150"}) {
    SCOPED_TRACE(std::string("mass ") + mass);
    std::string broken = car;
    broken.replace(broken.find(authored), authored.size(), std::string("\"mass\": ") + mass);
    std::ofstream(root / "Resources" / "Broken_Car.json") << broken;
    platform::Resources::SetRoot(root);  // forget the template cached by the previous row
    auto drive = RunDrive(*DriveScript::BuiltIn("accel"), "Broken_Car");
    ASSERT_FALSE(drive);
    const std::string err = drive.error().Text();
    EXPECT_NE(err.find("Broken_Car.json"), std::string::npos) << err;
    EXPECT_NE(err.find("RigidBody"), std::string::npos) << err;
    EXPECT_NE(err.find("field \"mass\": must be a positive number of kg"), std::string::npos) << err;
  }
  platform::Resources::SetRoot(original);
  fs::remove_all(root);
}

}  // namespace
