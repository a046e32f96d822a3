#pragma once

#include "platform/scene/Scene.h"

namespace platform {
struct PointerEventData;
}

// The vehicle selection screen's camera: orbits `target` at `distance`, turning by itself until the
// player drags, and again one second after the last drag. Angles in degrees, times in seconds.
class MainCar_CameraCarSelection : public platform::Component {
 public:
  platform::Ref<platform::Transform> target;  // point orbited
  float distance = 10.0f;                     // m
  float xSpeed = 250.0f;                      // yaw gain of drags and of the automatic turn
  float ySpeed = 120.0f;                      // pitch gain of drags
  float yMinLimit = -20.0f;
  float yMaxLimit = 80.0f;
  float x = 0.0f;  // current yaw
  float y = 0.0f;  // current pitch
  bool selfTurn = true;
  float selfTurnTime = 0.0f;  // s since the last drag

  // Wraps once by 360 from beyond +-360, then clamps to [min, max].
  static float ClampAngle(float angle, float min, float max);

  void Start() override;
  void LateUpdate() override;
  void OnDrag(const platform::PointerEventData& data) override;

 private:
  void Place();
};
