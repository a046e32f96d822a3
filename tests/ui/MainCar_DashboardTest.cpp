/*
 * Runs the HUD's dashboard against a car whose readings the tests write by hand. The usual path is
 * to set fields on the car or the settings, run a frame so the dashboard components read them,
 * then check needle angles, label texts, lamp colours or active groups. Buttons work the other
 * way: a click changes the car or the time scale at once, so those checks mostly need no frame.
 * The last test leaves the HUD aside and checks dials and lights mounted on the car itself.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UITestWorld.h"
#include "platform/core/Time.h"
#include "platform/render/Light.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"
#include "ui/MainCar_DashboardInputs.h"
#include "ui/MainCar_DashboardObjects.h"
#include "ui/MainCar_InfoLabel.h"
#include "ui/MainCar_UIDashboardButton.h"
#include "ui/MainCar_UIDashboardDisplay.h"

using namespace platform;
using BT = MainCar_UIDashboardButton::ButtonType;
using DT = MainCar_UIDashboardDisplay::DisplayType;

namespace {

// Clockwise needle angle from the needle's z Euler angle (z = -angle), in 0..360.
float NeedleAngle(const GameObject& needle) {
  // The transform may report the same pose as -140 or 220. The first gives 140 directly, the
  // second gives -220 and one added turn makes it 140 too.
  float a = -needle.transform().localEulerAngles().z;
  while (a < 0.0f) a += 360.0f;
  return a;
}

// Adds a loaded HUD and a registered car to the UI world, with one frame already run, so each test
// starts from components that have seen the vehicle.
class Dashboard : public UITestWorld {
 protected:
  void SetUp() override {
    UITestWorld::SetUp();
    hud = &LoadHud();
    display = hud->GetComponent<MainCar_UIDashboardDisplay>();
    inputs = hud->GetComponent<MainCar_DashboardInputs>();
    // A fatal failure here keeps the test body from running, so the tests can use both pointers
    // unchecked.
    ASSERT_NE(display, nullptr);
    ASSERT_NE(inputs, nullptr);
    Car();
    Frames(1);
  }
  // The path starts below the HUD root and must name an object with a Text, since the result is
  // dereferenced straight away.
  Text& Label(const char* path) { return *hud->transform().Find(path)->gameObject().GetComponent<Text>(); }
  MainCar_UIDashboardButton& Button(const char* name) {
    return *hud->transform()
                .Find(std::string("Top Buttons/") + name)
                ->gameObject()
                .GetComponent<MainCar_UIDashboardButton>();
  }

  GameObject* hud = nullptr;
  MainCar_UIDashboardDisplay* display = nullptr;
  MainCar_DashboardInputs* inputs = nullptr;
};

// The engine needle turns 0.02 degrees per rpm (7000 gives 140) and the speed needle one degree
// per unit shown. A change of units takes effect on the next frame, with 100 km/h read as 62.
TEST_F(Dashboard, NeedlesAndSpeedLabelFollowTheUnits) {
  car->engineRPM = 7000.0f;
  car->speed = 100.0f;
  Frames(1);
  EXPECT_NEAR(NeedleAngle(*inputs->RPMNeedle), 140.0f, 0.01f) << "7000 rpm";
  EXPECT_NEAR(NeedleAngle(*inputs->KMHNeedle), 100.0f, 0.01f) << "100 km/h";
  EXPECT_EQ(Label("Gauges/Speedometer/Speed").text, "100\nKMH");
  EXPECT_EQ(Label("Gauges/Rev Counter/RPM").text, "7000");
  settings->units = MainCar_Settings::Units::MPH;
  Frames(1);
  EXPECT_NEAR(NeedleAngle(*inputs->KMHNeedle), 62.0f, 0.01f) << "in MPH";
  EXPECT_EQ(Label("Gauges/Speedometer/Speed").text, "62\nMPH");
}

// Gears count from 0 in the car and from 1 on the label. Reverse, a shift and neutral override the
// number: the last two rows would otherwise show 2.
TEST_F(Dashboard, GearLabel) {
  struct Case {
    int gear, direction;
    bool neutral, shifting;
    const char* shown;
    const char* why;
  } cases[] = {
      {0, 1, false, false, "1", "first gear forward"}, {2, 1, false, false, "3", "third gear"},
      {0, -1, false, false, "R", "reverse"},           {1, 1, false, true, "N", "during a shift"},
      {1, 1, true, false, "N", "neutral held"},
  };
  for (const Case& c : cases) {
    // Every row writes all four fields, so no state leaks in from the row before.
    car->currentGear = c.gear;
    car->direction = c.direction;
    car->NGear = c.neutral;
    car->changingGear = c.shifting;
    Frames(1);
    EXPECT_EQ(Label("Gauges/Speedometer/Gear").text, c.shown) << c.why;
  }
}

TEST_F(Dashboard, LampsAtTheirThresholds) {
  car->engineHeat = 100.0f;
  car->fuelTank = 10.0f;
  car->maxEngineRPM = 6500.0f;
  // 6000 is exactly 6500 - 500, so the limit itself already lights the lamp, as heat does at
  // exactly 100.
  car->engineRPM = 6000.0f;
  Frames(1);
  EXPECT_EQ(display->heatIndicator->color, Color(1, 0, 0, 1)) << "heat exactly 100: fully red";
  EXPECT_EQ(display->fuelIndicator->color, Color(0.1f, 0, 0, 1)) << "fuel exactly 10: dim";
  EXPECT_EQ(display->rpmIndicator->color, Color(1, 0, 0, 1)) << "within 500 rpm of the limit";
  car->indicatorsOn = MainCarControllerVV3::IndicatorsOn::All;
  Frames(1);
  EXPECT_EQ(display->leftIndicator->color, Color(1, 0.5f, 0, 1));
  EXPECT_EQ(display->rightIndicator->color, Color(1, 0.5f, 0, 1));
}

TEST_F(Dashboard, NeedlesFreezeWhileTheVehicleIsNotControllable) {
  car->engineRPM = 3000.0f;
  Frames(1);
  car->canControl = false;
  // Had the needle followed this, it would stand at 6000 x 0.02 = 120 degrees instead of 60.
  car->engineRPM = 6000.0f;
  car->speed = 50.0f;
  Frames(3);
  EXPECT_NEAR(NeedleAngle(*inputs->RPMNeedle), 60.0f, 0.01f) << "the last controllable reading";
  EXPECT_EQ(inputs->RPM, 3000.0f);
}

// The headlight button steps through low, low and high, then off. An indicator button switches its
// own side off when that side is already on, but replaces the hazards with its side rather than
// switching them off.
TEST_F(Dashboard, HeadlightButtonCyclesAndIndicatorsToggle) {
  MainCar_UIDashboardButton& lights = Button("Headlights");
  lights.OnClicked();
  EXPECT_TRUE(car->lowBeamHeadLightsOn);
  lights.OnClicked();
  EXPECT_TRUE(car->lowBeamHeadLightsOn && car->highBeamHeadLightsOn) << "low and high";
  lights.OnClicked();
  EXPECT_FALSE(car->lowBeamHeadLightsOn || car->highBeamHeadLightsOn) << "three presses from off: off";

  using I = MainCarControllerVV3::IndicatorsOn;
  MainCar_UIDashboardButton& left = Button("Left Indicator");
  left.OnClicked();
  left.OnClicked();
  EXPECT_EQ(car->indicatorsOn, I::Off) << "left twice: off";
  Button("Hazard Lights").OnClicked();
  left.OnClicked();
  EXPECT_EQ(car->indicatorsOn, I::Left) << "left while the hazards are on: left only";
}

// A click flips the flag on the car and recolours the button in the same call, with no frame
// between.
TEST_F(Dashboard, AssistButtonsToggleAndShowTheirState) {
  MainCar_UIDashboardButton& abs = Button("ABS");
  car->ABS = true;
  abs.OnClicked();
  EXPECT_FALSE(car->ABS);
  EXPECT_EQ(abs.GetComponent<Graphic>()->color, Color(0.25f, 0.25f, 0.25f, 1)) << "off: grey";
  abs.OnClicked();
  EXPECT_EQ(abs.GetComponent<Graphic>()->color, Color(1, 1, 1, 1)) << "on: white";
}

TEST_F(Dashboard, SlowMotionTwiceReturnsToNormal) {
  // Starting from neither 1 nor 0.2 shows that the first press sets 0.2 outright instead of
  // scaling the current value. The scale is global, and UITestWorld::TearDown puts it back to 1.
  Time::SetTimeScale(0.5f);
  MainCar_UIDashboardButton& slow = Button("Slow Motion");
  slow.OnClicked();
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.2f) << "from any other scale: 0.2";
  slow.OnClicked();
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(Dashboard, ClickThroughTheEventSystemWorksTheButton) {
  const Vec2 at = hud->transform()
                      .Find("Top Buttons/Headlights")
                      ->gameObject()
                      .GetComponent<RectTransform>()
                      ->screenRect()
                      .center();
  // The touch begins and ends at the same point with a frame between, so press and release are
  // dispatched separately and count as one click. This covers hit testing, which calling OnClicked
  // directly skips.
  input.InjectTouchBegin(5, at);
  Frames(1);
  input.InjectTouchEnd(5, at);
  Frames(1);
  EXPECT_TRUE(car->lowBeamHeadLightsOn) << "a tap on the headlight button";
}

TEST_F(Dashboard, GearScrollbarPicksNeutralReverseAndFirst) {
  GameObject* gear = world.CreateObject("Gear", &hud->transform());
  gear->AddComponent<RectTransform>();
  auto* button = gear->AddComponent<MainCar_UIDashboardButton>();
  button->_buttonType = BT::Gear;
  GameObject* bar = world.CreateObject("Bar", &gear->transform());
  bar->AddComponent<RectTransform>();
  auto* scrollbar = bar->AddComponent<Scrollbar>();
  // After this frame the button has to hold the scrollbar from its child object, as nothing here
  // assigns gearSlider.
  Frames(1);
  ASSERT_EQ(button->gearSlider.get(), scrollbar);
  // SetValue reaches the car through the scrollbar's change notice, so no frame is needed before
  // the checks.
  scrollbar->SetValue(0.3f);
  EXPECT_TRUE(car->NGear) << "p = 1: neutral";
  EXPECT_TRUE(car->semiAutomaticGear);
  scrollbar->SetValue(0.0f);
  EXPECT_FALSE(car->NGear) << "p = 0: first gear";
  EXPECT_EQ(button->gearDirection, 0);
}

// The rows run on one display in turn, so they also check the way back: TopButtonsOnly must show
// the top buttons that Customization hid, and close the menu.
TEST_F(Dashboard, DisplayTypesShowTheirGroups) {
  struct Case {
    DT type;
    bool top, controls, gauges, menu;
  } cases[] = {{DT::Full, true, true, true, false},
               {DT::Customization, false, false, false, true},
               {DT::TopButtonsOnly, true, false, false, false},
               {DT::Off, false, false, false, false}};
  for (const Case& c : cases) {
    display->SetDisplayType(c.type);
    Frames(1);
    EXPECT_EQ(display->topButtons->activeSelf(), c.top) << static_cast<int>(c.type);
    EXPECT_EQ(display->controllerButtons->activeSelf(), c.controls) << static_cast<int>(c.type);
    EXPECT_EQ(display->gauges->activeSelf(), c.gauges) << static_cast<int>(c.type);
    EXPECT_EQ(display->customizationMenu->activeSelf(), c.menu) << static_cast<int>(c.type);
  }
}

TEST_F(Dashboard, SceneManagerTurnsTheDashboardOffWithoutAControllableVehicle) {
  manager->activePlayerCanvas = display;
  manager->disableUIWhenNoPlayerVehicle = true;
  // Car() leaves the controller disabled, so it is enabled before the dashboard is expected to
  // stay Full.
  car->SetEnabled(true);
  Frames(1);
  EXPECT_EQ(display->displayType, DT::Full);
  manager->DeRegisterPlayer();
  Frames(1);
  EXPECT_EQ(display->displayType, DT::Off);
  // With a vehicle registered again the manager could switch the display to Full; this mode has to
  // survive that.
  display->SetDisplayType(DT::Customization);
  manager->RegisterPlayer(car, true);
  Frames(1);
  EXPECT_EQ(display->displayType, DT::Customization) << "customization stays";
}

TEST_F(Dashboard, InfoLabelShowsForASecondAfterTheLastMessage) {
  auto* label = MainCar_InfoLabel::Instance();
  ASSERT_NE(label, nullptr);
  label->ShowInfo("Engine started");
  Frames(30);  // 0.6 s
  label->ShowInfo("Lights on");
  // By now 1.4 s have passed since the first message, so a label still up proves that the second
  // one restarted the second. The next 15 frames bring it to 1.1 s.
  Frames(40);  // 0.8 s after the second
  EXPECT_TRUE(label->text->enabled()) << "still up 0.8 s after the second message";
  Frames(15);
  EXPECT_FALSE(label->text->enabled()) << "gone a second after it";
  EXPECT_EQ(label->text->text, "Lights on");
}

TEST_F(Dashboard, CarDialsTurnFromTheirRestPoseAndInteriorLightsFollowLowBeam) {
  GameObject* dash = world.CreateObject("Dashboard", &car->transform());
  GameObject* rpm = world.CreateObject("RPMDial", &dash->transform());  // found by its name
  rpm->transform().SetLocalRotation(Euler(0, 0, 30));
  GameObject* speed = world.CreateObject("Speed Needle", &dash->transform());
  GameObject* lamp = world.CreateObject("Cabin Lamp", &dash->transform());
  auto* light = lamp->AddComponent<Light>();
  // The object sleeps while the component's fields are filled in, so it wakes with them set. On
  // waking it finds the car above it and the RPM dial, which was left unset.
  dash->SetActive(false);
  auto* objects = dash->AddComponent<MainCar_DashboardObjects>();
  objects->speedDial.dial = speed;
  objects->speedDial.rotateAround = MainCar_DashboardObjects::RotateAround::X;
  objects->interiorLights.push_back({light, 0.7f});
  dash->SetActive(true);
  ASSERT_EQ(objects->carController.get(), car);
  ASSERT_EQ(objects->rPMDial.dial.get(), rpm);
  car->engineRPM = 2000.0f;
  car->speed = 40.0f;
  car->lowBeamHeadLightsOn = true;
  Frames(1);
  const Vec3 r = rpm->transform().localEulerAngles();
  // The expected angle is 30 - 100 = -70, which may be reported as 290. The remainder brings the
  // difference to the nearest whole turn, so both pass.
  EXPECT_NEAR(std::remainder(r.z - (30.0f - 100.0f), 360.0f), 0.0f, 0.01f) << "rest 30 degrees, then -0.05 x 2000";
  EXPECT_NEAR(std::remainder(speed->transform().localEulerAngles().x + 40.0f, 360.0f), 0.0f, 0.01f)
      << "about its local x";
  // Low beam on gives the intensity listed with the light, and off gives 0.
  EXPECT_FLOAT_EQ(light->intensity, 0.7f);
  car->lowBeamHeadLightsOn = false;
  Frames(1);
  EXPECT_FLOAT_EQ(light->intensity, 0.0f);
}

}  // namespace
