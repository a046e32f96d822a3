/*
 * Builds a set of on-screen controls by hand and follows their values into the collector that
 * merges them for the car. Each control keeps its own input; the collector reads those, adds up
 * the ones that serve the same purpose, and writes its inputs record only while a player vehicle
 * is registered. It may read a control's value from the frame before, so some tests run one frame
 * more. The chosen mobileController decides which controls are shown, and takes effect on the next
 * frame or on CheckController. Tests drive the controls by direct calls, by writing fields or by
 * injected touches.
 */
#include <gtest/gtest.h>

#include "UITestWorld.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "ui/MainCar_MobileButtons.h"
#include "ui/MainCar_UIController.h"
#include "ui/MainCar_UIJoystick.h"
#include "ui/MainCar_UISteeringWheelController.h"

using namespace platform;
using Method = MainCar_Settings::MobileController;

namespace {

// Both anchors sit on the parent's lower-left corner, so the position counts in pixels from there
// and sizeDelta is the whole size.
RectTransform* Place(GameObject* go, Vec2 centre, Vec2 size) {
  auto* rt = go->GetComponent<RectTransform>();
  if (!rt) rt = go->AddComponent<RectTransform>();
  rt->SetAnchors({0, 0}, {0, 0});
  rt->anchoredPosition = centre;
  rt->sizeDelta = size;
  return rt;
}

// Holds a canvas with one of each control, wired to the collector by hand. No car is made here,
// which lets a test check what happens without one.
class MobileControls : public UITestWorld {
 protected:
  void SetUp() override {
    UITestWorld::SetUp();
    settings->controllerType = MainCar_Settings::ControllerType::Mobile;
    canvas = world.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    // The collector is added before its controls exist. That works because SetUp runs no frame, so
    // all references are set before its first update.
    collector = canvas->AddComponent<MainCar_MobileButtons>();
    collector->gasButton = Pedal("Gas", {780, 80});
    collector->brakeButton = Pedal("Brake", {680, 80});
    collector->leftButton = Pedal("Left", {60, 60});
    collector->rightButton = Pedal("Right", {170, 60});
    collector->handbrakeButton = Pedal("Handbrake", {680, 220});
    collector->NOSButton = Pedal("NOS", {780, 220});
    collector->NOSButtonSteeringWheel = Pedal("NOS Wheel", {60, 250});

    GameObject* wheelGo = world.CreateObject("Wheel", &canvas->transform());
    // Wheel and joystick share this spot and overlap the left and right pedals, so a test that
    // sends touches must first pick a layout and run a frame.
    Place(wheelGo, {120, 120}, {200, 200});
    wheelGo->AddComponent<Image>();
    wheelGo->AddComponent<CanvasGroup>();
    wheelGo->AddComponent<EventTrigger>();
    wheel = wheelGo->AddComponent<MainCar_UISteeringWheelController>();
    collector->steeringWheel = wheel;

    GameObject* stickGo = world.CreateObject("Joystick", &canvas->transform());
    Place(stickGo, {120, 120}, {200, 200});
    stickGo->AddComponent<Image>();
    stick = stickGo->AddComponent<MainCar_UIJoystick>();
    stick->backgroundSprite = stickGo->GetComponent<RectTransform>();
    collector->joystick = stick;
  }

  // Returns the controller so that tests can hold it with OnPress, without going through a touch.
  MainCar_UIController* Pedal(const char* name, Vec2 centre) {
    GameObject* go = world.CreateObject(name, &canvas->transform());
    Place(go, centre, {90, 110});
    go->AddComponent<Image>();
    go->AddComponent<Button>();
    return go->AddComponent<MainCar_UIController>();
  }

  // This is the pivot's position, which is the centre only while the pivot is in the middle. The
  // gyro test moves a pivot and so uses screenRect() instead.
  Vec2 CentreOf(const Component* c) { return c->GetComponent<RectTransform>()->position(); }

  GameObject* canvas = nullptr;
  MainCar_MobileButtons* collector = nullptr;
  MainCar_UISteeringWheelController* wheel = nullptr;
  MainCar_UIJoystick* stick = nullptr;
};

// Rising, 5 frames x 0.02 s x 3 give 0.3. Falling, 2 frames x 0.02 s x 5 take off 0.2 and leave
// 0.1, and a third frame takes the rest.
TEST_F(MobileControls, HeldPedalRisesAtSensitivityAndFallsAtGravity) {
  Car();
  MainCar_UIController& gas = *collector->gasButton;
  Frames(1);
  gas.OnPress(true);
  Frames(5);  // 0.1 s at 3 per second
  EXPECT_NEAR(gas.input, 0.3f, 1e-4f) << "held 0.1 s";
  gas.OnPress(false);
  Frames(2);
  EXPECT_NEAR(gas.input, 0.1f, 1e-4f) << "released 0.04 s, falling at 5 per second";
  Frames(1);
  EXPECT_NEAR(gas.input, 0.0f, 1e-4f) << "released 0.06 s";
}

TEST_F(MobileControls, SliderPedalFollowsTheFingerAndSpringsBack) {
  Car();
  GameObject* go = world.CreateObject("Gradual Gas", &canvas->transform());
  Place(go, {600, 200}, {40, 160});
  go->AddComponent<Image>();
  auto* slider = go->AddComponent<Slider>();
  auto* pedal = go->AddComponent<MainCar_UIController>();
  collector->gradualGasButton = pedal;
  // Held for 21 frames in all before the first check, this pedal would reach 1.26 at 3 per second
  // and stops at 1, the first term of the expected sum.
  collector->gasButton->OnPress(true);
  Frames(1);
  pedal->OnPress(true);
  slider->SetValue(0.6f);
  Frames(20);
  EXPECT_NEAR(pedal->input, 0.6f, 1e-6f) << "held at 0.6";
  EXPECT_NEAR(collector->inputs.throttleInput, 1.0f + 0.6f, 1e-6f) << "both gas pedals add up, unclamped";
  slider->SetValue(1.0f);
  Frames(2);  // the collector reads the pedals' last frame
  EXPECT_NEAR(collector->inputs.throttleInput, 2.0f, 1e-6f) << "both gas pedals full give 2";
  // Unlike the plain pedal, which falls at its gravity, this one is at 0 after a single frame and
  // takes its slider along.
  pedal->OnPress(false);
  Frames(1);
  EXPECT_EQ(pedal->input, 0.0f) << "released: snaps to 0";
  EXPECT_EQ(slider->value(), 0.0f) << "and so does its slider";
}

TEST_F(MobileControls, BothBoostButtonsGiveOne) {
  Car().useNOS = true;
  settings->mobileController = static_cast<Method>(99);  // no layout of its own: both buttons stay as set
  Frames(1);
  // Switched on after the frame that applied the layout, so both buttons are live whatever they
  // were before.
  collector->NOSButton->gameObject().SetActive(true);
  collector->NOSButtonSteeringWheel->gameObject().SetActive(true);
  collector->NOSButton->OnPress(true);
  collector->NOSButtonSteeringWheel->OnPress(true);
  // 0.4 s is enough to fill both buttons, so an unclamped sum would read 2.
  Frames(20);
  EXPECT_EQ(collector->boostInput, 1.0f) << "two full boost buttons are clamped to 1";
}

TEST_F(MobileControls, WheelClampsAt270AndReturnsIn14Frames) {
  Car();
  settings->mobileController = Method::SteeringWheel;
  Frames(1);
  ASSERT_TRUE(wheel->gameObject().activeSelf());
  wheel->steeringWheelPressed = true;
  wheel->steeringWheelAngle = 300.0f;
  // The finger is placed straight above the centre, at angle 0, and the remembered finger angle is
  // 0 too. The wheel sees no turn from the finger, and the clamp alone takes 300 to 270.
  wheel->steeringWheelTouchPos = wheel->steeringWheelCenter + Vec2(0, 80);
  wheel->steeringWheelTempAngle = 0.0f;
  Frames(1);
  EXPECT_EQ(wheel->steeringWheelAngle, 270.0f) << "held past the limit";
  EXPECT_EQ(wheel->input, 1.0f);
  wheel->steeringWheelPressed = false;
  int frames = 0;
  // The cap of 100 frames makes a wheel that never centres fail the test instead of hanging it.
  while (wheel->steeringWheelAngle != 0.0f && frames < 100) {
    Frames(1);
    ++frames;
  }
  EXPECT_EQ(frames, 14) << "13 steps of 20 degrees and a snap from 10";
}

// 90 of 270 degrees is 0.3333, and the wheel reports 0.33.
TEST_F(MobileControls, WheelRoundsQuarterTurnToTwoDecimals) {
  Car();
  settings->mobileController = Method::SteeringWheel;
  Frames(1);
  wheel->steeringWheelPressed = true;
  wheel->steeringWheelAngle = 90.0f;
  wheel->steeringWheelTouchPos = wheel->steeringWheelCenter + Vec2(0, 80);
  Frames(1);
  EXPECT_FLOAT_EQ(wheel->input, 0.33f);
}

TEST_F(MobileControls, FingerCirclingNearTheCentreDoesNotTurnTheWheel) {
  Car();
  settings->mobileController = Method::SteeringWheel;
  Frames(1);
  wheel->steeringWheelPressed = true;
  // One full circle in steps of 10 degrees, so every direction around the centre is tried.
  for (int i = 0; i < 36; ++i) {
    const float a = static_cast<float>(i) * 10.0f * kDeg2Rad;
    wheel->steeringWheelTouchPos = wheel->steeringWheelCenter + Vec2(std::sin(a), std::cos(a)) * 4.5f;
    Frames(1);
  }
  EXPECT_EQ(wheel->steeringWheelAngle, 0.0f) << "4.5 px from the centre, inside the 5 px dead zone";
}

TEST_F(MobileControls, FingerTurningTheWheelThroughEventsSteersLeftAndLetsGo) {
  Car();
  settings->mobileController = Method::SteeringWheel;
  Frames(1);
  const Vec2 c = CentreOf(wheel);
  // The finger goes from straight up to straight left in two moves of 45 degrees, staying about 80
  // px from the centre and well outside the dead zone. Turning left counts as negative.
  input.InjectTouchBegin(3, c + Vec2(0, 80));
  Frames(1);
  input.InjectTouchMove(3, c + Vec2(-57, 57));  // counter-clockwise over the top
  Frames(1);
  input.InjectTouchMove(3, c + Vec2(-80, 0));
  Frames(1);
  EXPECT_NEAR(wheel->steeringWheelAngle, -90.0f, 0.5f) << "a quarter turn to the left";
  Frames(1);  // the collector reads the wheel's last frame
  // -90 of 270 degrees gives about -0.33, just past this bound.
  EXPECT_LT(collector->inputs.steerInput, -0.3f);
  input.InjectTouchEnd(3, c + Vec2(-80, 0));
  // At 20 degrees a frame, 90 degrees need 4 steps and a final snap, so 10 frames are ample.
  Frames(10);
  EXPECT_EQ(wheel->steeringWheelAngle, 0.0f) << "released: back to centre";
}

// The 200 px background gives a radius of 100. A drag 200 px out is cut to length 1, and one 50 px
// out reads 0.5. The handlers are called directly and set the vector at once, so no frame runs
// between.
TEST_F(MobileControls, JoystickPastItsRadiusReadsUnitAndZeroOnRelease) {
  Car();
  settings->mobileController = Method::Joystick;
  Frames(1);
  PointerEventData e;
  e.position = CentreOf(stick) + Vec2(200, 0);  // radius 100
  stick->OnDrag(e);
  EXPECT_NEAR(stick->inputVector.x, 1.0f, 1e-6f);
  EXPECT_NEAR(stick->inputVector.y, 0.0f, 1e-6f);
  e.position = CentreOf(stick) + Vec2(50, 0);
  stick->OnDrag(e);
  EXPECT_NEAR(stick->inputVector.x, 0.5f, 1e-6f) << "inside the radius: in proportion";
  stick->OnPointerUp(e);
  EXPECT_EQ(stick->inputVector, Vec2(0.0f));
}

TEST_F(MobileControls, GyroHidesSteerButtonsAndMovesTheBrakeThenBack) {
  Car();
  Frames(1);
  RectTransform* brake = collector->brakeButton->GetComponent<RectTransform>();
  // With this pivot, copying the left button's position of (60, 60) would put the centre of the 90
  // x 110 brake at (15, 115). The collector has to allow for the pivot to line up the centres.
  brake->pivot = {1, 0};  // as the HUD pivots its pedals: centre on centre still holds
  const Vec2 original = brake->anchoredPosition;
  settings->mobileController = Method::Gyro;
  Frames(1);
  EXPECT_FALSE(collector->leftButton->gameObject().activeSelf());
  EXPECT_FALSE(collector->rightButton->gameObject().activeSelf());
  // The left button is hidden by now, but its rectangle can still be read.
  const Vec2 left = collector->leftButton->GetComponent<RectTransform>()->screenRect().center();
  EXPECT_NEAR(brake->screenRect().center().x, left.x, 1e-3f) << "the brake sits where the left button was";
  EXPECT_NEAR(brake->screenRect().center().y, left.y, 1e-3f);
  settings->mobileController = Method::TouchScreen;
  Frames(1);
  EXPECT_TRUE(collector->leftButton->gameObject().activeSelf());
  EXPECT_EQ(brake->anchoredPosition, original) << "back at its first place";
}

// The calibration is taken off first, then the result is doubled, then the dead zone of 0.05 is
// removed and the rest stretched over 0.95. For 0.55 g calibrated at 0.3 that is 0.25, 0.5, then
// 0.45 / 0.95, about 0.47.
TEST_F(MobileControls, TiltSteersWithDeadZoneSensitivityAndCalibration) {
  Car();
  settings->mobileController = Method::Gyro;
  struct Case {
    float g, calibration, expected;
    const char* why;
  } cases[] = {
      {0.5f, 0.0f, 1.0f, "30 degrees (0.5 g) at sensitivity 2 steers fully"},
      {-0.25f, 0.0f, -(0.5f - 0.05f) / 0.95f, "half tilt left, dead zone taken off and stretched"},
      {0.02f, 0.0f, 0.0f, "a slight hold angle is inside the dead zone"},
      {0.3f, 0.3f, 0.0f, "calibrated at this angle: centre"},
      {0.55f, 0.3f, (0.5f - 0.05f) / 0.95f, "and steering is measured from it"},
  };
  for (const Case& c : cases) {
    collector->tiltCalibration = c.calibration;
    input.InjectAcceleration(Vec3(c.g, 0, -1));
    Frames(1);
    EXPECT_NEAR(collector->gyroInput, c.expected, 1e-4f) << c.why;
  }
  input.InjectAcceleration(Vec3(0.2f, 0, -1));
  Frames(1);
  // The calibration is still 0.3 from the last row, so reading 0.2 here shows that the raw tilt is
  // stored, not the tilt measured from the old centre.
  collector->CalibrateTilt();
  EXPECT_NEAR(collector->tiltCalibration, 0.2f, 1e-5f) << "calibration takes the current reading";
}

// Car() is not called. Ten frames at 3 per second bring the pedal to 0.6, so the collector's own
// throttleInput moves, while the 0.25 marker shows any write to the record.
TEST_F(MobileControls, WithoutAPlayerVehicleNothingIsWritten) {
  collector->gasButton->OnPress(true);
  collector->inputs.throttleInput = 0.25f;
  Frames(10);
  EXPECT_GT(collector->throttleInput, 0.5f) << "the controls are read";
  EXPECT_EQ(collector->inputs.throttleInput, 0.25f) << "but the record is left alone";
}

TEST_F(MobileControls, OtherControllerTypesHideTheControls) {
  Car();
  Frames(1);
  settings->controllerType = MainCar_Settings::ControllerType::Keyboard;
  // Called directly, the check shows or hides the controls at once, without waiting for a frame.
  collector->CheckController();
  EXPECT_FALSE(collector->gasButton->gameObject().activeSelf());
  EXPECT_FALSE(wheel->gameObject().activeSelf());
  settings->controllerType = MainCar_Settings::ControllerType::Mobile;
  collector->CheckController();
  EXPECT_TRUE(collector->gasButton->gameObject().activeSelf());
}

// The shipped HUD: two fingers at once on the gas pedal and the right steer button, through SDL finger
// events, the event system and the collector into the record the input manager copies.
TEST_F(MobileControls, TwoFingersOnTheHudDriveAndSteerAtOnce) {
  // The hand-built canvas is switched off so that its collector does not compete with the HUD's,
  // which must be the one Instance() returns.
  canvas->SetActive(false);
  Car();
  GameObject& hud = LoadHud();
  Frames(1);
  auto* hudCollector = hud.GetComponent<MainCar_MobileButtons>();
  ASSERT_NE(hudCollector, nullptr);
  ASSERT_EQ(MainCar_MobileButtons::Instance(), hudCollector);
  const auto centre = [&](const char* name) {
    return hud.transform().Find(name)->gameObject().GetComponent<RectTransform>()->screenRect().center();
  };
  const Vec2 gas = centre("Controls/Gas");
  const Vec2 right = centre("Controls/Steer Right");
  input.InjectTouchBegin(0, gas);
  input.InjectTouchBegin(1, right);
  Frames(25);  // 0.5 s
  EXPECT_EQ(hudCollector->inputs.throttleInput, 1.0f) << "finger 0 holds the gas pedal";
  EXPECT_EQ(hudCollector->inputs.steerInput, 1.0f) << "finger 1 holds right at the same time";
  // Only finger 1 is lifted. The gas pedal stays tied to finger 0 and must not see this release.
  input.InjectTouchEnd(1, right);
  Frames(25);
  EXPECT_EQ(hudCollector->inputs.throttleInput, 1.0f) << "lifting one finger leaves the other's control held";
  EXPECT_EQ(hudCollector->inputs.steerInput, 0.0f);
}

}  // namespace
