/*
 * Assembles a four-wheel vehicle from plain scene objects, and gives each test its own world with
 * a ground and settings to drive it in. SetUp installs the shared settings and ground table before
 * any vehicle exists, SpawnVehicle builds rigs in that world, and TearDown undoes it all. A rig
 * only refers to objects that the world holds, so it is of no use once the world is gone.
 */
#include "VehicleTestRig.h"

#include <string>

#include "platform/physics/BoxCollider.h"

using namespace platform;

VehicleTestRig::VehicleTestRig(World& world, const Vec3& position, const Quat& rotation,
                               const std::function<void(MainCarControllerVV3&)>& author) {
  GameObject* root = world.CreateObject("Vehicle");
  root->SetActive(false);  // wake everything at once, with its values in place
  root->transform().SetPositionAndRotation(position, rotation);
  auto* box = root->AddComponent<BoxCollider>();
  box->size = Vec3(1.8f, 0.5f, 4.2f);
  auto* rb = root->AddComponent<RigidBody>();
  rb->SetMass(kMass);
  GameObject* com = world.CreateObject("COM", &root->transform());
  com->transform().SetLocalPosition(Vec3(0, -0.2f, 0));
  GameObject* models = world.CreateObject("Models", &root->transform());

  auto* car = root->AddComponent<MainCarControllerVV3>();
  car->COM = &com->transform();
  const char* names[4] = {"FL", "FR", "RL", "RR"};
  const float xs[4] = {-kHalfTrack, kHalfTrack, -kHalfTrack, kHalfTrack};
  const float zs[4] = {kHalfWheelbase, kHalfWheelbase, -kHalfWheelbase, -kHalfWheelbase};
  for (int i = 0; i < 4; ++i) {
    GameObject* go = world.CreateObject(std::string("Wheel") + names[i], &root->transform());
    go->transform().SetLocalPosition(Vec3(xs[i], -0.1f, zs[i]));
    auto* wc = go->AddComponent<WheelCollider>();
    wc->radius = kWheelRadius;
    wc->suspensionDistance = 0.3f;
    wc->suspensionSpring.spring = 45000.0f;
    wc->suspensionSpring.damper = 4500.0f;
    wc->suspensionSpring.targetPosition = 0.25f;
    auto* w = go->AddComponent<Main_WheelCollider>();
    GameObject* model = world.CreateObject(std::string("Model") + names[i], &models->transform());
    // At rest the hub sits about 0.1 + 0.3 - 0.151 = 0.249 m below the root, so the model starts
    // close to its settled place.
    model->transform().SetLocalPosition(Vec3(xs[i], -0.25f, zs[i]));
    wheels_[static_cast<size_t>(i)] = w;
    physicsWheels_[static_cast<size_t>(i)] = wc;
  }
  car->FrontLeftWheelCollider = wheels_[kFrontLeft];
  car->FrontRightWheelCollider = wheels_[kFrontRight];
  car->RearLeftWheelCollider = wheels_[kRearLeft];
  car->RearRightWheelCollider = wheels_[kRearRight];
  // These indices rely on the loop having created the models in the order FL, FR, RL, RR.
  car->FrontLeftWheelTransform = models->transform().GetChild(0);
  car->FrontRightWheelTransform = models->transform().GetChild(1);
  car->RearLeftWheelTransform = models->transform().GetChild(2);
  car->RearRightWheelTransform = models->transform().GetChild(3);
  // Runs after the wiring and before activation, so it can replace any value set above and the
  // components still wake with the final ones. An empty function is skipped, since calling one
  // throws.
  if (author) author(*car);

  root_ = root;
  car_ = car;
  body_ = rb;
  root->SetActive(true);
}

// Projects the velocity on the body's forward axis: sideways sliding adds nothing, and reversing
// gives a negative value.
float VehicleTestRig::ForwardVelocity() const { return Dot(body_->velocity(), root_->transform().forward()); }

float VehicleTestRig::RestHeight() {
  // Top of travel 0.1 m below the root, 0.3 m of travel, relaxed a quarter in, a quarter of the weight
  // per wheel on a 45 000 N/m spring.
  const float compression = 0.25f * 0.3f + kMass * 9.81f / 4.0f / 45000.0f;
  // Compression is 0.075 + 0.076 = 0.151 m, which puts the root about 0.589 m up. The figures
  // repeat the wheel offset and spring values of the constructor, so change both together.
  return 0.1f + 0.3f - compression + kWheelRadius;
}

void VehicleWorld::SetUp() {
  Time::Reset();
  settings = std::make_shared<MainCar_Settings>();
  settings->overrideBehavior = false;
  MainCar_Settings::SetInstance(settings);
  asphalt = std::make_shared<PhysicMaterial>();
  asphalt->name = "Asphalt";
  grounds = std::make_shared<MainCar_GroundMaterials>();
  MainCar_GroundMaterials::GroundMaterialFrictions entry;
  entry.groundMaterial.asset = asphalt;
  grounds->frictions.push_back(entry);
  MainCar_GroundMaterials::SetInstance(grounds);
  world.Module<PhysicsWorld>();
  MakeGround(asphalt, Vec3(0), 200.0f);
}

void VehicleWorld::TearDown() {
  // Handlers a test added may capture its locals: drop them before the world destroys its vehicles.
  MainCarControllerVV3::OnMainCarPlayerSpawned.Clear();
  MainCarControllerVV3::OnMainCarPlayerDestroyed.Clear();
  rigs.clear();
  // The settings and ground table stay installed until the world is gone, so vehicle code that
  // runs during destruction can still reach them. The world reference dangles from here on.
  worldOwner.reset();
  MainCar_Settings::SetInstance(nullptr);
  MainCar_GroundMaterials::SetInstance(nullptr);
  Time::Reset();
}

Collider* VehicleWorld::MakeGround(std::shared_ptr<PhysicMaterial> material, const Vec3& center, float halfSize,
                                   float topY) {
  GameObject* ground = world.CreateObject("Ground");
  // The box is 1 m thick, so its centre lies half a metre under the top face; center.y is ignored.
  ground->transform().SetPosition(Vec3(center.x, topY - 0.5f, center.z));
  auto* box = ground->AddComponent<BoxCollider>();
  box->size = Vec3(2.0f * halfSize, 1.0f, 2.0f * halfSize);
  box->material = std::move(material);
  return box;
}

VehicleTestRig& VehicleWorld::SpawnVehicle(const std::function<void(MainCarControllerVV3&)>& author,
                                           const Vec3& position, const Quat& rotation) {
  // The rigs are held by pointer, so a returned reference stays valid when later spawns make the
  // vector grow.
  rigs.push_back(
      std::make_unique<VehicleTestRig>(world, position + Vec3(0, VehicleTestRig::RestHeight(), 0), rotation, author));
  return *rigs.back();
}
