#pragma once

#include <cstdint>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace platform {
class CanvasGroup;
class EventTrigger;
class GameObject;
class Image;
class RectTransform;
struct PointerEventData;
}  // namespace platform

class MainCar_Settings;

// An on-screen steering wheel turned by a finger circling its centre. Turning clockwise raises the
// angle; released, it returns to centre at a fixed number of degrees per frame.
class MainCar_UISteeringWheelController : public platform::Component {
 public:
  MainCar_Settings* MainCarSettingsInstance = nullptr;
  platform::Ref<platform::GameObject> steeringWheelGameObject;  // the wheel image's object
  platform::Ref<platform::Image> steeringWheelTexture;          // the wheel image on the same object
  float input = 0.0f;                                           // -1..1, two decimals
  float steeringWheelAngle = 0.0f;                              // degrees, clockwise positive
  float steeringWheelMaximumsteerAngle = 270.0f;                // degrees each way
  float steeringWheelResetPosSpeed = 20.0f;                     // degrees per frame when released
  float steeringWheelCenterDeadZoneRadius = 5.0f;               // pixels around the centre that do not turn it
  platform::Ref<platform::RectTransform> steeringWheelRect;
  platform::Ref<platform::CanvasGroup> steeringWheelCanvasGroup;  // required on the wheel image
  float steeringWheelTempAngle = 0.0f;                            // touch angle at the previous frame
  float steeringWheelNewAngle = 0.0f;                             // touch angle at this frame
  bool steeringWheelPressed = false;
  platform::Vec2 steeringWheelCenter{0.0f};    // screen pixels
  platform::Vec2 steeringWheelTouchPos{0.0f};  // screen pixels
  platform::Ref<platform::EventTrigger> eventTrigger;

  bool isSteeringWheelPressed() const { return steeringWheelPressed; }

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  // Angle between the screen's up direction and (point - centre), 0..180 degrees; 0 on the centre.
  static float AngleFromUp(platform::Vec2 point, platform::Vec2 centre);

 private:
  MainCar_Settings& Settings();
  void SetUp();
  void Unhook();
  void PointerDown(const platform::PointerEventData& e);
  void Drag(const platform::PointerEventData& e);
  void Release(const platform::PointerEventData& e);

  bool setUp_ = false;
  int pointer_ = 0;  // the finger turning the wheel
  uint64_t listeners_[4]{};
};
