/*
 * Sets up the world the UI tests share and provides a HUD and a player car on request. Types are
 * registered before any object is made, and the settings become the shared instance before the
 * scene manager exists. TearDown undoes the global parts, settings and clock, for the next test.
 */
#include "UITestWorld.h"

#include "platform/assets/Resources.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "ui/RegisterUITypes.h"
#include "vehicle/RegisterVehicleTypes.h"

using namespace platform;

void UITestWorld::SetUp() {
  RegisterVehicleTypes();
  RegisterUITypes();
  settings = std::make_shared<MainCar_Settings>();
  settings->overrideBehavior = false;
  settings->lockAndUnlockCursor = false;
  settings->overrideFPS = false;
  MainCar_Settings::SetInstance(settings);
  world.Module<PhysicsWorld>().gravity = Vec3(0.0f);
  input.SetScreenSize({844, 390});
  manager = world.CreateObject("Scene Manager")->AddComponent<MainCar_SceneManager>();
  // Registering is left to Car(), so a test that never calls it has no player vehicle.
  manager->registerFirstVehicleAsPlayer = false;
  manager->loadCustomizationAtFirst = false;
}

void UITestWorld::TearDown() {
  // The fixture's world, input, events and ui references end here.
  worldOwner.reset();
  MainCar_Settings::SetInstance(nullptr);
  Time::SetTimeScale(1.0f);
  Time::Reset();
}

GameObject& UITestWorld::LoadHud() {
  GameObject* hud = Resources::LoadTemplate(world, "UI/MainCar_HUD").ValueOr(nullptr);
  EXPECT_NE(hud, nullptr) << "the HUD template loads";
  GameObject* clone = world.Instantiate(*hud, Vec3(0), IdentityQuat());
  return *clone;
}

MainCarControllerVV3& UITestWorld::Car() {
  // Later calls return the same car.
  if (car) return *car;
  GameObject* root = world.CreateObject("Car");
  // Inactive until collider and body are in place, so the controller wakes with both.
  root->SetActive(false);
  root->AddComponent<BoxCollider>()->size = Vec3(1.8f, 1.0f, 4.2f);
  root->AddComponent<RigidBody>()->SetMass(1200.0f);
  car = root->AddComponent<MainCarControllerVV3>();
  root->SetActive(true);
  car->SetEnabled(false);  // the test writes the readings
  manager->RegisterPlayer(car, true);
  return *car;
}
