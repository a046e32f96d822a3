#include "camera/MainCar_FixedCamera.h"

#include "camera/MainCar_Camera.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "vehicle/MainCarControllerVV3.h"

using namespace platform;

namespace {

// The player camera rig of this anchor's world, as the scene manager records it.
MainCar_Camera* PlayerCamera(const World& world) {
  MainCar_Camera* rig = MainCar_Camera::Announced();
  return rig && &rig->world() == &world ? rig : nullptr;
}

}  // namespace

void MainCar_FixedCamera::LateUpdate() {
  if (!canTrackNow) return;
  MainCar_Camera* rig = PlayerCamera(world());
  MainCarControllerVV3* car = rig ? rig->playerCar.get() : nullptr;
  if (!car) return;

  const Transform& carT = car->transform();
  const Vec3 carPos = carT.position();
  const float s = car->speed;
  distance = Distance(transform().position(), carPos);

  // Zoom in as the vehicle drives away: minimumFOV from two thirds of maxDistance on.
  const float f0 = distance > maxDistance / 10.0f ? maximumFOV : 70.0f;
  const float away = maxDistance > 0.0f ? Clamp(distance * 1.5f / maxDistance, 0.0f, 1.0f) : 1.0f;
  rig->targetFieldOfView = f0 + (minimumFOV - f0) * away;

  targetPosition = carPos + carT.forward() * (s * 0.05f);
  transform().Translate(-carT.forward() * (s / 50.0f * Time::deltaTime()));
  transform().LookAt(targetPosition);

  if (distance > maxDistance) ChangePosition();
}

void MainCar_FixedCamera::ChangePosition() {
  if (!canTrackNow) return;
  MainCar_Camera* rig = PlayerCamera(world());
  MainCarControllerVV3* car = rig ? rig->playerCar.get() : nullptr;
  if (!car) return;

  const Transform& carT = car->transform();
  const Vec3 carPos = carT.position();
  const float a = Random::Range(-15.0f, 15.0f);
  const Vec3 d = AngleAxis(a, carT.up()) * carT.forward();

  RaycastHit hit;
  const PhysicsWorld* physics = world().GetModule<PhysicsWorld>();
  const bool found = physics && physics->Raycast(carPos, d, hit, maxDistance, kAllLayers, QueryTriggers::Collide);
  const bool usable = found && hit.collider && !hit.collider->isTrigger && !hit.collider->transform().IsChildOf(carT);

  if (!usable) {
    // Open road: 90 % of the reach ahead, a little raised; the next late step turns it to the vehicle.
    transform().SetPosition(carPos + kUp * Clamp(a, 0.0f, 5.0f) + d * (0.9f * maxDistance));
    return;
  }
  // Against the first wall, looking back at the vehicle, then 5 m out of the wall towards it.
  transform().SetPosition(hit.point);
  transform().LookAt(carPos + kUp * Clamp(a, 0.5f, 5.0f));
  transform().Translate(kForward * 5.0f);
}
