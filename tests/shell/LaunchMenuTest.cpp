/*
 * Clicks menu buttons found by their path and checks what changes in the showroom, the art and the
 * stored preferences. The fixture builds a fresh world around a fake advertising SDK, then a
 * showroom and a menu, and the tests advance time with Seconds or Frame. The two GameSettings
 * tests need no world, so they put back the global volume or close the preference store
 * themselves.
 */
#include "platform/audio/AudioListener.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/Text.h"
#include "shell/ADS.h"
#include "shell/LaunchMenu.h"
#include "shell/MenuArt.h"
#include "shell/PageController.h"
#include "shell/SettingsPage.h"
#include "shell/VehicleSelect.h"
#include "tests/shell/FakeAdvertisingSdk.h"
#include "tests/shell/ShellTestWorld.h"

using namespace platform;

namespace {

class LaunchMenuTest : public ShellTestWorld {
 protected:
  void SetUp() override {
    ShellTestWorld::SetUp();
    AdvertisingSdk::Install(std::make_unique<FakeAdvertisingSdk>());
    showroom = w().CreateObject("Showroom")->AddComponent<VehicleSelect>();
    menu = w().CreateObject("Menu")->AddComponent<LaunchMenu>();
  }
  // The world goes first, so its objects are destroyed while the fake SDK is still installed.
  void TearDown() override {
    world.reset();
    AdvertisingSdk::Install(nullptr);
    ShellTestWorld::TearDown();
  }
  // Calls the button's handler directly, without hit-testing, so the path alone decides what is
  // clicked. A failed assertion returns from this helper only, and the calling test carries on.
  void Click(const char* path) {
    GameObject* go = w().Find(path);
    ASSERT_NE(go, nullptr) << path;
    PointerEventData e;
    go->GetComponent<Button>()->OnPointerClick(e);
  }
  VehicleSelect* showroom = nullptr;
  LaunchMenu* menu = nullptr;
};

TEST_F(LaunchMenuTest, TheArrowsAndThePlateFollowTheShowroom) {
  GameObject* overlay = w().FindObjectOfType<ADS>()->loading.get();
  // The two waits place the checks at 4.9 s and 5.5 s, on either side of the 5 s limit.
  Seconds(4.9f);
  EXPECT_TRUE(overlay->activeSelf()) << "the start-up overlay covers the empty showroom";
  Seconds(0.6f);
  EXPECT_FALSE(overlay->activeSelf()) << "gone after 5 s";
  Click("Menu Canvas/Home/NextArrow");
  Seconds(0.3f);
  Click("Menu Canvas/Home/NextArrow");
  Seconds(0.3f);
  EXPECT_EQ(showroom->ID, 2);
  EXPECT_EQ(PlayerPrefs::GetInt("CarID"), 2);
  EXPECT_EQ(menu->carName->text, "URBAN SUV");
  EXPECT_TRUE(showroom->LockedCar->activeSelf()) << "car 1 was on show";
  Click("Menu Canvas/Home/NextArrow");
  Seconds(0.3f);
  Click("Menu Canvas/Home/NextArrow");
  Seconds(0.3f);
  const auto* next = w().Find("Menu Canvas/Home/NextArrow")->GetComponent<MenuArt>();
  EXPECT_LT(next->tint().a, 1.0f) << "the next arrow looks disabled at the last car";
}

TEST_F(LaunchMenuTest, TheThemeColoursReachTheArt) {
  w().Frame(0.0f);
  const auto* play = w().Find("Menu Canvas/Home/Settings")->GetComponent<MenuArt>();
  // 0x78 is 120, so the expected red is about 0.4706. The tolerance of 0.001 is finer than one
  // 8-bit colour step (1/255, about 0.0039), so a neighbouring shade fails.
  EXPECT_NEAR(play->color.r, 0x78 / 255.0f, 1e-3f) << "buttons in Script::Button";
  const auto* plate = w().Find("Menu Canvas/Home/Car Plate")->GetComponent<MenuArt>();
  EXPECT_NEAR(plate->color.r, 0xBA / 255.0f, 1e-3f) << "panels in Script::BackColor";
}

TEST_F(LaunchMenuTest, SettingsOpenCloseAndPersist) {
  Seconds(5.5f);
  Click("Menu Canvas/Home/Settings");
  EXPECT_TRUE(menu->settingsPage->isOpen());
  Click("Menu Canvas/Settings Page/Settings Panel/Steer Tilt");
  EXPECT_EQ(PlayerPrefs::GetInt("Settings_SteeringMethod"), 1);
  Click("Menu Canvas/Settings Page/Settings Panel/Units mph");
  EXPECT_EQ(PlayerPrefs::GetInt("Settings_Units"), 1);
  Click("Menu Canvas/Settings Page/Settings Panel/Settings Close");
  EXPECT_FALSE(menu->settingsPage->isOpen());
  EXPECT_EQ(GameSettings::Load().steeringMethod, 1) << "read back on the next start";
}

TEST(GameSettingsTest, SoundVolumeSetsTheWholeMix) {
  GameSettings s;
  s.soundVolume = 0.25f;
  s.Apply();
  EXPECT_FLOAT_EQ(AudioListener::volume, 0.25f);
  // The volume is a static shared by the whole process, so full volume is put back for later
  // tests.
  AudioListener::volume = 1.0f;
}

TEST(GameSettingsTest, StoredValuesOutOfRangeReadAsDefaultsWithAWarning) {
  const std::string file =
      std::string(CITYDRIVE_TEST_BINARY_DIR) + "/settings-" + std::to_string(::getpid()) + ".sqlite";
  std::filesystem::remove(file);
  ASSERT_TRUE(PlayerPrefs::Open(file));
  PlayerPrefs::SetInt("Settings_SteeringMethod", 9);
  PlayerPrefs::SetFloat("Settings_SoundVolume", 3.0f);
  PlayerPrefs::SetString("Settings_Quality", "ultra");
  // Capture starts after the bad values are written, so the three warnings come from opening no
  // other source than Load: one for each bad key.
  LogCapture log;
  const GameSettings s = GameSettings::Load();
  EXPECT_EQ(s.steeringMethod, 0);
  EXPECT_FLOAT_EQ(s.soundVolume, 1.0f);
  EXPECT_EQ(s.quality, 3);
  EXPECT_EQ(log.Count(LogLevel::Warning), 3u);
  PlayerPrefs::Close();
  std::filesystem::remove(file);
}

}  // namespace
