/*
 * Turns a click on a dashboard button into a change on the player's vehicle, the quality level,
 * the time scale or the recorder, then recolours the button from the vehicle's own flags. The
 * vehicle is looked up afresh on each use, so a change of player vehicle is followed without any
 * notice. Clicks pass through OnClicked, which ends in Check. The Gear type takes another path: a
 * scrollbar listener added in Start calls ChangeGearByScrollbar and is removed in OnDestroy.
 */
#include "ui/MainCar_UIDashboardButton.h"

#include <cmath>

#include "platform/core/Time.h"
#include "platform/render/QualitySettings.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/Scrollbar.h"
#include "scene/MainCar_SceneManager.h"
#include "vehicle/MainCar.h"
#include "vehicle/MainCarControllerVV3.h"

using namespace platform;

namespace {
// A fifth of normal speed: one second of game time then lasts five real seconds.
constexpr float kSlowMotion = 0.2f;
const Color kOn{1, 1, 1, 1};
const Color kOff{0.25f, 0.25f, 0.25f, 1};
}  // namespace

// Null when there is no scene manager or no active player vehicle; the callers then do nothing.
MainCarControllerVV3* MainCar_UIDashboardButton::Vehicle() {
  MainCar_SceneManager* manager = MainCar_SceneManager::Instance();
  return manager ? manager->activePlayerVehicle.get() : nullptr;
}

void MainCar_UIDashboardButton::OnEnable() { Check(); }

void MainCar_UIDashboardButton::Start() {
  if (_buttonType != ButtonType::Gear) return;
  gearSlider = GetComponentInChildren<Scrollbar>(true);
  if (Scrollbar* s = gearSlider.get())
    gearListener_ = s->onValueChanged.Add([this](float v) { ChangeGearByScrollbar(v); });
}

void MainCar_UIDashboardButton::OnDestroy() {
  // The listener captures this, so it has to go before the object does; a zero id means Start
  // added none.
  if (Scrollbar* s = gearSlider.get(); s && gearListener_) s->onValueChanged.Remove(gearListener_);
}

void MainCar_UIDashboardButton::OnPointerClick(const PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left) return;
  // A button switched off for interaction takes no clicks.
  if (const Button* b = GetComponent<Button>(); b && !b->IsInteractable()) return;
  OnClicked();
}

void MainCar_UIDashboardButton::OnClicked() {
  MainCarControllerVV3* v = Vehicle();
  // Without a vehicle even the types that do not touch it, such as Low or ChangeCamera, do
  // nothing.
  if (!v) return;
  using I = MainCarControllerVV3::IndicatorsOn;
  // Left while Left is on gives Off; Left while Right or All is on gives Left, so one mode
  // replaces another.
  const auto toggleIndicator = [v](I which) { v->indicatorsOn = v->indicatorsOn == which ? I::Off : which; };
  switch (_buttonType) {
    case ButtonType::Start:
      v->KillOrStartEngine();
      break;
    case ButtonType::ABS:
      v->ABS = !v->ABS;
      break;
    case ButtonType::ESP:
      v->ESP = !v->ESP;
      break;
    case ButtonType::TCS:
      v->TCS = !v->TCS;
      break;
    case ButtonType::SH:
      v->steeringHelper = !v->steeringHelper;
      break;
    case ButtonType::Headlights:
      // off -> low -> low and high -> off; high beam alone goes off.
      if (!v->lowBeamHeadLightsOn && !v->highBeamHeadLightsOn) {
        v->lowBeamHeadLightsOn = true;
      } else if (v->lowBeamHeadLightsOn && !v->highBeamHeadLightsOn) {
        v->highBeamHeadLightsOn = true;
      } else {
        v->lowBeamHeadLightsOn = false;
        v->highBeamHeadLightsOn = false;
      }
      break;
    case ButtonType::LeftIndicator:
      toggleIndicator(I::Left);
      break;
    case ButtonType::RightIndicator:
      toggleIndicator(I::Right);
      break;
    case ButtonType::HazardLights:
      toggleIndicator(I::All);
      break;
    case ButtonType::Gear:
      break;
    case ButtonType::Low:
      QualitySettings::SetLevel(1);
      break;
    case ButtonType::Med:
      QualitySettings::SetLevel(3);
      break;
    case ButtonType::High:
      QualitySettings::SetLevel(5);
      break;
    case ButtonType::GearUp:
      v->GearShiftUp();
      break;
    case ButtonType::GearDown:
      v->GearShiftDown();
      break;
    case ButtonType::SlowMo:
      // Only 0.2 goes back to 1; another scale, be it 1 or 0.5, goes to 0.2.
      Time::SetTimeScale(Time::timeScale() == kSlowMotion ? 1.0f : kSlowMotion);
      break;
    case ButtonType::Record:
      MainCar::StartStopRecord();
      break;
    case ButtonType::Replay:
      MainCar::StartStopReplay();
      break;
    case ButtonType::Neutral:
      MainCar::StopRecordReplay();
      break;
    case ButtonType::ChangeCamera:
      MainCar::ChangeCamera();
      break;
  }
  Check();
}

void MainCar_UIDashboardButton::Check() {
  Graphic* image = GetComponent<Graphic>();  // an image or an icon
  const MainCarControllerVV3* v = Vehicle();
  if (!image || !v) return;
  bool on = false;
  switch (_buttonType) {
    case ButtonType::ABS:
      on = v->ABS;
      break;
    case ButtonType::ESP:
      on = v->ESP;
      break;
    case ButtonType::TCS:
      on = v->TCS;
      break;
    case ButtonType::SH:
      on = v->steeringHelper;
      break;
    case ButtonType::Headlights:
      on = v->lowBeamHeadLightsOn || v->highBeamHeadLightsOn;
      break;
    // Types without a lamp leave the image's colour alone.
    default:
      return;
  }
  image->color = on ? kOn : kOff;
}

void MainCar_UIDashboardButton::ChangeGearByScrollbar(float value) {
  MainCarControllerVV3* v = Vehicle();
  if (!v) return;
  // Rounds up to three positions: 0 gives 0 (forward), 0.3 and 0.5 give 1 (neutral), 0.6 and 1
  // give 2 (reverse).
  const int p = static_cast<int>(std::ceil(value * 2.0f));
  // A scrollbar dragged within one position, say from 0.6 to 0.9, does not shift again.
  if (p == gearDirection) return;
  // Recorded only once a vehicle is there, so a move made without one does not count as already
  // applied.
  gearDirection = p;
  v->semiAutomaticGear = true;
  if (p == 2) {
    v->GearShiftTo(-1);
    v->NGear = false;
  } else if (p == 1) {
    v->NGear = true;
  } else {
    // Reverse runs in gear index 0, which the timed shift skips as already selected: drive forward at once.
    if (v->currentGear == 0)
      v->direction = 1;
    else
      v->GearShiftTo(0);
    v->NGear = false;
  }
}
