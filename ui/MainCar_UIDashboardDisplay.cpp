/*
 * Drives the HUD in two passes per frame: Update shows or hides the four groups according to
 * displayType, and LateUpdate fills labels and lamps from the dashboard inputs and the active
 * player vehicle. The last readings written are kept, so the number and gear labels are rebuilt
 * only when needed. Awake has to find the inputs component, or the display disables itself.
 * Outside the frame loop, CheckController runs at start and when the scene manager raises
 * OnControllerChanged while the display is enabled.
 */
#include "ui/MainCar_UIDashboardDisplay.h"

#include <cmath>
#include <cstdio>

#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "scene/MainCar_SceneManager.h"
#include "ui/MainCar_DashboardInputs.h"
#include "vehicle/MainCarControllerVV3.h"
#include "vehicle/MainCar_Settings.h"

using namespace platform;

namespace {

const Color kWhite{1, 1, 1, 1};
const Color kRed{1, 0, 0, 1};
const Color kGreen{0, 1, 0, 1};
const Color kYellow{1, 0.92156863f, 0.015686275f, 1};
// Unlit colours of the heat, fuel, rev and indicator lamps; the ABS, ESP, Park and Headlights
// lamps turn white instead when unlit.
const Color kDimRed{0.1f, 0, 0, 1};
const Color kOrange{1, 0.5f, 0, 1};
const Color kDimOrange{0.5f, 0.25f, 0, 1};

// Runs for each group every frame, so SetActive is called only on a real change; an unset group is
// skipped.
void ShowIf(GameObject* go, bool shown) {
  if (go && go->activeSelf() != shown) go->SetActive(shown);
}

void Paint(Graphic* lamp, const Color& c) {
  if (lamp) lamp->color = c;
}

}  // namespace

// Asks again until an instance exists and then keeps it; meanwhile the fallback settings are
// returned, so callers have no null to handle.
MainCar_Settings& MainCar_UIDashboardDisplay::Settings() {
  if (!settings_) settings_ = MainCar_Settings::Instance();
  return settings_ ? *settings_ : MainCar_Settings::Fallback();
}

void MainCar_UIDashboardDisplay::Awake() {
  inputs = GetComponent<MainCar_DashboardInputs>();
  if (!inputs) {
    Log::Warning("MainCar_UIDashboardDisplay on \"" + gameObject().name +
                 "\" has no MainCar_DashboardInputs on its object; the display switches itself off");
    SetEnabled(false);
  }
}

void MainCar_UIDashboardDisplay::OnEnable() {
  MainCar_SceneManager::OnControllerChanged.Add(this, &MainCar_UIDashboardDisplay::CheckController);
}

// Mirrors OnEnable; a subscription left behind would still call a disabled display.
void MainCar_UIDashboardDisplay::OnDisable() {
  MainCar_SceneManager::OnControllerChanged.Remove(this, &MainCar_UIDashboardDisplay::CheckController);
}

void MainCar_UIDashboardDisplay::Start() { CheckController(); }

void MainCar_UIDashboardDisplay::CheckController() {
  Dropdown* d = mobileControllers.get();
  if (!d) return;
  switch (Settings().controllerType) {
    case MainCar_Settings::ControllerType::Keyboard:
    case MainCar_Settings::ControllerType::XBox360One:
      d->interactable = false;
      break;
    case MainCar_Settings::ControllerType::Mobile:
      d->interactable = true;
      break;
    default:
      break;
  }
}

void MainCar_UIDashboardDisplay::Update() {
  // Every group starts as hidden, so each case names only what it shows; Off, or a value outside
  // the enum, hides all four.
  bool top = false, controls = false, gaugesShown = false, menu = false;
  switch (displayType) {
    case DisplayType::Full:
      top = controls = gaugesShown = true;
      break;
    case DisplayType::Customization:
      menu = true;
      break;
    case DisplayType::TopButtonsOnly:
      if (!topButtons || !controllerButtons || !gauges || !customizationMenu) {
        Log::Error("MainCar_UIDashboardDisplay \"" + gameObject().name +
                   "\": TopButtonsOnly needs all four HUD groups; the display stays as it is");
        // Leaves before the first ShowIf, so the groups are not changed halfway.
        return;
      }
      top = true;
      break;
    case DisplayType::Off:
      break;
  }
  ShowIf(topButtons.get(), top);
  ShowIf(controllerButtons.get(), controls);
  ShowIf(gauges.get(), gaugesShown);
  ShowIf(customizationMenu.get(), menu);
}

void MainCar_UIDashboardDisplay::LateUpdate() {
  MainCar_SceneManager* manager = MainCar_SceneManager::Instance();
  const MainCarControllerVV3* v = manager ? manager->activePlayerVehicle.get() : nullptr;
  const MainCar_DashboardInputs* in = inputs.get();
  if (!v || !in) return;
  const bool mph = Settings().units == MainCar_Settings::Units::MPH;
  char buf[32];

  if (Text* t = RPMLabel.get()) {
    const int rpm = static_cast<int>(std::lround(in->RPM));
    // The empty test rewrites a label that was cleared elsewhere, even at an unchanged reading.
    if (rpm != shownRpm_ || t->text.empty()) {
      std::snprintf(buf, sizeof buf, "%d", rpm);
      t->text = buf;
      shownRpm_ = rpm;
    }
  }
  if (Text* t = KMHLabel.get()) {
    const int speed = static_cast<int>(std::lround(mph ? in->KMH * 0.62f : in->KMH));
    // The unit is compared as well: at standstill both units read 0, and only the flag reveals a
    // switch. 100 KMH becomes 62 MPH.
    if (speed != shownSpeed_ || mph != shownMph_ || t->text.empty()) {
      std::snprintf(buf, sizeof buf, "%d\n%s", speed, mph ? "MPH" : "KMH");
      t->text = buf;
      shownSpeed_ = speed;
      shownMph_ = mph;
    }
  }
  // Gear counts from 0, so 0 shows as 1, and a shift in progress shows N. The starting shownGear_
  // of -100 matches neither marker nor a real gear, which forces the first write.
  if (Text* t = GearLabel.get()) {
    // -1 neutral, -2 reverse, else the gear number shown.
    const int gear = in->NGear || in->changingGear ? -1
                     : in->direction == 1          ? static_cast<int>(std::lround(in->Gear)) + 1
                                                   : -2;
    if (gear != shownGear_ || t->text.empty()) {
      if (gear == -1)
        t->text = "N";
      else if (gear == -2)
        t->text = "R";
      else {
        std::snprintf(buf, sizeof buf, "%d", gear);
        t->text = buf;
      }
      shownGear_ = gear;
    }
  }
  if (Text* t = recordingLabel.get()) {
    // manager is not null here, since v was obtained through it.
    switch (manager->recordMode) {
      case MainCar_SceneManager::RecordMode::Record:
        ShowIf(&t->gameObject(), true);
        if (t->text != "Recording") t->text = "Recording";
        t->color = kRed;
        break;
      case MainCar_SceneManager::RecordMode::Play:
        ShowIf(&t->gameObject(), true);
        if (t->text != "Playing") t->text = "Playing";
        t->color = kGreen;
        break;
      case MainCar_SceneManager::RecordMode::Neutral:
        ShowIf(&t->gameObject(), false);
        t->text.clear();
        break;
    }
  }

  Paint(ABS.get(), in->ABS ? kYellow : kWhite);
  Paint(ESP.get(), in->ESP ? kYellow : kWhite);
  Paint(Park.get(), in->Park ? kRed : kWhite);
  Paint(Headlights.get(), in->Headlights ? kGreen : kWhite);
  // These three read the vehicle itself, not the inputs component. The rev lamp lights within 500
  // of the limit: with a maximum of 7000, from 6500 up.
  Paint(heatIndicator.get(), v->engineHeat >= 100.0f ? kRed : kDimRed);
  Paint(fuelIndicator.get(), v->fuelTank < 10.0f ? kRed : kDimRed);
  Paint(rpmIndicator.get(), v->engineRPM >= v->maxEngineRPM - 500.0f ? kRed : kDimRed);

  Graphic* left = leftIndicator.get();
  Graphic* right = rightIndicator.get();
  // Painted only as a pair; All lights both sides, so hazard lights need no case of their own.
  if (left && right) {
    using I = MainCarControllerVV3::IndicatorsOn;
    const bool l = in->indicators == I::Left || in->indicators == I::All;
    const bool r = in->indicators == I::Right || in->indicators == I::All;
    left->color = l ? kOrange : kDimOrange;
    right->color = r ? kOrange : kDimOrange;
  }
}
