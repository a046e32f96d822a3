/*
 * Checks three layers of the vehicle code in one program: the MainCar facade, the loading of
 * physics, render and audio components from JSON templates, and the driving behaviour of the
 * "0_Car" template. Facade calls either go to installed scene manager hooks or fall back to acting
 * on the vehicle and the settings, and both paths are tested. Hooks, registered player, settings
 * event and resource root are reached without an instance, so they outlive a single test and the
 * fixtures and tests put them back. The type tests write small files to a scratch root, load them
 * and read the component fields. The hatchback tests build on the facade fixture, spawn clones and
 * step the world in 0.02 s frames.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "VehicleTestRig.h"
#include "camera/RegisterCameraTypes.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioTypes.h"
#include "platform/audio/WavFile.h"
#include "platform/core/Log.h"
#include "platform/input/InputModule.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTypes.h"
#include "vehicle/MainCar.h"
#include "vehicle/RegisterVehicleTypes.h"

namespace {

using namespace platform;

// Vehicle world with the facade back to its fallbacks before and after each test.
class MainCarFacade : public VehicleWorld {
 protected:
  // Hooks are cleared before deregistering, because with hooks installed DeRegisterPlayerVehicle
  // is forwarded to them and the facade's own player would stay registered. The base runs first,
  // as it prepares the world and settings the tests use.
  void SetUp() override {
    VehicleWorld::SetUp();
    MainCar::SetSceneManagerHooks({});
    MainCar::DeRegisterPlayerVehicle();
  }
  // Same order as in SetUp, and before the base teardown, so that neither hooks nor a player
  // vehicle from this test reach the next one.
  void TearDown() override {
    MainCar::SetSceneManagerHooks({});
    MainCar::DeRegisterPlayerVehicle();
    VehicleWorld::TearDown();
  }

  // A parked vehicle used as the template to clone: inactive, so only clones run.
  MainCarControllerVV3& Template() {
    // The template stands 50 units behind the origin, away from the poses where the tests place
    // clones. The returned reference points into the rig, so it is valid only as long as that rig
    // lives.
    VehicleTestRig& rig = SpawnVehicle({}, Vec3(0, 0, -50));
    rig.root().SetActive(false);
    return rig.car();
  }
};

TEST_F(MainCarFacade, SpawnMainCarEngineStateOverridesWhatTheCloneWokeWith) {
  // The two flags are set to disagree in the first two cases, since only a disagreement shows
  // which of them wins.
  struct Case {
    bool runEngineAtAwake;
    bool isEngineRunning;
    const char* reason;
  };
  const Case cases[] = {
      {true, false, "asked off: stays off although the settings start engines on creation"},
      {false, true, "asked on: runs at once although the settings leave engines off"},
      {true, true, "asked on with the settings agreeing"},
  };
  MainCarControllerVV3& tpl = Template();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    // Has to be set before the spawn, because the clone reads it while waking up.
    settings->runEngineAtAwake = c.runEngineAtAwake;
    // The last three arguments are register as player, allow control and run the engine. Only the
    // engine flag varies here.
    MainCarControllerVV3* car = MainCar::SpawnMainCar(&tpl, Vec3(0, VehicleTestRig::RestHeight(), 0), IdentityQuat(),
                                                      false, true, c.isEngineRunning);
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->engineRunning, c.isEngineRunning);
    EXPECT_FLOAT_EQ(car->fuelInput, c.isEngineRunning ? 1.0f : 0.0f);
    Run(1.5f);  // longer than the engine-start routine
    EXPECT_EQ(car->engineRunning, c.isEngineRunning) << "no start routine is left to undo it";
    if (!c.isEngineRunning) {
      EXPECT_LT(car->engineRPM, 50.0f);
    }
    // Removed at once rather than at a later frame, so the next case can spawn at the same pose
    // without meeting this car.
    world.DestroyImmediate(&car->gameObject());
  }
}

// Registration and control are swapped between the two spawns (true, false, then false, true), so
// mixing up the two arguments would fail the checks.
TEST_F(MainCarFacade, SpawnMainCarClonesAtThePoseAndRegistersWhenAsked) {
  MainCarControllerVV3& tpl = Template();
  const Vec3 at(10, VehicleTestRig::RestHeight(), 5);
  // A turn of 90 degrees about +Y takes the forward axis from +Z to +X, which is why forward is
  // compared with (1, 0, 0) below.
  const Quat facing = AngleAxis(90.0f, Vec3(0, 1, 0));

  MainCarControllerVV3* player = MainCar::SpawnMainCar(&tpl, at, facing, true, false, true);
  ASSERT_NE(player, nullptr);
  EXPECT_NE(player, &tpl);
  EXPECT_TRUE(player->gameObject().activeInHierarchy());
  EXPECT_FALSE(tpl.gameObject().activeSelf()) << "the template is left as it was";
  EXPECT_NEAR(Distance(player->transform().position(), at), 0.0f, 1e-4f);
  EXPECT_NEAR(Dot(player->transform().forward(), Vec3(1, 0, 0)), 1.0f, 1e-4f);
  EXPECT_FALSE(player->canControl);
  EXPECT_EQ(MainCar::activePlayerVehicle().get(), player);

  MainCarControllerVV3* other = MainCar::SpawnMainCar(&tpl, at + Vec3(10, 0, 0), facing, false, true, true);
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(other->canControl);
  EXPECT_EQ(MainCar::activePlayerVehicle().get(), player) << "an unregistered spawn leaves the player alone";
}

TEST_F(MainCarFacade, SpawnMainCarWithoutTemplateIsRefused) {
  LogCapture log;
  // Counted before the call, so an object left behind by the refused spawn would show up as a
  // difference.
  const size_t objects = world.objectCount();
  EXPECT_EQ(MainCar::SpawnMainCar(nullptr, Vec3(0), IdentityQuat(), true, true, true), nullptr);
  EXPECT_TRUE(log.Contains("no vehicle template", LogLevel::Error));
  EXPECT_EQ(world.objectCount(), objects);
  EXPECT_FALSE(MainCar::activePlayerVehicle());
}

TEST_F(MainCarFacade, RegisterFormsSetControlAndEngineAndDeRegisterTakesControl) {
  VehicleTestRig& rig = SpawnVehicle();
  MainCarControllerVV3& car = rig.car();
  Run(0.2f);
  // The engine must be running first, otherwise finding it off after the registration below would
  // prove nothing.
  ASSERT_TRUE(car.engineRunning);

  MainCar::RegisterPlayerVehicle(&car, false, false);
  EXPECT_EQ(MainCar::activePlayerVehicle().get(), &car);
  EXPECT_FALSE(car.canControl);
  EXPECT_FALSE(car.engineRunning);

  MainCar::RegisterPlayerVehicle(&car, true);
  EXPECT_TRUE(car.canControl);
  EXPECT_FALSE(car.engineRunning) << "the two-argument form leaves the engine alone";

  MainCar::DeRegisterPlayerVehicle();
  EXPECT_FALSE(car.canControl);
  EXPECT_FALSE(MainCar::activePlayerVehicle());

  // Registers the car again, since the deregistration above emptied the handle and the destruction
  // check needs a player to lose.
  MainCar::RegisterPlayerVehicle(&car);
  world.Destroy(&car.gameObject());
  // Gives the destruction a frame to take effect before the player handle is read.
  world.Frame(0.02f);
  EXPECT_FALSE(MainCar::activePlayerVehicle()) << "a destroyed player vehicle reads empty";
  MainCar::Transport(Vec3(0, 5, 0), IdentityQuat());  // no vehicle: nothing to move, nothing breaks
}

TEST_F(MainCarFacade, TransportZeroesVelocitiesAndMovesTheCar) {
  VehicleTestRig& rig = SpawnVehicle();
  MainCarControllerVV3& car = rig.car();
  MainCar::RegisterPlayerVehicle(&car);
  Run(0.2f);
  // Both velocities start clearly above zero, so the near-zero readings after Transport can only
  // come from it resetting them.
  rig.body().SetVelocity(Vec3(3, 0, 15));
  rig.body().SetAngularVelocity(Vec3(0, 1.5f, 0));

  const Vec3 target(40, VehicleTestRig::RestHeight(), -30);
  const Quat facing = AngleAxis(-90.0f, Vec3(0, 1, 0));
  MainCar::Transport(target, facing);
  EXPECT_NEAR(glm::length(rig.body().velocity()), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::length(rig.body().angularVelocity()), 0.0f, 1e-4f);

  // One step shows that the physics body moved along with the transform. If it had kept its old
  // pose, or its speed of about 15 m/s, the step would carry the car away: 15.3 m/s over 0.02 s is
  // already 0.3 m, against the 0.05 m allowed.
  world.Frame(0.02f);
  EXPECT_LT(Distance(rig.root().transform().position(), target), 0.05f) << "the body starts from the new pose";
  EXPECT_NEAR(Dot(rig.root().transform().forward(), Vec3(-1, 0, 0)), 1.0f, 1e-3f);
  // Not exactly zero, because the step may add some speed of its own; ordinary gravity gives about
  // 0.2 m/s in 0.02 s.
  EXPECT_LT(glm::length(rig.body().velocity()), 0.5f);
}

// Stopping and starting are not symmetric: stopping clears engineRunning and fuelInput within the
// call, while starting only takes effect after the world has run for about a second.
TEST_F(MainCarFacade, SetEngineFalseKillsAndTrueStartsThroughTheStartRoutine) {
  VehicleTestRig& rig = SpawnVehicle();
  MainCarControllerVV3& car = rig.car();
  Run(0.5f);
  ASSERT_TRUE(car.engineRunning);
  // Sets a known high starting point, so that less than 50 rpm later means the engine really ran
  // down.
  ASSERT_GT(car.engineRPM, 500.0f);

  MainCar::SetEngine(&car, false);
  EXPECT_FALSE(car.engineRunning);
  EXPECT_FLOAT_EQ(car.fuelInput, 0.0f);
  Run(2.0f);
  EXPECT_FALSE(car.engineRunning);
  EXPECT_LT(car.engineRPM, 50.0f) << "a killed engine falls to 0 rpm";

  MainCar::SetEngine(&car, true);
  EXPECT_FALSE(car.engineRunning) << "starting takes the engine-start routine's second";
  Run(1.2f);
  EXPECT_TRUE(car.engineRunning);
  EXPECT_FLOAT_EQ(car.fuelInput, 1.0f);

  MainCar::SetControl(&car, false);
  EXPECT_FALSE(car.canControl);
  // Created only now, so the count covers just the two null calls below, with one warning from
  // each.
  LogCapture log;
  MainCar::SetEngine(nullptr, false);
  MainCar::SetControl(nullptr, true);
  EXPECT_EQ(log.Count(LogLevel::Warning), 2u) << "a missing vehicle is reported, not dereferenced";
}

TEST_F(MainCarFacade, SetMobileControllerWritesTheSettings) {
  using M = MainCar_Settings::MobileController;
  // Four different values are written in turn, so whatever the setting held at first, a call that
  // did nothing would be caught.
  for (M m : {M::Gyro, M::SteeringWheel, M::Joystick, M::TouchScreen}) {
    MainCar::SetMobileController(m);
    EXPECT_EQ(settings->mobileController, m);
  }
}

// What the hooks received, for the forwarding tests (hooks are plain function pointers).
struct Forwarded {
  // Operation names in the order they arrived, compared as a whole with the expected list.
  std::vector<std::string> calls;
  // Last index passed to setBehavior or setController; -1 means none has arrived yet.
  int index = -1;
  // Last vehicle registered through a hook. It is also what the activePlayerVehicle hook answers
  // with, so the fake manager has a player once one is registered.
  MainCarControllerVV3* vehicle = nullptr;
};
// Has to be global, because a lambda that converts to a plain function pointer can't capture
// anything. It keeps its contents between tests, so a test must reset it before use.
Forwarded g_forwarded;

// Fills the hooks with recorders that change nothing in the car or the settings. Any such change
// seen in a test must therefore come from the facade itself.
MainCar::SceneManagerHooks RecordingHooks() {
  MainCar::SceneManagerHooks h;
  h.registerPlayer = [](MainCarControllerVV3* v) {
    g_forwarded.calls.push_back("RegisterPlayer");
    g_forwarded.vehicle = v;
  };
  // Each of the three register forms logs its own name, so the call list shows which form was
  // forwarded. The flags are dropped here, so their values are not checked.
  h.registerPlayerControl = [](MainCarControllerVV3* v, bool) {
    g_forwarded.calls.push_back("RegisterPlayer2");
    g_forwarded.vehicle = v;
  };
  h.registerPlayerControlEngine = [](MainCarControllerVV3* v, bool, bool) {
    g_forwarded.calls.push_back("RegisterPlayer3");
    g_forwarded.vehicle = v;
  };
  h.deRegisterPlayer = [] { g_forwarded.calls.push_back("DeRegisterPlayer"); };
  // Answers without logging, so reading the active player adds no entry to the call list.
  h.activePlayerVehicle = [] { return g_forwarded.vehicle; };
  h.record = [] { g_forwarded.calls.push_back("Record"); };
  h.play = [] { g_forwarded.calls.push_back("Play"); };
  h.stop = [] { g_forwarded.calls.push_back("Stop"); };
  h.setBehavior = [](int i) {
    g_forwarded.calls.push_back("SetBehavior");
    g_forwarded.index = i;
  };
  h.setController = [](int i) {
    g_forwarded.calls.push_back("SetController");
    g_forwarded.index = i;
  };
  h.changeCamera = [] { g_forwarded.calls.push_back("ChangeCamera"); };
  h.transport = [](const Vec3&, const Quat&) { g_forwarded.calls.push_back("Transport"); };
  return h;
}

TEST_F(MainCarFacade, InstalledHooksReceiveEveryOperationAndTheSettingsStayUntouched) {
  g_forwarded = {};
  MainCar::SetSceneManagerHooks(RecordingHooks());
  VehicleTestRig& rig = SpawnVehicle();
  MainCarControllerVV3& car = rig.car();
  // With three presets, index 2 is a valid choice. The fallback would accept it and change
  // behaviorSelectedIndex, so the check for 0 below can tell forwarding from the fallback.
  settings->behaviorTypes.resize(3);

  MainCar::SetBehavior(2);
  EXPECT_EQ(g_forwarded.index, 2);
  MainCar::SetController(1);
  EXPECT_EQ(g_forwarded.index, 1);
  EXPECT_EQ(settings->behaviorSelectedIndex, 0) << "the scene manager applies the choice, not the facade";
  EXPECT_EQ(settings->controllerType, MainCar_Settings::ControllerType::Keyboard);

  // One call per register form. The last two ask for no control, yet canControl has to stay true
  // because the recorders ignore the request.
  MainCar::RegisterPlayerVehicle(&car);
  MainCar::RegisterPlayerVehicle(&car, false);
  MainCar::RegisterPlayerVehicle(&car, false, false);
  EXPECT_TRUE(car.canControl) << "control and engine are the scene manager's to set";
  EXPECT_EQ(MainCar::activePlayerVehicle().get(), &car) << "the scene manager's player vehicle";
  MainCar::DeRegisterPlayerVehicle();
  MainCar::StartStopRecord();
  MainCar::StartStopReplay();
  MainCar::StopRecordReplay();
  MainCar::ChangeCamera();
  // Aims 10 units up, well above the limit of 5 checked at the end, so a move made by the facade
  // itself would be noticed.
  MainCar::Transport(Vec3(0, 10, 0), IdentityQuat());
  const std::vector<std::string> expected = {
      "SetBehavior", "SetController", "RegisterPlayer", "RegisterPlayer2", "RegisterPlayer3", "DeRegisterPlayer",
      "Record",      "Play",          "Stop",           "ChangeCamera",    "Transport"};
  EXPECT_EQ(g_forwarded.calls, expected);
  EXPECT_LT(rig.root().transform().position().y, 5.0f) << "Transport went to the scene manager only";
}

TEST_F(MainCarFacade, WithoutSceneManagerBehaviorAndControllerGoToTheSettings) {
  // Makes 0 to 2 the valid preset indices, so 2 is the last one accepted and 3 the first one
  // refused.
  settings->behaviorTypes.resize(3);
  int raised = 0;
  // The id is kept because the event outlives this test, while the handler holds a reference to
  // the local counter.
  const auto id = MainCar_Settings::OnBehaviorChanged.Add([&raised] { ++raised; });
  // Starts as false so that finding it true afterwards shows SetBehavior switched it on.
  settings->overrideBehavior = false;

  MainCar::SetBehavior(2);
  EXPECT_EQ(settings->behaviorSelectedIndex, 2);
  EXPECT_TRUE(settings->overrideBehavior);
  EXPECT_EQ(raised, 1);
  MainCar::SetController(2);
  EXPECT_EQ(settings->controllerSelectedIndex, 2);
  EXPECT_EQ(settings->controllerType, MainCar_Settings::ControllerType::XBox360One);

  struct Case {
    int behavior;
    int controller;
    const char* reason;
  };
  // The two setters treat bad indices differently: SetBehavior refuses them with an error, while
  // SetController stores the number and leaves controllerType alone when no type matches it.
  const Case refused[] = {{3, 5, "one past the end"}, {-1, -1, "negative"}};
  for (const Case& c : refused) {
    SCOPED_TRACE(c.reason);
    // A fresh capture for each case. Both setters run under it, so a count of 1 also means that
    // SetController logs no error.
    LogCapture log;
    MainCar::SetBehavior(c.behavior);
    MainCar::SetController(c.controller);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u) << "the preset index is refused";
    EXPECT_EQ(settings->behaviorSelectedIndex, 2) << "a refused index leaves the selection";
    EXPECT_EQ(settings->controllerSelectedIndex, c.controller) << "a controller index is stored as given";
    EXPECT_EQ(settings->controllerType, MainCar_Settings::ControllerType::XBox360One) << "with no type, the type stays";
    EXPECT_EQ(raised, 1);
  }
  // The handler must be gone before the counter leaves scope, or a later SetBehavior would write
  // through a dead reference.
  MainCar_Settings::OnBehaviorChanged.Remove(id);
}

TEST_F(MainCarFacade, WithoutSceneManagerRecordReplayAndCameraWarnOnceEach) {
  LogCapture log;
  // Twelve calls in total, four operations three times over, but only the first call of each
  // operation may warn, which gives four warnings.
  for (int i = 0; i < 3; ++i) {
    MainCar::StartStopRecord();
    MainCar::StartStopReplay();
    MainCar::StopRecordReplay();
    MainCar::ChangeCamera();
  }
  EXPECT_EQ(log.Count(LogLevel::Warning), 4u);
  EXPECT_TRUE(log.Contains("StartStopRecord", LogLevel::Warning));
  EXPECT_TRUE(log.Contains("ChangeCamera", LogLevel::Warning));
}

// ---- platform type registration ----

// A scratch assets root with the files a test writes; the shipped root comes back afterwards.
class PlatformTypes : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the folder name keeps test processes running side by side from deleting
    // each other's files.
    root = std::filesystem::path(CITYDRIVE_TEST_BINARY_DIR) / ("platform_types_" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process id may have left behind, so only files
    // written by this test can be found.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "Resources");
    Resources::SetRoot(root);
  }
  // The world goes first, while the scratch root is still set and its files exist. After the reset
  // the world reference dangles, so nothing may use it from here on.
  void TearDown() override {
    worldOwner.reset();
    Resources::SetRoot(CITYDRIVE_ASSETS_DIR);
    std::filesystem::remove_all(root);
  }
  // Takes a path relative to the Resources folder, including the extension, and creates missing
  // subfolders. Binary mode keeps the bytes as given, which matters because the audio test passes
  // encoded WAV data through the string.
  void Write(const std::string& relative, const std::string& text) {
    const std::filesystem::path file = root / "Resources" / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  // The path has no extension: "Cart" finds Resources/Cart.json. A failed load becomes null, so
  // callers assert on the result before using it.
  GameObject* Load(const char* path) { return Resources::LoadTemplate(world, path).ValueOr(nullptr); }

  std::filesystem::path root;
  // Must stay declared above the reference below, since members are initialised in declaration
  // order and the reference binds to this object.
  std::unique_ptr<World> worldOwner = std::make_unique<World>();
  World& world = *worldOwner;
};

TEST_F(PlatformTypes, PhysicsTreeLoadsBodiesCollidersWheelsAndMaterials) {
  RegisterPhysicsTypes();
  RegisterPhysicsTypes();  // a second call changes nothing
  Write("Mats/Ice.json", R"({"name": "Ice", "dynamicFriction": 0.05, "bounciness": 0.1})");
  // Box and Ball name the same material path, which lets the test check that it is loaded once and
  // shared. The wheel gives only some of its friction fields, so the rest has to come from
  // defaults.
  Write("Cart.json", R"({
    "components": [{"type": "RigidBody", "mass": 300, "angularDrag": 0.5, "isKinematic": true}],
    "children": [
      {"name": "Box", "components": [{"type": "BoxCollider", "size": [2, 1, 3], "material": "Mats/Ice"}]},
      {"name": "Ball", "components": [{"type": "SphereCollider", "radius": 0.4, "center": [0, 1, 0],
                                       "material": "Mats/Ice"}]},
      {"name": "Pill", "components": [{"type": "CapsuleCollider", "radius": 0.2, "height": 1.5, "direction": 2,
                                       "isTrigger": true}]},
      {"name": "Wheel", "components": [{"type": "WheelCollider", "radius": 0.3, "castMode": "Sphere",
                                        "suspensionSpring": {"spring": 20000, "damper": 1500},
                                        "sidewaysFriction": {"extremumSlip": 0.25, "stiffness": 0.8}}]}]})");
  GameObject* cart = Load("Cart");
  ASSERT_NE(cart, nullptr);
  auto* body = cart->GetComponent<RigidBody>();
  ASSERT_NE(body, nullptr);
  EXPECT_FLOAT_EQ(body->mass(), 300.0f) << "mass goes through SetMass";
  EXPECT_TRUE(body->isKinematic());
  auto* box = cart->transform().Find("Box")->gameObject().GetComponent<BoxCollider>();
  auto* ball = cart->transform().Find("Ball")->gameObject().GetComponent<SphereCollider>();
  auto* pill = cart->transform().Find("Pill")->gameObject().GetComponent<CapsuleCollider>();
  auto* wheel = cart->transform().Find("Wheel")->gameObject().GetComponent<WheelCollider>();
  ASSERT_TRUE(box && ball && pill && wheel);
  EXPECT_EQ(box->size, Vec3(2, 1, 3));
  ASSERT_NE(box->material, nullptr);
  EXPECT_FLOAT_EQ(box->material->dynamicFriction, 0.05f);
  EXPECT_EQ(box->material, ball->material) << "one shared material asset";
  EXPECT_EQ(ball->center, Vec3(0, 1, 0));
  EXPECT_FLOAT_EQ(pill->height, 1.5f);
  EXPECT_EQ(pill->direction, 2);
  EXPECT_TRUE(pill->isTrigger);
  EXPECT_EQ(wheel->castMode, WheelCollider::CastMode::Sphere);
  EXPECT_FLOAT_EQ(wheel->suspensionSpring.spring, 20000.0f);
  EXPECT_FLOAT_EQ(wheel->sidewaysFriction.extremumSlip, 0.25f);
  // The JSON sets only extremumSlip and stiffness for this curve. Reading 0.75 here shows that the
  // given fields are laid over the defaults instead of replacing the whole structure.
  EXPECT_FLOAT_EQ(wheel->sidewaysFriction.asymptoteValue, 0.75f) << "fields left out keep the wheel's defaults";
}

TEST_F(PlatformTypes, RenderTreeLoadsPrimitiveMeshesMaterialsLightsAndCameras) {
  RegisterRenderTypes();
  // A and B use the same mesh, but only A has colours. That covers both mesh sharing and the rule
  // that a renderer without colours gets no material.
  Write("Lamp.json", R"({
    "children": [
      {"name": "A", "components": [{"type": "MeshFilter", "mesh": "Cylinder"},
                                   {"type": "MeshRenderer", "color": "#336699", "emissionColor": [1, 0.5, 0],
                                    "emissionIntensity": 2}]},
      {"name": "B", "components": [{"type": "MeshFilter", "mesh": "Cylinder"}, {"type": "MeshRenderer"}]},
      {"name": "Bulb", "components": [{"type": "Light", "lightType": "Spot", "range": 25, "spotAngle": 60,
                                       "color": [1, 0.9, 0.8]}]},
      {"name": "Eye", "components": [{"type": "Camera", "fieldOfView": 70, "orthographic": true,
                                      "orthographicSize": 8, "nearClipPlane": 0.1, "farClipPlane": 400,
                                      "depth": 2}]}]})");
  GameObject* lamp = Load("Lamp");
  ASSERT_NE(lamp, nullptr);
  GameObject& a = lamp->transform().Find("A")->gameObject();
  GameObject& b = lamp->transform().Find("B")->gameObject();
  auto* fa = a.GetComponent<MeshFilter>();
  auto* fb = b.GetComponent<MeshFilter>();
  ASSERT_TRUE(fa && fa->sharedMesh && fb);
  EXPECT_EQ(fa->sharedMesh->name, "Cylinder");
  EXPECT_GT(fa->sharedMesh->vertexCount(), 0);
  EXPECT_EQ(fa->sharedMesh, fb->sharedMesh) << "filters share one mesh per shape";
  auto* ra = a.GetComponent<MeshRenderer>();
  ASSERT_TRUE(ra && ra->sharedMaterial());
  // The green part of #336699 is hex 66, or 102, and 102 / 255 = 0.4. The channel is thus stored
  // as written; a conversion from sRGB to linear would give about 0.13.
  EXPECT_NEAR(ra->sharedMaterial()->color.g, 0.4f, 0.01f);
  EXPECT_FLOAT_EQ(ra->sharedMaterial()->emissionColor.g, 0.5f);
  EXPECT_FLOAT_EQ(ra->sharedMaterial()->emissionIntensity, 2.0f);
  EXPECT_EQ(b.GetComponent<MeshRenderer>()->sharedMaterial(), nullptr) << "no colour given, no material made";

  auto* light = lamp->transform().Find("Bulb")->gameObject().GetComponent<Light>();
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(light->type, LightType::Spot);
  EXPECT_FLOAT_EQ(light->range, 25.0f);
  auto* eye = lamp->transform().Find("Eye")->gameObject().GetComponent<Camera>();
  ASSERT_NE(eye, nullptr);
  EXPECT_TRUE(eye->orthographic);
  EXPECT_FLOAT_EQ(eye->orthographicSize, 8.0f);
  EXPECT_FLOAT_EQ(eye->farClipPlane, 400.0f);
  EXPECT_FLOAT_EQ(eye->depth, 2.0f);
}

TEST_F(PlatformTypes, UnknownPrimitiveNameIsReportedAndLeavesTheFilterEmpty) {
  RegisterRenderTypes();
  Write("Odd.json", R"({"components": [{"type": "MeshFilter", "mesh": "Torus"}]})");
  LogCapture log;
  // An unknown mesh name doesn't fail the load: the object and its MeshFilter still exist, and
  // only the mesh is missing.
  GameObject* odd = Load("Odd");
  ASSERT_NE(odd, nullptr);
  EXPECT_TRUE(log.Contains("\"Torus\" is not a built-in mesh", LogLevel::Error));
  EXPECT_EQ(odd->GetComponent<MeshFilter>()->sharedMesh, nullptr);
}

TEST_F(PlatformTypes, AudioTreeLoadsSourcesWithClipsReadFromWav) {
  RegisterAudioTypes();
  // 2205 samples in one channel at 22050 Hz last 2205 / 22050 = 0.1 s, the clip length expected
  // below.
  const std::vector<float> tone(2205, 0.25f);
  const std::vector<uint8_t> wav = WavFile::Encode16(tone, 1, 22050);
  Write("Audio/Beep.wav", std::string(wav.begin(), wav.end()));
  // Begins with the RIFF tag but has no valid content after it, so the reader has to look past the
  // first four bytes to reject it.
  Write("Audio/Broken.wav", "RIFF not really");
  Write("Horn.json", R"({"components": [{"type": "AudioSource", "clip": "Audio/Beep", "volume": 0.4,
                          "loop": true, "playOnAwake": false, "rolloffMode": "Linear",
                          "spatialBlend": 1, "maxDistance": 80}]})");
  GameObject* horn = Load("Horn");
  ASSERT_NE(horn, nullptr);
  auto* source = horn->GetComponent<AudioSource>();
  ASSERT_TRUE(source && source->clip);
  EXPECT_EQ(source->clip->name(), "Beep");
  EXPECT_EQ(source->clip->frequency(), 22050);
  EXPECT_NEAR(source->clip->length(), 0.1f, 1e-4f);
  EXPECT_FLOAT_EQ(source->volume, 0.4f);
  EXPECT_TRUE(source->loop);
  EXPECT_EQ(source->rolloffMode, AudioRolloffMode::Linear);
  // Compares pointers, not contents: loading the same path again must return the object the source
  // already holds.
  EXPECT_EQ(Resources::Load<AudioClip>("Audio/Beep").ValueOr(nullptr), source->clip) << "clips are cached assets";

  LogCapture log;
  // Loaded directly rather than through a template, so the error itself can be read and checked
  // for the name of the broken file.
  const auto clip = Resources::Load<AudioClip>("Audio/Broken");
  ASSERT_FALSE(clip);
  EXPECT_NE(clip.error().Text().find("Broken.wav"), std::string::npos) << clip.error().Text();
}

TEST_F(PlatformTypes, ShippedEngineClipsLoadFromTheResourcesRoot) {
  RegisterAudioTypes();
  // SetUp pointed the root at the empty scratch folder, where these clips don't exist. TearDown
  // sets the shipped root again in any case.
  Resources::SetRoot(CITYDRIVE_ASSETS_DIR);
  for (const char* path :
       {"Audio/Engine_I4/Start", "Audio/Engine_I4/Idle", "Audio/Engine_I4/HighOff", "Audio/Crash1"}) {
    std::shared_ptr<AudioClip> clip = Resources::Load<AudioClip>(path).ValueOr(nullptr);
    ASSERT_NE(clip, nullptr) << path;
    EXPECT_GT(clip->length(), 0.1f) << path;
  }
}

// ---- the "0_Car" small hatchback ----

class SmallHatchback : public MainCarFacade {
 protected:
  void SetUp() override {
    MainCarFacade::SetUp();
    // The component types must be registered before the template is loaded, as the loader looks
    // them up by the names in the file.
    RegisterVehicleTypes();
    RegisterCameraTypes();  // the shipped cars carry hood and wheel camera anchors
    GameObject* tpl = Resources::LoadTemplate(world, "0_Car").ValueOr(nullptr);
    // A fatal failure in SetUp makes the framework skip the test body, so the tests can use
    // vehicleTemplate without checking it again.
    ASSERT_NE(tpl, nullptr);
    vehicleTemplate = tpl->GetComponent<MainCarControllerVV3>();
    ASSERT_NE(vehicleTemplate, nullptr);
  }
  // Spawns a registered, controllable car with its engine running, by default slightly above the
  // ground so that it drops onto its springs. Callers need to let it settle before measuring.
  MainCarControllerVV3* Spawn(const Vec3& at = Vec3(0, 0.45f, 0)) {
    return MainCar::SpawnMainCar(vehicleTemplate, at, IdentityQuat(), true, true, true);
  }
  // Runs until `done` holds or `limit` seconds pass; the seconds it took.
  template <class F>
  float RunUntil(F done, float limit) {
    // The condition is tested before each frame, so a condition that already holds returns 0
    // without stepping. Running into the limit is not reported as a failure, so callers check the
    // condition again afterwards.
    float t = 0.0f;
    while (t < limit && !done()) {
      world.Frame(0.02f);
      t += 0.02f;
    }
    return t;
  }

  MainCarControllerVV3* vehicleTemplate = nullptr;
};

TEST_F(SmallHatchback, TemplateIsASmallFrontDriveCarWithVisibleModels) {
  MainCarControllerVV3& t = *vehicleTemplate;
  EXPECT_EQ(t.wheelTypeChoise, MainCarControllerVV3::WheelType::FWD);
  EXPECT_EQ(t.totalGears, 5);
  EXPECT_NEAR(t.GetComponent<RigidBody>()->mass(), 1150.0f, 50.0f);
  EXPECT_LT(t.COM->localPosition().y, 0.0f) << "centre of mass below the root, near the axles";

  // Ride: about 1.5 Hz on each corner's share of the sprung mass, damper about 0.3 of critical.
  const WheelCollider* wheel = t.FrontLeftWheelCollider->GetComponent<WheelCollider>();
  ASSERT_NE(wheel, nullptr);
  // The mass carried by one spring: a quarter of the car, less the wheel, which hangs below the
  // spring and isn't carried by it.
  const float corner = t.GetComponent<RigidBody>()->mass() / 4.0f - wheel->mass;
  const float k = wheel->suspensionSpring.spring;
  // Natural frequency is sqrt(k / m) / (2 pi). With 270 kg on a corner, for example, 1.5 Hz needs
  // a spring of about 24000 N/m. Changing the car's mass therefore means changing the spring as
  // well.
  EXPECT_NEAR(std::sqrt(k / corner) / (2.0f * std::numbers::pi_v<float>), 1.5f, 0.15f);
  // Critical damping is 2 * sqrt(k * m), about 5090 N s/m for the same example, so a ratio of 0.3
  // means a damper of roughly 1530.
  EXPECT_NEAR(wheel->suspensionSpring.damper / (2.0f * std::sqrt(k * corner)), 0.3f, 0.05f);
  EXPECT_NEAR(wheel->radius, 0.31f, 0.02f);

  for (Transform* model : {t.FrontLeftWheelTransform.get(), t.FrontRightWheelTransform.get(),
                           t.RearLeftWheelTransform.get(), t.RearRightWheelTransform.get()}) {
    ASSERT_NE(model, nullptr);
    auto* filter = model->gameObject().GetComponentInChildren<MeshFilter>(true);
    ASSERT_TRUE(filter && filter->sharedMesh) << model->gameObject().name;
    EXPECT_EQ(filter->sharedMesh->name, "CarGen/0_Car/Wheel");
    // The generated wheel's own axis (x) lies along the axle.
    EXPECT_NEAR(std::abs(Dot(filter->transform().right(), model->right())), 1.0f, 1e-3f);
  }
  auto* body = t.transform().Find("Body Model");
  ASSERT_NE(body, nullptr);
  EXPECT_NE(body->gameObject().GetComponentInChildren<MeshRenderer>(true), nullptr);
}

TEST_F(SmallHatchback, SettlesOnItsWheelsThenDrivesTo60AndBrakesLikeASmallCar) {
  MainCarControllerVV3* car = Spawn();
  ASSERT_NE(car, nullptr);
  // Lets the car drop and the springs come to rest, so the acceleration run starts from a
  // standstill.
  Run(1.5f);
  EXPECT_TRUE(car->isGrounded) << "all four wheels on the ground";
  EXPECT_LT(car->speed, 1.0f) << "stands still";
  EXPECT_GT(car->transform().position().y, 0.3f) << "the body rides on its springs";

  auto& input = world.Module<InputModule>();
  // The override holds its value over the following frames, so the throttle stays fully open until
  // the brake value replaces it.
  input.InjectAxisOverride(settings->verticalInput, 1.0f);
  // The limit of 15 s is above the 10 s allowed below, so a car that is merely slow fails only the
  // time check, while one that never gets there fails both.
  const float toSixty = RunUntil([&] { return car->speed >= 60.0f; }, 15.0f);
  EXPECT_GE(car->speed, 60.0f) << "reaches 60 km/h";
  EXPECT_GT(toSixty, 3.0f) << "not faster than a small car";
  EXPECT_LT(toSixty, 10.0f);
  EXPECT_LT(std::abs(car->transform().position().x), 1.0f) << "drives straight";
  // The projection on the forward axis shows that the car is moving forwards, which the speed
  // value alone doesn't establish.
  EXPECT_GT(Dot(car->rigid->velocity(), car->transform().forward()), 0.0f);

  input.InjectAxisOverride(settings->verticalInput, -1.0f);
  // Taken before the first braking frame, so the distance covers the whole stop from about 60
  // km/h.
  const Vec3 from = car->transform().position();
  RunUntil([&] { return car->speed < 1.0f; }, 10.0f);
  const float stopping = Distance(car->transform().position(), from);
  EXPECT_LT(car->speed, 1.0f);
  // From 60 km/h, or 16.7 m/s, the mean deceleration is v * v / (2 * d): 12 m means about 11.6
  // m/s2 and 30 m about 4.6 m/s2. The two limits keep the brakes between those values.
  EXPECT_GT(stopping, 12.0f) << "no harder than tyres allow";
  EXPECT_LT(stopping, 30.0f) << "a real small car stops from 60 km/h in about 15-25 m";
}

}  // namespace
