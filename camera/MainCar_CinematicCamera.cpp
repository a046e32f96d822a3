#include "camera/MainCar_CinematicCamera.h"

#include "camera/MainCar_Camera.h"
#include "vehicle/MainCarControllerVV3.h"

using namespace platform;

void MainCar_CinematicCamera::Start() {
  if (pivot) return;
  GameObject* p = world().CreateObject("Pivot", &transform());
  p->transform().SetLocalPosition(Vec3(0.0f));
  p->transform().SetLocalRotation(IdentityQuat());
  pivot = p;
}

void MainCar_CinematicCamera::Update() {
  MainCar_Camera* rig = MainCar_Camera::Announced();
  if (rig && &rig->world() != &world()) rig = nullptr;  // a rig of another world is not this scene's camera
  MainCarControllerVV3* car = rig ? rig->playerCar.get() : nullptr;
  if (!car) return;

  // Keep this anchor's own pitch and roll; face back along the vehicle's heading.
  const Vec3 own = transform().eulerAngles();
  const Quat wanted = Euler(own.x, car->transform().eulerAngles().y + 180.0f, own.z);
  transform().SetRotation(Slerp(transform().rotation(), wanted, 3.0f * Time::deltaTime()));

  targetPosition = car->transform().position() - transform().forward() * 10.0f;
  transform().SetPosition(targetPosition);
}
