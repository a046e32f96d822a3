/*
 * Turns a finger circling the wheel image into an angle and a steering input. Pointer events only
 * record which finger holds the wheel and where it is; Update does the turning, adding the change
 * in touch angle since the previous frame, or unwinding the wheel once it is released. Setup waits
 * for the first Update in which the settings select the steering wheel, and until then this class
 * has no pointer listeners. The image's rotation and input are both derived from the angle.
 */
#include "ui/MainCar_UISteeringWheelController.h"

#include <cmath>

#include "platform/scene/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "vehicle/MainCar_Settings.h"

using namespace platform;

MainCar_Settings& MainCar_UISteeringWheelController::Settings() {
  if (!MainCarSettingsInstance) MainCarSettingsInstance = MainCar_Settings::Instance();
  return MainCarSettingsInstance ? *MainCarSettingsInstance : MainCar_Settings::Fallback();
}

float MainCar_UISteeringWheelController::AngleFromUp(Vec2 point, Vec2 centre) {
  const Vec2 d = point - centre;
  const float len = std::sqrt(d.x * d.x + d.y * d.y);
  if (len <= 0.0f) return 0.0f;
  // Clamped because rounding can push the quotient just past 1, where acos returns NaN. Straight
  // up gives 0, right or left 90, straight down 180.
  return std::acos(Clamp(d.y / len, -1.0f, 1.0f)) * kRad2Deg;
}

void MainCar_UISteeringWheelController::Awake() { steeringWheelTexture = GetComponent<Image>(); }

void MainCar_UISteeringWheelController::SetUp() {
  setUp_ = true;
  steeringWheelGameObject = &gameObject();
  steeringWheelRect = GetComponent<RectTransform>();
  steeringWheelCanvasGroup = GetComponent<CanvasGroup>();
  if (!eventTrigger) eventTrigger = GetComponent<EventTrigger>();
  if (!eventTrigger) eventTrigger = gameObject().AddComponent<EventTrigger>();
  if (RectTransform* rt = steeringWheelRect.get()) steeringWheelCenter = rt->position();
  EventTrigger& t = *eventTrigger;
  listeners_[0] = t.onPointerDown.Add([this](const PointerEventData& e) { PointerDown(e); });
  listeners_[1] = t.onDrag.Add([this](const PointerEventData& e) { Drag(e); });
  listeners_[2] = t.onEndDrag.Add([this](const PointerEventData& e) { Release(e); });
  // A tap that never became a drag lets go too, so the wheel does not stay held after it.
  listeners_[3] = t.onPointerUp.Add([this](const PointerEventData& e) { Release(e); });
}

// The listeners capture this, so they have to be removed before the object goes; without SetUp
// there are no ids to remove.
void MainCar_UISteeringWheelController::Unhook() {
  EventTrigger* t = eventTrigger.get();
  if (!t || !setUp_) return;
  t->onPointerDown.Remove(listeners_[0]);
  t->onDrag.Remove(listeners_[1]);
  t->onEndDrag.Remove(listeners_[2]);
  t->onPointerUp.Remove(listeners_[3]);
}

void MainCar_UISteeringWheelController::OnDestroy() { Unhook(); }

void MainCar_UISteeringWheelController::PointerDown(const PointerEventData& e) {
  e.Use();
  steeringWheelPressed = true;
  // The latest finger down takes the wheel; from then on the earlier one neither moves nor
  // releases it.
  pointer_ = e.pointerId;
  steeringWheelTouchPos = e.position;
  steeringWheelTempAngle = AngleFromUp(e.position, steeringWheelCenter);
}

void MainCar_UISteeringWheelController::Drag(const PointerEventData& e) {
  e.Use();
  if (e.pointerId == pointer_) steeringWheelTouchPos = e.position;
}

void MainCar_UISteeringWheelController::Release(const PointerEventData& e) {
  if (e.pointerId == pointer_) steeringWheelPressed = false;
}

// Only input is zeroed; the angle stays, and Update goes on unwinding it after the wheel is
// enabled again.
void MainCar_UISteeringWheelController::OnDisable() {
  steeringWheelPressed = false;
  input = 0.0f;
}

void MainCar_UISteeringWheelController::Update() {
  if (Settings().mobileController != MainCar_Settings::MobileController::SteeringWheel) return;
  if (!setUp_) SetUp();
  RectTransform* rt = steeringWheelRect.get();
  if (!steeringWheelCanvasGroup || !rt) {
    gameObject().SetActive(false);
    return;
  }
  // The centre follows the layout (a resized or rotated screen), not only the first frame's.
  steeringWheelCenter = rt->position();

  if (steeringWheelPressed) {
    steeringWheelNewAngle = AngleFromUp(steeringWheelTouchPos, steeringWheelCenter);
    const Vec2 d = steeringWheelTouchPos - steeringWheelCenter;
    if (std::sqrt(d.x * d.x + d.y * d.y) > steeringWheelCenterDeadZoneRadius) {
      // The angle from up is unsigned, so the side gives the sign: clockwise from 30 to 40 on the
      // right adds 10, and clockwise from 40 to 30 on the left adds 10 too.
      const float change = steeringWheelNewAngle - steeringWheelTempAngle;
      steeringWheelAngle += steeringWheelTouchPos.x > steeringWheelCenter.x ? change : -change;
    }
    steeringWheelAngle = Clamp(steeringWheelAngle, -steeringWheelMaximumsteerAngle, steeringWheelMaximumsteerAngle);
    // Updated inside the dead zone as well, so leaving it does not add the angle swept there.
    steeringWheelTempAngle = steeringWheelNewAngle;
  } else if (std::fabs(steeringWheelAngle) > 1e-5f) {
    // At 20 per frame, 50 goes to 30, 10, then 0; without this stop the wheel would swing back and
    // forth past the centre.
    if (std::fabs(steeringWheelAngle) < steeringWheelResetPosSpeed) {
      steeringWheelAngle = 0.0f;
      return;  // the image catches up next frame
    }
    steeringWheelAngle -= steeringWheelResetPosSpeed * Sign(steeringWheelAngle);
  }

  transform().SetLocalRotation(Euler(0.0f, 0.0f, -steeringWheelAngle));
  const float ratio =
      steeringWheelMaximumsteerAngle != 0.0f ? steeringWheelAngle / steeringWheelMaximumsteerAngle : 0.0f;
  // An angle of 100 out of 270 gives 0.37; 33.75 gives 0.125, which becomes 0.12.
  input = std::nearbyint(ratio * 100.0f) / 100.0f;  // the default rounding mode sends halves to even
}
