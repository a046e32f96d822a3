/*
 * Builds the scenes the camera tests run in: a fixed set of settings, a world without gravity, and
 * vehicles, rigs, anchors and walls made on demand. SetUp installs the settings before a test can
 * spawn anything, and the spawn helpers hand back references to objects that the world owns.
 * Vehicles and rigs are put together while inactive and switched on as the last step, so their
 * components start with the whole hierarchy in place.
 */
#include "CameraTestWorld.h"

#include "camera/MainCar_HoodCamera.h"
#include "camera/MainCar_WheelCamera.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"

using namespace platform;

void CameraTestWorld::SetUp() {
  settings = std::make_shared<MainCar_Settings>();
  settings->overrideBehavior = false;
  settings->controllerType = MainCar_Settings::ControllerType::Mobile;
  MainCar_Settings::SetInstance(settings);
  // Without gravity a body that a test makes non-kinematic keeps the velocity it was given and
  // does not fall.
  world.Module<PhysicsWorld>().gravity = Vec3(0.0f);
}

void CameraTestWorld::TearDown() {
  // The world goes first, so its objects are torn down while the settings instance is still
  // installed. The `world` reference must not be used after this.
  worldOwner.reset();
  MainCar_Settings::SetInstance(nullptr);
}

MainCarControllerVV3& CameraTestWorld::SpawnVehicle(const VehicleOptions& o) {
  GameObject* root = world.CreateObject("Vehicle");
  root->SetActive(false);
  root->transform().SetPositionAndRotation(o.position, o.rotation);
  // The collider takes full extents and the constants are half-sizes, which gives a box of 2 x 1.5
  // x 4.5 m.
  root->AddComponent<BoxCollider>()->size = Vec3(2 * kHalfWidth, 2 * kHalfHeight, 2 * kHalfLength);
  root->AddComponent<RigidBody>()->SetKinematic(true);
  if (o.hood) {
    GameObject* hood = world.CreateObject("Hood Camera", &root->transform());
    hood->transform().SetLocalPosition(Vec3(0.0f, 1.0f, 0.5f));
    hood->AddComponent<MainCar_HoodCamera>();
  }
  if (o.wheel) {
    GameObject* wheel = world.CreateObject("Wheel Camera", &root->transform());
    wheel->transform().SetLocalPosition(Vec3(2.0f, 0.0f, 1.5f));
    wheel->AddComponent<MainCar_WheelCamera>();
  }
  auto* car = root->AddComponent<MainCarControllerVV3>();
  // Switched off before the root becomes active, so the controller does not overwrite the speed
  // and direction a test sets.
  car->SetEnabled(false);
  root->SetActive(true);
  return *car;
}

MainCar_Camera& CameraTestWorld::SpawnRig(const std::function<void(MainCar_Camera&)>& author) {
  GameObject* root = world.CreateObject("Rig");
  root->SetActive(false);
  GameObject* pivot = world.CreateObject("Pivot", &root->transform());
  GameObject* cam = world.CreateObject("Camera", &pivot->transform());
  cam->AddComponent<Camera>();
  auto* rig = root->AddComponent<MainCar_Camera>();
  rig->pivot = pivot;
  // Runs with the pivot and render camera already linked but the rig still inactive, so authored
  // values are there when it starts. An empty function is skipped.
  if (author) author(*rig);
  root->SetActive(true);
  return *rig;
}

MainCar_FixedCamera& CameraTestWorld::SpawnFixedAnchor(const Vec3& position) {
  GameObject* go = world.CreateObject("Fixed Camera");
  go->transform().SetPosition(position);
  return *go->AddComponent<MainCar_FixedCamera>();
}

MainCar_CinematicCamera& CameraTestWorld::SpawnCinematicAnchor(const Vec3& position) {
  GameObject* go = world.CreateObject("Cinematic Camera");
  go->transform().SetPosition(position);
  return *go->AddComponent<MainCar_CinematicCamera>();
}

GameObject& CameraTestWorld::AddWall(const Vec3& center, const Vec3& size, int layer) {
  GameObject* go = world.CreateObject("Wall");
  go->SetLayer(layer);
  go->transform().SetPosition(center);
  // The size goes on the collider and the transform keeps its scale, so `size` is in world units.
  go->AddComponent<BoxCollider>()->size = size;
  return *go;
}
