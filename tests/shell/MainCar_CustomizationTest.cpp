/*
 * Checks that a vehicle's tuning survives the trip through the preference store, and that the
 * setters keep values within their limits on the way. A test spawns a car, changes it through the
 * static setters or writes keys by hand, then calls LoadStats or registers the car with the scene
 * manager and looks at the car and its wheel colliders. The car's object name is the link between
 * the two sides, because it is the prefix of each key. The last tests cover the customizer panel,
 * which parses typed numbers and acts on the registered player car.
 */
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "platform/core/Log.h"
#include "platform/physics/WheelCollider.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "scene/MainCar_SceneManager.h"
#include "shell/MainCar_Customization.h"
#include "shell/MainCar_CustomizerExample.h"
#include "shell/Main_PlayerPrefsX.h"
#include "shell/RegisterShellTypes.h"
#include "tests/vehicle/VehicleTestRig.h"

using namespace platform;
using C = MainCar_Customization;

namespace {

// Gives each test its own SQLite file, named after the test and the process id, so that tests
// running at the same time cannot read each other's keys.
class CustomizationTest : public VehicleWorld {
 protected:
  void SetUp() override {
    VehicleWorld::SetUp();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    file = std::filesystem::path(CITYDRIVE_TEST_BINARY_DIR) /
           ("customization-" + std::string(info->name()) + "-" + std::to_string(::getpid()) + ".sqlite");
    // A file left behind by an earlier process with the same id would otherwise supply stale keys.
    std::filesystem::remove(file);
    ASSERT_TRUE(PlayerPrefs::Open(file.string()));
  }
  void TearDown() override {
    // The store is closed before its file is removed, so nothing still holds the database open
    // when it is deleted.
    PlayerPrefs::Close();
    std::filesystem::remove(file);
    VehicleWorld::TearDown();
  }
  // A vehicle whose object is named `name`, with a smoke emitter on every wheel.
  MainCarControllerVV3& Car(const char* name = "Car") {
    VehicleTestRig& rig = SpawnVehicle();
    rig.root().name = name;
    for (int i = 0; i < 4; ++i) {
      // LoadStats and the setters reach smoke through allWheelParticles, so the new emitter
      // replaces whatever the wheel listed. The start colour is grey with an alpha of 0.4, which
      // lets a test tell a stored tint from the emitter's own transparency.
      ParticleSystem* ps = rig.wheel(i).gameObject().AddComponent<ParticleSystem>();
      ps->main.startColor = Color{0.5f, 0.5f, 0.5f, 0.4f};
      rig.wheel(i).allWheelParticles = {ps};
    }
    return rig.car();
  }
  // Suspension distance, spring and damper live on the physics collider behind the wheel
  // component, while camber is read from the component itself.
  static WheelCollider& Phys(const Ref<Main_WheelCollider>& w) { return *w->wheelCollider(); }
  std::filesystem::path file;
};

// The object name is "Car", so an ABS flag is stored as "Car_ABS" but a nitrous flag as "CarNOS".
// Changing either pattern would orphan the values players have already saved.
TEST_F(CustomizationTest, KeysAreTheObjectNameAndASuffixBoostKeysWithoutUnderscore) {
  MainCarControllerVV3& car = Car("Car");
  C::SaveStats(&car);
  for (const char* key :
       {"CarNOS", "CarTurbo", "CarExhaustFlame", "CarRevLimiter", "Car_ABS", "Car_ESP", "Car_TCS", "Car_SH",
        "Car_CounterSteering", "Car_FrontCamber", "Car_MaximumSpeed", "Car_DrivetrainMode", "Car_WheelsSmokeColor"})
    EXPECT_TRUE(PlayerPrefs::HasKey(key)) << key;
  EXPECT_FALSE(PlayerPrefs::HasKey("Car_HeadlightsColor")) << "no head light on this car: skipped";
  // The drivetrain is stored as its name, not as a number, so reordering the enum would not change
  // the meaning of saved data.
  EXPECT_EQ(PlayerPrefs::GetString("Car_DrivetrainMode"), "RWD");
}

// Saves one car and loads a second one with the same name, so anything that arrives on the second
// car must have passed through the store. Front and rear receive different numbers, for example
// 41000 and 52000 for the springs, so a mix-up between the axles fails.
TEST_F(CustomizationTest, EveryStoredFieldRoundTripsIntoAFreshCarOfTheSameName) {
  MainCarControllerVV3& a = Car("Coupe");
  C::SetFrontCambers(&a, -2.5f);
  C::SetRearCambers(&a, 1.5f);
  C::SetFrontSuspensionsDistances(&a, 0.18f);
  C::SetRearSuspensionsDistances(&a, 0.22f);
  C::SetFrontSuspensionsSpringForce(&a, 41000);
  C::SetRearSuspensionsSpringForce(&a, 52000);
  C::SetFrontSuspensionsSpringDamper(&a, 3100);
  C::SetRearSuspensionsSpringDamper(&a, 4200);
  C::SetMaximumSpeed(&a, 210);
  C::SetMaximumBrake(&a, 3300);
  C::SetMaximumTorque(&a, 420);
  C::SetDrivetrainMode(&a, C::WheelType::AWD);
  C::SetGearShiftingThreshold(&a, 0.66f);
  C::SetClutchThreshold(&a, 0.44f);
  C::SetCounterSteering(&a, false);
  C::SetABS(&a, false);
  C::SetESP(&a, false);
  C::SetTCS(&a, false);
  C::SetSH(&a, false);
  C::SetNOS(&a, true);
  C::SetTurbo(&a, true);
  C::SetUseExhaustFlame(&a, false);
  C::SetRevLimiter(&a, false);
  C::SetSmokeColor(&a, 0, Color{0.1f, 0.9f, 0.2f, 1});
  C::SaveStats(&a);

  // The second car is spawned after SaveStats and starts with its own values and grey smoke.
  // Sharing the name "Coupe" is what makes it read the first car's keys.
  MainCarControllerVV3& b = Car("Coupe");
  C::LoadStats(&b);
  // Both front wheels are checked because a setter takes one value for the axle and has to apply
  // it to the left and the right wheel.
  EXPECT_FLOAT_EQ(b.FrontLeftWheelCollider->camber, -2.5f);
  EXPECT_FLOAT_EQ(b.FrontRightWheelCollider->camber, -2.5f);
  EXPECT_FLOAT_EQ(b.RearRightWheelCollider->camber, 1.5f);
  EXPECT_FLOAT_EQ(Phys(b.FrontRightWheelCollider).suspensionDistance, 0.18f);
  EXPECT_FLOAT_EQ(Phys(b.RearLeftWheelCollider).suspensionDistance, 0.22f);
  EXPECT_FLOAT_EQ(Phys(b.FrontRightWheelCollider).suspensionSpring.spring, 41000);
  EXPECT_FLOAT_EQ(Phys(b.RearRightWheelCollider).suspensionSpring.spring, 52000);
  EXPECT_FLOAT_EQ(Phys(b.FrontLeftWheelCollider).suspensionSpring.damper, 3100);
  EXPECT_FLOAT_EQ(Phys(b.RearLeftWheelCollider).suspensionSpring.damper, 4200);
  EXPECT_FLOAT_EQ(b.maxspeed, 210);
  EXPECT_FLOAT_EQ(b.brakeTorque, 3300);
  EXPECT_FLOAT_EQ(b.maxEngineTorque, 420);
  EXPECT_EQ(b.wheelTypeChoise, C::WheelType::AWD);
  EXPECT_FLOAT_EQ(b.gearShiftingThreshold, 0.66f);
  EXPECT_FLOAT_EQ(b.clutchInertia, 0.44f);
  EXPECT_FALSE(b.useCounterSteering);
  EXPECT_FALSE(b.ABS);
  EXPECT_FALSE(b.ESP);
  EXPECT_FALSE(b.TCS);
  EXPECT_FALSE(b.steeringHelper);
  EXPECT_TRUE(b.useNOS);
  EXPECT_TRUE(b.useTurbo);
  EXPECT_FALSE(b.useExhaustFlame);
  EXPECT_FALSE(b.useRevLimiter);
  // The saved tint had an alpha of 1, yet 0.4 is expected here: loading takes red, green and blue
  // from the store and leaves the emitter's alpha alone.
  const Color smoke = b.RearLeftWheelCollider->allWheelParticles.front()->main.startColor;
  EXPECT_FLOAT_EQ(smoke.g, 0.9f);
  EXPECT_FLOAT_EQ(smoke.a, 0.4f) << "each emitter keeps its own alpha";
}

TEST_F(CustomizationTest, ACorruptStoredValueReadsAsTheCarsOwnWithAWarning) {
  struct Case {
    const char* key;
    // A plain function pointer is enough because the lambdas below capture nothing; the key is
    // passed in, so each row names it once.
    void (*store)(const char* key);
    const char* why;
  };
  const Case cases[] = {
      {"Car_MaximumSpeed", [](const char* k) { PlayerPrefs::SetString(k, "fast"); }, "a text where a number belongs"},
      {"Car_FrontCamber", [](const char* k) { PlayerPrefs::SetFloat(k, std::nanf("")); }, "not a number"},
      {"Car_ABS", [](const char* k) { PlayerPrefs::SetInt(k, 2); }, "a bool other than 0 / 1"},
      {"CarNOS", [](const char* k) { PlayerPrefs::SetString(k, "yes"); }, "a bool stored as text"},
      {"Car_DrivetrainMode", [](const char* k) { PlayerPrefs::SetString(k, "4WD"); }, "an unknown drivetrain"},
      {"Car_WheelsSmokeColor",
       [](const char* k) {
         // Two floats form a readable array but not a colour, which needs four components, so this
         // row tests the length and not the encoding.
         Main_PlayerPrefsX::SetFloatArray(k, {1, 0});
       },
       "a short colour"},
      {"Car_HeadlightsColor", [](const char* k) { PlayerPrefs::SetString(k, "!!"); }, "a colour that is not Base64"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Each round starts with an empty store and a new car, so the bad key is the sole stored value
    // and nothing carries over from the previous row.
    PlayerPrefs::DeleteAll();
    MainCarControllerVV3& car = Car("Car");
    // These values are taken before loading. Afterwards the damaged field must still hold its old
    // value, and so must the fields that had no key.
    const float speed = car.maxspeed, camber = car.FrontLeftWheelCollider->camber;
    const bool abs = car.ABS, nos = car.useNOS, lights = car.lowBeamHeadLightsOn;
    const auto drive = car.wheelTypeChoise;
    const Color smoke = car.RearLeftWheelCollider->allWheelParticles.front()->main.startColor;
    c.store(c.key);
    // Capture begins after the bad value is stored, so a message caused by the write itself cannot
    // satisfy the check below.
    LogCapture log;
    C::LoadStats(&car);
    EXPECT_GE(log.Count(LogLevel::Warning), 1u);
    bool named = false;
    // Looks through the captured entries for the key's text, since a warning without the key would
    // not tell a maintainer which value is damaged.
    for (const LogEntry& e : log.entries()) named = named || e.text.find(c.key) != std::string::npos;
    EXPECT_TRUE(named) << "the warning names the key";
    EXPECT_FLOAT_EQ(car.maxspeed, speed);
    EXPECT_FLOAT_EQ(car.FrontLeftWheelCollider->camber, camber);
    EXPECT_EQ(car.ABS, abs);
    EXPECT_EQ(car.useNOS, nos);
    EXPECT_EQ(car.wheelTypeChoise, drive);
    EXPECT_EQ(car.lowBeamHeadLightsOn, lights);
    EXPECT_FLOAT_EQ(car.RearLeftWheelCollider->allWheelParticles.front()->main.startColor.r, smoke.r);
    EXPECT_TRUE(PlayerPrefs::HasKey(c.key)) << "nothing stored is deleted";
  }
}

// A missing key does not skip the field: the car's current value goes through the setter instead.
// Loading can therefore change a car that has nothing stored, here from 350 to 300 and from a
// suspension distance of 0 to 0.05.
TEST_F(CustomizationTest, LoadingAppliesTheSettersRulesToTheCarsOwnValues) {
  MainCarControllerVV3& car = Car("Car");
  car.maxspeed = 350;
  Phys(car.FrontLeftWheelCollider).suspensionDistance = 0;
  // Only the right wheel gets the odd spring of 99. The left wheel supplies the fallback for the
  // whole axle, so 99 is overwritten.
  Phys(car.FrontRightWheelCollider).suspensionSpring.spring = 99;
  C::LoadStats(&car);
  EXPECT_FLOAT_EQ(car.maxspeed, 300) << "no keys: the speed is still clamped";
  EXPECT_FLOAT_EQ(Phys(car.FrontLeftWheelCollider).suspensionDistance, 0.05f);
  EXPECT_FLOAT_EQ(Phys(car.FrontRightWheelCollider).suspensionSpring.spring,
                  Phys(car.FrontLeftWheelCollider).suspensionSpring.spring)
      << "the right wheel takes the left wheel's spring";
}

TEST_F(CustomizationTest, StoredBiasedDrivetrainAndHeadlightColour) {
  MainCarControllerVV3& car = Car("Car");
  // FWD is set first so that a drivetrain applied by mistake would show up as a change.
  car.wheelTypeChoise = C::WheelType::FWD;
  PlayerPrefs::SetString("Car_DrivetrainMode", "BIASED");
  Main_PlayerPrefsX::SetColor("Car_HeadlightsColor", Color{1, 0.9f, 0.6f, 1});
  // The low beams start off, so finding them on after the load proves that the colour key switched
  // them.
  car.lowBeamHeadLightsOn = false;
  LogCapture log;
  C::LoadStats(&car);
  EXPECT_EQ(car.wheelTypeChoise, C::WheelType::FWD) << "BIASED is stored but not applied";
  EXPECT_EQ(log.Count(LogLevel::Warning), 0u) << "BIASED is a valid stored value";
  EXPECT_TRUE(car.lowBeamHeadLightsOn) << "a stored head-light colour switches the low beams on";
}

TEST_F(CustomizationTest, SuspensionTargetsAndClampingSetters) {
  MainCarControllerVV3& car = Car("Car");
  struct Case {
    float in, want;
  };
  // The setter limits its input to 0..1 and stores one minus the result: 0.25 gives 0.75, -1 is
  // raised to 0 and gives 1, and 2 is lowered to 1 and gives 0.
  for (const Case& c : {Case{0.25f, 0.75f}, Case{-1, 1}, Case{2, 0}}) {
    C::SetFrontSuspensionsTargetPos(&car, c.in);
    EXPECT_FLOAT_EQ(Phys(car.FrontLeftWheelCollider).suspensionSpring.targetPosition, c.want) << c.in;
    EXPECT_FLOAT_EQ(Phys(car.FrontRightWheelCollider).suspensionSpring.targetPosition, c.want) << c.in;
  }
  // Torque has a floor of 50 and brake force a floor of 0, so values below them are raised and not
  // rejected.
  C::SetMaximumTorque(&car, 1);
  EXPECT_FLOAT_EQ(car.maxEngineTorque, 50);
  C::SetMaximumBrake(&car, -5);
  EXPECT_FLOAT_EQ(car.brakeTorque, 0);
  // Setting a strength must also leave the steering helper switched on, because both fields are
  // checked after this single call.
  C::SetSHStrength(&car, 0.7f);
  EXPECT_TRUE(car.steeringHelper);
  EXPECT_FLOAT_EQ(car.steerHelperAngularVelStrength, 0.7f);
  C::SetMaximumSpeed(nullptr, 100);  // a missing vehicle does nothing
}

TEST_F(CustomizationTest, TheSceneManagerAppliesTheStoredCustomizationWhenItRegistersTheCar) {
  RegisterShellTypes();
  MainCarControllerVV3& car = Car("Car");
  PlayerPrefs::SetFloat("Car_MaximumSpeed", 123);
  MainCar_SceneManager* manager = world.CreateObject("Manager")->AddComponent<MainCar_SceneManager>();
  // The key is already stored at this point and the test never calls LoadStats, so the new speed
  // can come only from the registration.
  manager->RegisterPlayer(&car);
  EXPECT_FLOAT_EQ(car.maxspeed, 123);
}

// The whole text has to be a number once separators and outer spaces are dropped: "12abc" gives 0,
// not the 12 a prefix parser would return. The second argument is 99 in each row, yet unreadable
// text still gives 0, so callers cannot rely on it as a fallback.
TEST(CustomizerStringToFloat, NumbersWithGroupingAndEverythingElseIsZero) {
  struct Case {
    const char* text;
    float want;
    const char* why;
  };
  const Case cases[] = {{"240", 240, "plain"},
                        {"1,250.5", 1250.5f, "thousands separator"},
                        {" -3.5 ", -3.5f, "sign, spaces"},
                        {"fast", 0, "not a number"},
                        {"", 0, "empty"},
                        {"12abc", 0, "trailing junk"},
                        {",5", 0, "a separator first"}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(MainCar_CustomizerExample::StringToFloat(c.text, 99), c.want) << c.why;
}

TEST_F(CustomizationTest, ThePanelWorksOnTheActivePlayerCar) {
  MainCarControllerVV3& car = Car("Car");
  MainCar_SceneManager* manager = world.CreateObject("Manager")->AddComponent<MainCar_SceneManager>();
  // The panel is never handed a car. It finds this one through the manager, so the registration
  // has to come before the panel is used.
  manager->RegisterPlayer(&car, true);
  GameObject* go = world.CreateObject("Panel");
  MainCar_CustomizerExample* panel = go->AddComponent<MainCar_CustomizerExample>();
  GameObject* menus[4];
  for (int i = 0; i < 4; ++i) {
    menus[i] = world.CreateObject("Menu" + std::to_string(i));
    // The menus start hidden, so the first one seen active was opened by the panel.
    menus[i]->SetActive(false);
  }
  panel->wheelsMenu = menus[0];
  panel->configurationMenu = menus[1];
  panel->steeringAssistancesMenu = menus[2];
  panel->colorsMenu = menus[3];
  panel->OpenMenu(menus[3]);
  EXPECT_TRUE(menus[3]->activeSelf());
  panel->OpenMenu(menus[1]);
  EXPECT_TRUE(menus[1]->activeSelf());
  EXPECT_FALSE(menus[3]->activeSelf()) << "one menu at a time";
  // Asking for the menu that is already open acts as a toggle, which is why no menu is left active
  // afterwards.
  panel->OpenMenu(menus[1]);
  for (GameObject* m : menus) EXPECT_FALSE(m->activeSelf()) << "the open menu closes and nothing opens";

  GameObject* fieldObject = world.CreateObject("Max Speed");
  Text* text = world.CreateObject("Text", &fieldObject->transform())->AddComponent<Text>();
  InputField* field = fieldObject->AddComponent<InputField>();
  field->textComponent = text;
  // Sets the text without raising the change event, so the explicit call on the next line is what
  // makes the panel read the field.
  field->SetTextWithoutNotify("very fast");
  panel->SetMaximumSpeedByInputField(*field);
  EXPECT_FLOAT_EQ(car.maxspeed, 10) << "not a number counts as 0, clamped to 10";
  // The field shows the value the car really took, not the typed text, so the player sees the
  // result of the clamping.
  EXPECT_EQ(field->text(), "10");
}

}  // namespace
