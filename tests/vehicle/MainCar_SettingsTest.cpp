/*
 * Checks the vehicle settings assets twice over: as shipped, and deliberately damaged. The shipped
 * tests load the settings, ground, wheel and demo vehicle tables through their cached Instance()
 * calls and check that the values make sense together. The broken tests write a bad settings file
 * into a scratch folder, point the resource root at it and expect a null instance with a single
 * error. Cached instances and the root are global, so the fixtures clear and restore them around a
 * test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "vehicle/MainCar_ChangableWheels.h"
#include "vehicle/MainCar_DemoVehicles.h"
#include "vehicle/MainCar_GroundMaterials.h"
#include "vehicle/MainCar_Settings.h"
#include "vehicle/RegisterVehicleTypes.h"

using namespace platform;

namespace {

// Loads the shipped assets from the source tree; puts the loader and the cached instances back after.
class VehicleShippedSettings : public ::testing::Test {
 protected:
  // Types are registered before anything is loaded, and the current root is saved before a test
  // can change it. Forget() then drops instances an earlier test may have left, so the first
  // Instance() call here really loads.
  void SetUp() override {
    RegisterVehicleTypes();
    root = Resources::Root();
    Forget();
  }
  void TearDown() override {
    Forget();
    Resources::SetRoot(root);
  }
  // Clears the four static caches together. A cache left filled would hand the next test an object
  // loaded from a different root.
  static void Forget() {
    MainCar_Settings::SetInstance(nullptr);
    MainCar_GroundMaterials::SetInstance(nullptr);
    MainCar_ChangableWheels::SetInstance(nullptr);
    MainCar_DemoVehicles::SetInstance(nullptr);
  }
  std::filesystem::path root;
};

TEST_F(VehicleShippedSettings, LoadOnceAndShareOneObject) {
  MainCar_Settings* settings = MainCar_Settings::Instance();
  ASSERT_NE(settings, nullptr);
  // Same address, so callers share one object and a change made by one is seen by the others.
  EXPECT_EQ(MainCar_Settings::Instance(), settings) << "cached";
  EXPECT_NE(MainCar_GroundMaterials::Instance(), nullptr);
  EXPECT_NE(MainCar_ChangableWheels::Instance(), nullptr);
  EXPECT_NE(MainCar_DemoVehicles::Instance(), nullptr);
  EXPECT_EQ(settings->shiftGearUp, KeyCode::LeftShift) << "keys by name";
  EXPECT_EQ(settings->controllerType, MainCar_Settings::ControllerType::Keyboard);
  EXPECT_FLOAT_EQ(settings->fixedTimeStep, 0.02f);
  ASSERT_NE(settings->selectedBehaviorType(), nullptr) << "a preset is selected";
}

TEST_F(VehicleShippedSettings, PresetsAreDistinctAndConsistent) {
  MainCar_Settings* settings = MainCar_Settings::Instance();
  ASSERT_NE(settings, nullptr);
  ASSERT_GE(settings->behaviorTypes.size(), 4u);
  // Sets drop duplicates, so their sizes equal the preset count only if no two presets share a
  // name or a handling tuple.
  std::set<std::string> names;
  std::set<std::tuple<bool, bool, bool, bool, float, float, float>> shapes;
  for (const BehaviorType& p : settings->behaviorTypes) {
    const std::string& n = p.behaviorName;
    names.insert(n);
    // Just these seven values stand for the handling; two presets that differ only in some other
    // field would count as equal and fail the size check below.
    shapes.insert({p.ABS, p.ESP, p.TCS, p.applyExternalWheelFrictions, p.highSpeedSteerAngleMaximum,
                   p.sidewaysExtremumValue, p.antiRollFrontHorizontalMinimum});
    EXPECT_LE(p.highSpeedSteerAngleMinimum, p.highSpeedSteerAngleMaximum) << n;
    EXPECT_LE(p.highSpeedSteerAngleAtspeedMinimum, p.highSpeedSteerAngleAtspeedMaximum) << n;
    // With the minimum above 0 and no larger than the maximum, the speed range is positive at both
    // ends.
    EXPECT_GT(p.highSpeedSteerAngleAtspeedMinimum, 0.0f) << n;
    EXPECT_LE(p.steerHelperAngularVelStrengthMinimum, p.steerHelperAngularVelStrengthMaximum) << n;
    EXPECT_LE(p.steerHelperLinearVelStrengthMinimum, p.steerHelperLinearVelStrengthMaximum) << n;
    EXPECT_LE(p.tractionHelperStrengthMinimum, p.tractionHelperStrengthMaximum) << n;
    EXPECT_GT(p.gearShiftingDelayMaximum, 0.0f) << n;
    EXPECT_LE(p.angularDrag, 1.0f) << n;
    EXPECT_LT(p.forwardExtremumSlip, p.forwardAsymptoteSlip) << n << ": the curve peaks before it flattens";
    EXPECT_LT(p.sidewaysExtremumSlip, p.sidewaysAsymptoteSlip) << n;
    EXPECT_GT(p.forwardAsymptoteValue, 0.0f) << n;
    EXPECT_GT(p.sidewaysAsymptoteValue, 0.0f) << n;
  }
  EXPECT_EQ(names.size(), settings->behaviorTypes.size()) << "every preset has its own name";
  EXPECT_EQ(shapes.size(), settings->behaviorTypes.size()) << "and its own handling";
}

TEST_F(VehicleShippedSettings, GroundTableHasDistinctGripsAndATerrainMapping) {
  MainCar_GroundMaterials* table = MainCar_GroundMaterials::Instance();
  ASSERT_NE(table, nullptr);
  ASSERT_GE(table->frictions.size(), 4u);
  std::set<std::string> names;
  std::set<std::pair<float, float>> grips;
  // The loop includes entry 0 itself, which is why the sideways grip check allows equality.
  for (const auto& g : table->frictions) {
    ASSERT_TRUE(g.groundMaterial) << "every entry is keyed by a surface material";
    // Compares addresses, not contents: a second copy of the material with the same values would
    // fail.
    EXPECT_EQ(g.groundMaterial.get(), Resources::Load<PhysicMaterial>(g.groundMaterial.path).ValueOr(nullptr).get())
        << "the key is the shared material colliders get from the same path";
    names.insert(g.groundMaterial->name);
    grips.insert({g.forwardStiffness, g.sidewaysStiffness});
    EXPECT_LE(g.sidewaysStiffness, table->frictions[0].sidewaysStiffness) << "entry 0 (asphalt) grips best";
  }
  for (const char* n : {"Asphalt", "Grass", "Dirt"}) EXPECT_TRUE(names.count(n)) << n;
  EXPECT_TRUE(names.count("Sand") || names.count("Gravel"));
  EXPECT_EQ(grips.size(), table->frictions.size()) << "every ground feels different";

  ASSERT_FALSE(table->terrainFrictions.empty());
  // A splatmap entry turns a terrain layer into a position in the frictions table, so an index
  // outside 0 to size - 1 would point at no ground.
  for (const auto& t : table->terrainFrictions) {
    ASSERT_TRUE(t.groundMaterial);
    ASSERT_FALSE(t.splatmapIndexes.empty());
    for (const auto& s : t.splatmapIndexes) {
      EXPECT_GE(s.index, 0);
      EXPECT_LT(s.index, static_cast<int>(table->frictions.size()));
    }
  }
}

TEST_F(VehicleShippedSettings, SelectedPresetNeedsTheOverrideAndAnIndexInTheList) {
  // A local object, not the cached instance, so the shipped data is neither needed nor changed.
  MainCar_Settings s;
  // Sized before the case table takes the address of element 1; growing the vector later could
  // move the elements and leave that pointer dangling.
  s.behaviorTypes.resize(2);
  struct Case {
    bool override;
    int index;
    const BehaviorType* want;
    const char* why;
  };
  const Case cases[] = {
      {true, 1, &s.behaviorTypes[1], "selected"},
      {false, 1, nullptr, "override off"},
      {true, 2, nullptr, "past the end"},
      {true, -1, nullptr, "negative"},
  };
  for (const auto& c : cases) {
    s.overrideBehavior = c.override;
    s.behaviorSelectedIndex = c.index;
    // Compares pointers, so the result must be the list element itself and not a copy. With two
    // presets, index 2 is the first one out of range.
    EXPECT_EQ(s.selectedBehaviorType(), c.want) << c.why;
  }
}

class VehicleBrokenSettings : public VehicleShippedSettings {
 protected:
  // The folders mirror the path the settings are loaded from. The temporary stream closes at the
  // end of its statement, so the text is on disk before the root is switched. The cases reuse one
  // folder, yet each expects a fresh error, so a failure from the previous case must not survive
  // this step.
  void Write(const std::string& text) {
    dir = std::filesystem::path(CITYDRIVE_TEST_BINARY_DIR) / "broken-settings";
    std::filesystem::create_directories(dir / "Resources" / "MainCar Assets");
    std::ofstream(dir / "Resources" / "MainCar Assets" / "MainCar_Settings.json") << text;
    Resources::SetRoot(dir);
  }
  std::filesystem::path dir;
};

TEST_F(VehicleBrokenSettings, AMissingOrBrokenAssetIsReportedOnceAndReadersFallBack) {
  struct Case {
    const char* text;
    const char* mentions;
    const char* why;
  };
  const Case cases[] = {
      {"{\"fixedTimeStep\": \"fast\"}", "fixedTimeStep", "a wrong value type names the field"},
      {"{\"behaviorTypes\": [{\"ABS\": 3}]}", "ABS", "inside a preset too"},
      {"{\"shiftGearUp\": \"NoSuchKey\"}", "shiftGearUp", "an unknown key name"},
      {"{ not json", "MainCar_Settings", "unreadable text names the file"},
  };
  for (const auto& c : cases) {
    Write(c.text);
    // Created after Write() and once per case, so the count covers just the two calls below.
    LogCapture log;
    EXPECT_EQ(MainCar_Settings::Instance(), nullptr) << c.why;
    // The second call must return null again without another log entry, which is what the count of
    // 1 checks.
    EXPECT_EQ(MainCar_Settings::Instance(), nullptr) << c.why;
    ASSERT_EQ(log.Count(LogLevel::Error), 1u) << c.why << ": reported once, not on every call";
    EXPECT_NE(log.entries()[0].text.find(c.mentions), std::string::npos) << c.why << ": " << log.entries()[0].text;
  }
  EXPECT_FLOAT_EQ(MainCar_Settings::Fallback().fixedTimeStep, 0.02f) << "readers get the built-in defaults";
  // Back to the shipped assets inside the test, after four failed loads, to show that a failure is
  // not permanent.
  Resources::SetRoot(root);
  EXPECT_NE(MainCar_Settings::Instance(), nullptr) << "tried again once the assets root changed";
}

}  // namespace
