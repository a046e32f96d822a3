/*
 * Keeps yaw and pitch as plain angles and rebuilds the whole camera pose from them in Place, so
 * the transform is read back only in Start. Drags and the automatic turn just change these angles.
 */
#include "camera/MainCar_CameraCarSelection.h"

#include "platform/ui/PointerEventData.h"

using namespace platform;

float MainCar_CameraCarSelection::ClampAngle(float angle, float min, float max) {
  // One turn at most is removed: with limits -20 and 80, 370 becomes 10, while 350 is not wrapped
  // and clamps to 80.
  if (angle < -360.0f) angle += 360.0f;
  if (angle > 360.0f) angle -= 360.0f;
  return Clamp(angle, min, max);
}

void MainCar_CameraCarSelection::Start() {
  const Vec3 e = transform().eulerAngles();
  x = e.y;
  // Euler angles come in [0, 360); a camera tilted up reads just under 360 and would clamp to the
  // top limit, so the pitch is taken in (-180, 180].
  y = e.x > 180.0f ? e.x - 360.0f : e.x;
}

void MainCar_CameraCarSelection::Place() {
  const Quat rotation = Euler(y, x, 0.0f);
  transform().SetRotation(rotation);
  transform().SetPosition(target->position() + rotation * Vec3(0.0f, 0.0f, -distance));
}

void MainCar_CameraCarSelection::LateUpdate() {
  if (!target) return;
  const float dt = Time::deltaTime();
  // Half the drag gain, read as degrees per second: 250 turns the camera 125 degrees each second.
  if (selfTurn) x += xSpeed * 0.5f * dt;
  y = ClampAngle(y, yMinLimit, yMaxLimit);
  Place();
  // Counting stops once past one second, so the timer does not grow without end.
  if (selfTurnTime <= 1.0f) selfTurnTime += dt;
  if (selfTurnTime >= 1.0f) selfTurn = true;
}

void MainCar_CameraCarSelection::OnDrag(const PointerEventData& data) {
  x += data.delta.x * xSpeed * 0.02f;
  y -= data.delta.y * ySpeed * 0.02f;
  y = ClampAngle(y, yMinLimit, yMaxLimit);
  if (target) Place();
  selfTurn = false;
  selfTurnTime = 0.0f;
}
