/*
 * Checks how the scene manager is found or created and how it keeps track of the fleet, the
 * player's vehicle, the cameras and the settings. Tests spawn bare vehicles and camera rigs, run
 * frames so that announcements arrive, and compare the manager's fields and its static events with
 * what is expected. Much of what is involved is static: the settings, the events, the clock, the
 * cursor and the facade's hooks. The fixture or the test therefore puts it back. The moment of the
 * first Manager() call matters, because the manager reads several settings when it is created.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "camera/MainCar_Camera.h"
#include "platform/assets/Resources.h"
#include "platform/input/InputModule.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Application.h"
#include "platform/render/Camera.h"
#include "scene/MainCar_SceneManager.h"
#include "scene/RegisterSceneTypes.h"
#include "vehicle/MainCar.h"
#include "vehicle/MainCarControllerVV3.h"
#include "vehicle/MainCar_Settings.h"

using namespace platform;

namespace {

using Controller = MainCar_Settings::ControllerType;

// Counts raises of a parameterless event while it lives.
struct Counted {
  // The members are initialised in declaration order, so the event reference is bound before the
  // handler is added.
  explicit Counted(Event<>& e) : event(e), id(e.Add([this] { ++count; })) {}
  // The events counted here are static and outlive a test. A handler left behind would write to a
  // counter that is gone.
  ~Counted() { event.Remove(id); }
  // The handler holds this object's address, and a copy would remove the same id a second time.
  Counted(const Counted&) = delete;
  Counted& operator=(const Counted&) = delete;
  Event<>& event;
  Event<>::Id id;
  int count = 0;
};

// A narrow preset and a wide one: re-clamping into the narrow one moves authored values visibly.
BehaviorType WidePreset() {
  // Its steering range of 0..90 is wide enough to leave the angles used in these tests, 5 and 30,
  // as they are.
  BehaviorType p;
  p.behaviorName = "Wide";
  p.highSpeedSteerAngleMinimum = 0.0f;
  p.highSpeedSteerAngleMaximum = 90.0f;
  p.highSpeedSteerAngleAtspeedMinimum = 0.0f;
  p.highSpeedSteerAngleAtspeedMaximum = 400.0f;
  p.gearShiftingDelayMaximum = 1.0f;
  return p;
}

BehaviorType NarrowPreset() {
  // Starts from the wide preset, so the two differ only in the fields set below.
  BehaviorType p = WidePreset();
  p.behaviorName = "Narrow";
  p.ABS = true;
  p.highSpeedSteerAngleMinimum = 10.0f;
  p.highSpeedSteerAngleMaximum = 20.0f;
  p.gearShiftingDelayMaximum = 0.1f;
  return p;
}

// A world with weightless physics, an input map with "Cancel" on Escape and fresh settings holding
// the two presets above (none selected). Shared static state is put back after each test.
class SceneManagerWorld : public ::testing::Test {
 protected:
  // The settings are installed before any vehicle, rig or manager exists, because these read them
  // when they come to life. Cursor locking and the behaviour override start switched off, and a
  // test that needs them turns them on.
  void SetUp() override {
    settings = std::make_shared<MainCar_Settings>();
    settings->overrideBehavior = false;
    settings->lockAndUnlockCursor = false;
    settings->behaviorTypes = {WidePreset(), NarrowPreset()};
    MainCar_Settings::SetInstance(settings);
    // Without gravity a vehicle that has no ground under it stays where it was put.
    world.Module<PhysicsWorld>().gravity = Vec3(0.0f);
    input = &world.Module<InputModule>();
    ASSERT_TRUE(
        input->LoadMapFromText(R"({"buttons":[{"name":"Cancel","keys":["Escape"]}]})", "scene manager test map"));
  }

  // The world goes first, while the settings its components may use are still installed. Only then
  // are the static settings, cursor and clock reset for the next test.
  void TearDown() override {
    worldOwner.reset();
    MainCar_Settings::SetInstance(nullptr);
    Application::SetCursorLocked(false);
    Time::Reset();
  }

  // Creates the manager if there is none yet, so the place of the first call in a test decides
  // what the manager finds at its creation.
  MainCar_SceneManager& Manager() { return *MainCar_SceneManager::Instance(); }

  // A wheel-less vehicle with a body; it announces itself at the end of the next frame.
  MainCarControllerVV3& SpawnVehicle(const char* name, const Vec3& position = Vec3(0.0f),
                                     const std::function<void(MainCarControllerVV3&)>& author = {}) {
    GameObject* root = world.CreateObject(name);
    // Kept inactive while it is put together, so the collider, the mass and the author's changes
    // are in place before the vehicle comes to life.
    root->SetActive(false);
    root->transform().SetPosition(position);
    root->AddComponent<BoxCollider>()->size = Vec3(1.8f, 1.0f, 4.2f);
    root->AddComponent<RigidBody>()->SetMass(1400.0f);
    auto* car = root->AddComponent<MainCarControllerVV3>();
    // The place for a test to set values that the vehicle should find as its authored ones at
    // start-up.
    if (author) author(*car);
    root->SetActive(true);
    return *car;
  }

  // A camera rig as a scene places one: root, pivot, render camera.
  MainCar_Camera& SpawnRig() {
    GameObject* root = world.CreateObject("Rig");
    // Inactive until the pivot is assigned, so the rig does not start without it.
    root->SetActive(false);
    GameObject* pivot = world.CreateObject("Pivot", &root->transform());
    world.CreateObject("Camera", &pivot->transform())->AddComponent<Camera>();
    auto* rig = root->AddComponent<MainCar_Camera>();
    rig->pivot = pivot;
    root->SetActive(true);
    return *rig;
  }

  // Frames of one physics step each.
  void Frames(int n = 1) { world.RunFrames(n, 0.02f); }

  // Looks at top-level objects only. An object with this name under a parent is not returned.
  std::vector<GameObject*> RootsNamed(const std::string& name) const {
    std::vector<GameObject*> out;
    for (Transform* r : world.roots())
      if (r->gameObject().name == name) out.push_back(&r->gameObject());
    return out;
  }

  std::shared_ptr<MainCar_Settings> settings;
  // Held by pointer so that TearDown can destroy the world before the static state is reset.
  std::unique_ptr<World> worldOwner = std::make_unique<World>();
  // Must stay below worldOwner, which it is bound to. It must not be used once TearDown has
  // released the world.
  World& world = *worldOwner;
  InputModule* input = nullptr;
};

// ---------------------------------------------------------------- Instance

using SceneManagerInstance = SceneManagerWorld;

TEST_F(SceneManagerInstance, CreatesOneManagerObjectWhenTheSceneHasNone) {
  MainCar_SceneManager* first = MainCar_SceneManager::Instance();
  MainCar_SceneManager* second = MainCar_SceneManager::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second) << "the second call returns the cached manager";
  const auto made = RootsNamed("_MainCarSceneManager");
  ASSERT_EQ(made.size(), 1u) << "exactly one object is created";
  EXPECT_EQ(made[0]->GetComponent<MainCar_SceneManager>(), first);
  // The defaults of a manager nobody authored. Other tests depend on the first one, since it makes
  // a spawned vehicle the player's.
  EXPECT_TRUE(first->registerFirstVehicleAsPlayer);
  EXPECT_FALSE(first->disableUIWhenNoPlayerVehicle);
  EXPECT_TRUE(first->loadCustomizationAtFirst);
}

// No frame runs between placing the manager and asking for it, so the lookup has to find the
// component in the scene right away.
TEST_F(SceneManagerInstance, FindsTheManagerTheScenePlaced) {
  GameObject* placed = world.CreateObject("Scene Manager");
  auto* own = placed->AddComponent<MainCar_SceneManager>();
  EXPECT_EQ(MainCar_SceneManager::Instance(), own);
  EXPECT_TRUE(RootsNamed("_MainCarSceneManager").empty()) << "nothing is created beside a placed manager";
}

// The Ref turns false once its object is destroyed. Instance must notice the same about its cached
// manager and build a new one instead of returning the dead one.
TEST_F(SceneManagerInstance, ReplacesADestroyedManager) {
  Ref<MainCar_SceneManager> old = MainCar_SceneManager::Instance();
  world.DestroyImmediate(&old->gameObject());
  ASSERT_FALSE(old);
  MainCar_SceneManager* fresh = MainCar_SceneManager::Instance();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(RootsNamed("_MainCarSceneManager").size(), 1u);
  EXPECT_EQ(&fresh->world(), &world);
}

// A cached manager that is still alive is not enough: it must also belong to the active world.
// Here the first manager lives on while the second world asks for its own.
TEST_F(SceneManagerInstance, ANewWorldGetsItsOwnManager) {
  Ref<MainCar_SceneManager> inFirst = MainCar_SceneManager::Instance();
  {
    World second;  // the active world while it lives
    MainCar_SceneManager* inSecond = MainCar_SceneManager::Instance();
    ASSERT_NE(inSecond, nullptr);
    EXPECT_NE(inSecond, inFirst.get()) << "a manager of another world is not this scene's";
    EXPECT_EQ(&inSecond->world(), &second);
  }
  EXPECT_TRUE(inFirst) << "the first world's manager is untouched";
}

// ---------------------------------------------------------------- registration

using SceneManagerRegistration = SceneManagerWorld;

TEST_F(SceneManagerRegistration, ASpawnedVehicleJoinsTheFleetAndBecomesThePlayersWithTheCameraFollowing) {
  // The rig exists before the manager does, so the manager has to pick it up at its creation.
  MainCar_Camera& rig = SpawnRig();
  MainCar_SceneManager& m = Manager();
  Counted changed(MainCar_SceneManager::OnVehicleChanged);
  MainCarControllerVV3& car = SpawnVehicle("Car");
  // Registration and announcement are one frame apart: after this frame the vehicle is active but
  // the counter is still 0, and the next frame raises it to 1.
  Frames(1);  // the vehicle announces itself at the end of this frame
  ASSERT_EQ(m.allVehicles.size(), 1u);
  EXPECT_EQ(m.allVehicles[0].get(), &car);
  EXPECT_EQ(m.activePlayerVehicle.get(), &car);
  EXPECT_EQ(m.activePlayerCamera.get(), &rig);
  EXPECT_EQ(rig.playerCar.get(), &car) << "the camera rig was handed the vehicle";
  EXPECT_EQ(changed.count, 0) << "the change is announced by the next frame, not by the registration";
  Frames(1);
  EXPECT_EQ(changed.count, 1);
}

TEST_F(SceneManagerRegistration, TheFacadeReachesTheManagerOnceConnected) {
  MainCar_SceneManager::ConnectFacade();
  MainCar_Camera& rig = SpawnRig();
  Frames(1);
  MainCarControllerVV3& car = SpawnVehicle("Car");
  Frames(1);
  // The spawn itself may have made the car active already. Taking it off first gives the
  // registration below a visible effect.
  MainCar::DeRegisterPlayerVehicle();
  EXPECT_EQ(MainCar_SceneManager::Instance()->activePlayerVehicle.get(), nullptr);
  MainCar::RegisterPlayerVehicle(&car, true);
  EXPECT_EQ(MainCar_SceneManager::Instance()->activePlayerVehicle.get(), &car);
  EXPECT_EQ(rig.playerCar.get(), &car) << "registering through the facade hands the car to the camera";
  // The hooks are static, so they are cleared to keep later tests from reaching the manager
  // through them.
  MainCar::SetSceneManagerHooks({});
}

TEST_F(SceneManagerRegistration, WithoutRegisterFirstVehicleAsPlayerASpawnOnlyJoinsTheFleet) {
  MainCar_SceneManager& m = Manager();
  // Set before the vehicle announces itself. Later it would not undo a registration that has
  // already happened.
  m.registerFirstVehicleAsPlayer = false;
  MainCarControllerVV3& car = SpawnVehicle("Car");
  Frames(2);
  ASSERT_EQ(m.allVehicles.size(), 1u);
  EXPECT_EQ(m.allVehicles[0].get(), &car);
  EXPECT_FALSE(m.activePlayerVehicle);
}

TEST_F(SceneManagerRegistration, EachSpawnRegistersSoTheLaterOfTwoVehiclesEndsUpActive) {
  MainCar_SceneManager& m = Manager();
  Counted changed(MainCar_SceneManager::OnVehicleChanged);
  SpawnVehicle("First");
  Frames(2);
  MainCarControllerVV3& second = SpawnVehicle("Second", Vec3(10, 0, 0));
  // The second vehicle announces itself in the first of these frames and the change is raised in
  // the other, which brings the count to 2.
  Frames(2);
  EXPECT_EQ(m.activePlayerVehicle.get(), &second);
  EXPECT_EQ(m.allVehicles.size(), 2u);
  EXPECT_EQ(changed.count, 2) << "one change per newly active vehicle";
}

struct RegisterCase {
  const char* reason;
  // 1, 2 or 3. The flags below are passed on only as far as the form takes them, so in the
  // one-argument row both are false and yet have no effect.
  int arguments;  // which RegisterPlayer form
  bool isControllable;
  bool engineState;
  bool wantCanControl;
  bool wantEngineRunning;
};

// No frame runs in the loop, so the active vehicle, the camera target, the control flag and the
// engine must all be set within the RegisterPlayer call itself.
TEST_F(SceneManagerRegistration, EveryRegisterFormActivatesTheVehicleAndHandsItToTheCamera) {
  const RegisterCase cases[] = {
      {"one argument: control and engine are left as they were", 1, false, false, true, true},
      {"two arguments: canControl follows isControllable, the engine is left running", 2, false, false, false, true},
      {"three arguments: the engine follows engineState", 3, true, false, true, false},
      {"three arguments: both switched off", 3, false, false, false, false},
  };
  MainCar_Camera& rig = SpawnRig();
  MainCar_SceneManager& m = Manager();
  // Only the explicit calls below are meant to register a vehicle.
  m.registerFirstVehicleAsPlayer = false;
  for (const RegisterCase& c : cases) {
    SCOPED_TRACE(c.reason);
    MainCarControllerVV3& car = SpawnVehicle("Car");
    // Control and engine must start out true, or the rows that expect false would pass without the
    // call doing anything.
    ASSERT_TRUE(car.canControl);
    ASSERT_TRUE(car.engineRunning) << "vehicles start their engine at creation";
    if (c.arguments == 1) m.RegisterPlayer(&car);
    if (c.arguments == 2) m.RegisterPlayer(&car, c.isControllable);
    if (c.arguments == 3) m.RegisterPlayer(&car, c.isControllable, c.engineState);
    EXPECT_EQ(m.activePlayerVehicle.get(), &car);
    EXPECT_EQ(rig.playerCar.get(), &car);
    EXPECT_EQ(car.canControl, c.wantCanControl);
    EXPECT_EQ(car.engineRunning, c.wantEngineRunning);
  }
}

TEST_F(SceneManagerRegistration, ANullVehicleIsRefusedAndTheActiveOneStays) {
  MainCar_SceneManager& m = Manager();
  MainCarControllerVV3& car = SpawnVehicle("Car");
  Frames(1);
  ASSERT_EQ(m.activePlayerVehicle.get(), &car);
  // Opened after the vehicle is registered, so the three warnings counted are one for each refused
  // call.
  LogCapture log;
  m.RegisterPlayer(nullptr);
  m.RegisterPlayer(nullptr, true);
  m.RegisterPlayer(nullptr, true, true);
  EXPECT_EQ(m.activePlayerVehicle.get(), &car);
  EXPECT_EQ(log.Count(LogLevel::Warning), 3u);
  EXPECT_TRUE(log.Contains("RegisterPlayer was given no vehicle", LogLevel::Warning));
}

TEST_F(SceneManagerRegistration, DeRegisterPlayerTakesControlAwayAndTheCameraTarget) {
  MainCar_Camera& rig = SpawnRig();
  MainCar_SceneManager& m = Manager();
  MainCarControllerVV3& car = SpawnVehicle("Car");
  Frames(1);
  ASSERT_EQ(rig.playerCar.get(), &car);
  // A rig left as a child would go on moving with a vehicle that is no longer the player's, and
  // would be destroyed along with it.
  rig.transform().SetParent(&car.transform());  // a view anchored on the vehicle
  m.DeRegisterPlayer();
  EXPECT_FALSE(car.canControl);
  EXPECT_FALSE(m.activePlayerVehicle);
  EXPECT_FALSE(rig.playerCar) << "the rig lost its target";
  EXPECT_EQ(rig.transform().parent(), nullptr) << "and no longer rides on the vehicle";
  EXPECT_EQ(m.allVehicles.size(), 1u) << "the vehicle stays in the fleet";
  // The control flag drops at once, but the handbrake input is worked out by the vehicle when a
  // frame runs.
  Frames(1);
  EXPECT_FLOAT_EQ(car.handbrakeInput, 1.0f) << "an uncontrolled vehicle holds its handbrake";
  m.DeRegisterPlayer();  // again, with nothing registered
  EXPECT_FALSE(m.activePlayerVehicle);
}

// ---------------------------------------------------------------- OnVehicleChanged

enum class Step { RegisterA, RegisterB, RegisterAThenB, DeRegister, Nothing };

struct ChangeCase {
  Step step;
  // A running total, not the number of raises in this step.
  int raisedAfterFrame;  // total raises after the frame that follows the step
  const char* reason;
};

// The rows build on each other and must stay in this order. On each frame the active vehicle is
// compared with the last one announced, and having none does not clear that memory. So A, none, A
// gives one raise, and A then B within one frame gives none if B was the last announced.
TEST_F(SceneManagerRegistration, OnVehicleChangedIsRaisedByTheNextFrameOnlyWhenTheActiveVehicleChanges) {
  const ChangeCase steps[] = {
      {Step::RegisterA, 1, "a first player vehicle is a change"},
      {Step::Nothing, 1, "the same vehicle a frame later is not"},
      {Step::DeRegister, 1, "no vehicle: nothing is raised"},
      {Step::RegisterA, 1, "the same vehicle back after a gap: the last one is remembered"},
      {Step::RegisterB, 2, "another vehicle is a change"},
      {Step::DeRegister, 2, "no vehicle again"},
      {Step::RegisterAThenB, 2, "A and back to B within one frame: the frame sees B, as before"},
      {Step::RegisterA, 3, "A after B"},
  };
  MainCar_SceneManager& m = Manager();
  m.registerFirstVehicleAsPlayer = false;
  MainCarControllerVV3& a = SpawnVehicle("A");
  MainCarControllerVV3& b = SpawnVehicle("B", Vec3(10, 0, 0));
  // Lets both vehicles announce themselves before counting starts. With automatic registration
  // off, neither becomes active.
  Frames(1);
  Counted changed(MainCar_SceneManager::OnVehicleChanged);
  for (const ChangeCase& c : steps) {
    SCOPED_TRACE(c.reason);
    // Separates the two moments: the step itself must leave the count alone, and only the frame
    // after it may raise it.
    const int before = changed.count;
    switch (c.step) {
      case Step::RegisterA:
        m.RegisterPlayer(&a);
        break;
      case Step::RegisterB:
        m.RegisterPlayer(&b);
        break;
      case Step::RegisterAThenB:
        m.RegisterPlayer(&a);
        m.RegisterPlayer(&b);
        break;
      case Step::DeRegister:
        m.DeRegisterPlayer();
        break;
      case Step::Nothing:
        break;
    }
    EXPECT_EQ(changed.count, before) << "never raised by the registration itself";
    Frames(1);
    EXPECT_EQ(changed.count, c.raisedAfterFrame);
  }
}

// ---------------------------------------------------------------- fleet

using SceneManagerFleet = SceneManagerWorld;

TEST_F(SceneManagerFleet, AVehicleSpawnedTwiceIsListedOnce) {
  MainCar_SceneManager& m = Manager();
  MainCarControllerVV3& car = SpawnVehicle("Car");
  Frames(1);
  // Switching the object off and on makes the vehicle announce itself a second time, and the
  // manager must recognise it as already listed.
  car.gameObject().SetActive(false);
  car.gameObject().SetActive(true);  // enabled again: it announces itself again
  Frames(1);
  ASSERT_EQ(m.allVehicles.size(), 1u);
  EXPECT_EQ(m.allVehicles[0].get(), &car);
}

TEST_F(SceneManagerFleet, ADestroyedVehicleLeavesTheFleetAndTheOthersStay) {
  MainCar_SceneManager& m = Manager();
  MainCarControllerVV3& a = SpawnVehicle("A");
  MainCarControllerVV3& b = SpawnVehicle("B", Vec3(10, 0, 0));
  Frames(1);
  ASSERT_EQ(m.allVehicles.size(), 2u);
  world.Destroy(&a.gameObject());
  Frames(3);  // the destroy, then the two physics steps of the recorder check
  // The size shows that the entry was taken out, not left in the list as an empty reference.
  ASSERT_EQ(m.allVehicles.size(), 1u);
  EXPECT_EQ(m.allVehicles[0].get(), &b);
}

// A announces itself while the manager is disabled, and enabling the manager later does not make
// up for it. Only B, spawned afterwards, is listed and becomes the player's.
TEST_F(SceneManagerFleet, ADisabledManagerHearsNoAnnouncementsAndHearsThemAgainWhenEnabled) {
  MainCar_SceneManager& m = Manager();
  m.SetEnabled(false);
  MainCarControllerVV3& a = SpawnVehicle("A");
  Frames(1);
  EXPECT_TRUE(m.allVehicles.empty());
  EXPECT_FALSE(m.activePlayerVehicle);
  m.SetEnabled(true);
  m.SetEnabled(false);
  m.SetEnabled(true);  // enabling twice must not listen twice
  MainCarControllerVV3& b = SpawnVehicle("B", Vec3(10, 0, 0));
  Frames(1);
  ASSERT_EQ(m.allVehicles.size(), 1u);
  EXPECT_EQ(m.allVehicles[0].get(), &b);
  EXPECT_EQ(m.activePlayerVehicle.get(), &b);
  EXPECT_NE(m.activePlayerVehicle.get(), &a);
}

TEST_F(SceneManagerFleet, AnnouncementsAfterTheManagerIsDestroyedReachNoOne) {
  // Held as a Ref so the test can tell when the manager is gone. A plain pointer would dangle
  // after the destroy.
  Ref<MainCar_SceneManager> m = MainCar_SceneManager::Instance();
  MainCarControllerVV3& a = SpawnVehicle("A");
  Frames(1);
  world.Destroy(&m->gameObject());
  Frames(1);
  ASSERT_FALSE(m);
  // Each of these announces itself; a handler left behind would run on the destroyed manager.
  SpawnVehicle("B", Vec3(10, 0, 0));
  SpawnRig();
  world.Destroy(&a.gameObject());
  Frames(3);
  EXPECT_EQ(RootsNamed("B").size(), 1u);
  EXPECT_TRUE(RootsNamed("_MainCarSceneManager").empty()) << "announcements do not bring a manager back";
}

// ---------------------------------------------------------------- Transport

using SceneManagerTransport = SceneManagerWorld;

// The first checks run before any frame, so Transport must act at once on both the body and the
// transform. The later ones let physics step and would catch a body that stayed at the old place
// and pulled the transform back.
TEST_F(SceneManagerTransport, ZeroesTheVelocitiesAndMovesTheActiveVehicle) {
  MainCar_SceneManager& m = Manager();
  MainCarControllerVV3& car = SpawnVehicle("Car");
  Frames(1);
  ASSERT_EQ(m.activePlayerVehicle.get(), &car);
  // At about 20.6 units a second, one step of 0.02 would carry the car some 0.41 units. That is
  // far beyond the 0.01 tolerance used after the frame, so leftover velocity would be noticed.
  car.rigid->SetVelocity(Vec3(5, 0, 20));
  car.rigid->SetAngularVelocity(Vec3(0, 2, 0));
  const Vec3 to(100, 3, -40);
  const Quat facing = Euler(0, 90, 0);
  m.Transport(to, facing);
  EXPECT_NEAR(Magnitude(car.rigid->velocity()), 0.0f, 1e-6f);
  EXPECT_NEAR(Magnitude(car.rigid->angularVelocity()), 0.0f, 1e-6f);
  EXPECT_NEAR(Distance(car.transform().position(), to), 0.0f, 1e-4f);
  EXPECT_NEAR(Angle(car.transform().rotation(), facing), 0.0f, 0.01f);
  car.canControl = false;  // no throttle creeping in while the body is watched
  Frames(1);
  EXPECT_NEAR(Distance(car.transform().position(), to), 0.0f, 0.01f) << "the body was taken along, not snapped back";
  EXPECT_NEAR(Angle(car.transform().rotation(), facing), 0.0f, 0.1f);
}

TEST_F(SceneManagerTransport, WithoutAnActiveVehicleNothingMoves) {
  MainCar_SceneManager& m = Manager();
  m.registerFirstVehicleAsPlayer = false;
  MainCarControllerVV3& car = SpawnVehicle("Car", Vec3(1, 2, 3));
  Frames(1);
  car.rigid->SetVelocity(Vec3(0, 0, 4));
  // No frame follows, so the velocity of 4 has no time to move the car and the position can be
  // compared directly.
  m.Transport(Vec3(100, 0, 0), IdentityQuat());
  EXPECT_NEAR(Distance(car.transform().position(), Vec3(1, 2, 3)), 0.0f, 1e-4f);
  EXPECT_NEAR(car.rigid->velocity().z, 4.0f, 1e-4f);
}

// ---------------------------------------------------------------- behaviour and controller choices

using SceneManagerChoices = SceneManagerWorld;

// One vehicle starts below the range 10..20 and one above it, so both ends of the clamp are
// tested: 5 becomes 10 and 30 becomes 20. No frame runs after SetBehavior, so the vehicles must
// react to the event during the call.
TEST_F(SceneManagerChoices, SetBehaviorSelectsThePresetAndEveryVehicleReClampsToIt) {
  MainCarControllerVV3& low =
      SpawnVehicle("Low", Vec3(0.0f), [](MainCarControllerVV3& v) { v.highspeedsteerAngle = 5.0f; });
  MainCarControllerVV3& high =
      SpawnVehicle("High", Vec3(10, 0, 0), [](MainCarControllerVV3& v) { v.highspeedsteerAngle = 30.0f; });
  Frames(1);
  ASSERT_FLOAT_EQ(low.highspeedsteerAngle, 5.0f) << "no preset selected yet";
  Counted raised(MainCar_SceneManager::OnBehaviorChanged);
  MainCar_SceneManager::SetBehavior(1);
  EXPECT_TRUE(settings->overrideBehavior);
  EXPECT_EQ(settings->behaviorSelectedIndex, 1);
  EXPECT_EQ(raised.count, 1);
  EXPECT_FLOAT_EQ(low.highspeedsteerAngle, 10.0f) << "raised into the narrow preset's 10..20";
  EXPECT_FLOAT_EQ(high.highspeedsteerAngle, 20.0f) << "lowered into 10..20";
  EXPECT_TRUE(low.ABS);
  EXPECT_TRUE(high.ABS) << "the preset's flags reach every vehicle";
  EXPECT_FLOAT_EQ(high.gearShiftingDelay, 0.1f);
}

// With two presets only 0 and 1 are valid. A refused index must leave the settings, the vehicles
// and the event untouched, and an error is logged.
TEST_F(SceneManagerChoices, SetBehaviorRefusesAPresetThatDoesNotExist) {
  struct Case {
    int index;
    const char* reason;
  };
  const Case cases[] = {
      {-1, "negative"},
      {2, "one past the two presets"},
      {99, "far outside"},
  };
  MainCarControllerVV3& car =
      SpawnVehicle("Car", Vec3(0.0f), [](MainCarControllerVV3& v) { v.highspeedsteerAngle = 5.0f; });
  Frames(1);
  Counted raised(MainCar_SceneManager::OnBehaviorChanged);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    // A new capture for each row, so a message from an earlier index cannot satisfy the check.
    LogCapture log;
    MainCar_SceneManager::SetBehavior(c.index);
    EXPECT_TRUE(log.Contains("no behaviour preset " + std::to_string(c.index), LogLevel::Error));
    EXPECT_FALSE(settings->overrideBehavior) << "the selection is left as it was";
    EXPECT_EQ(settings->behaviorSelectedIndex, 0);
    EXPECT_EQ(raised.count, 0);
    EXPECT_FLOAT_EQ(car.highspeedsteerAngle, 5.0f);
  }
}

TEST_F(SceneManagerChoices, SetControllerMapsEveryIndexToItsTypeAndAnnouncesIt) {
  struct Case {
    int index;
    Controller want;
    const char* reason;
  };
  const Case cases[] = {
      {0, Controller::Keyboard, "0 is the keyboard"}, {1, Controller::Mobile, "1 the touch controls"},
      {2, Controller::XBox360One, "2 the gamepad"},   {3, Controller::LogitechSteeringWheel, "3 the steering wheel"},
      {4, Controller::Custom, "4 a custom device"},
  };
  Counted raised(MainCar_SceneManager::OnControllerChanged);
  // The counter lives through all rows, so the expected total grows by one for each call.
  int expected = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    // Start from another type, so a row that changed nothing cannot pass.
    settings->controllerSelectedIndex = (c.index + 1) % 5;
    // The starting type wraps round: for index 4 it is (4 + 1) % 5 = 0, the keyboard.
    settings->controllerType = static_cast<Controller>((c.index + 1) % 5);
    MainCar_SceneManager::SetController(c.index);
    EXPECT_EQ(settings->controllerSelectedIndex, c.index);
    EXPECT_EQ(settings->controllerType, c.want);
    EXPECT_EQ(raised.count, ++expected);
  }
}

// Unlike SetBehavior, SetController accepts an index outside its range. The index is stored and
// the event raised without an error, so afterwards index and type can disagree, for example 7 with
// Mobile.
TEST_F(SceneManagerChoices, SetControllerStoresAnIndexWithoutATypeAndKeepsTheType) {
  struct Case {
    int index;
    const char* reason;
  };
  const Case cases[] = {
      {5, "one past Custom"},
      {7, "well outside"},
      {-1, "negative"},
  };
  settings->controllerType = Controller::Mobile;
  Counted raised(MainCar_SceneManager::OnControllerChanged);
  int expected = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    // Put back to 1 for each row, a value none of the rows uses, so the stored index must come
    // from the call.
    settings->controllerSelectedIndex = 1;
    LogCapture log;
    MainCar_SceneManager::SetController(c.index);
    EXPECT_EQ(settings->controllerSelectedIndex, c.index) << "the index is stored as given";
    EXPECT_EQ(settings->controllerType, Controller::Mobile) << "no type for it, so the type stays";
    EXPECT_EQ(raised.count, ++expected) << "the event is raised all the same";
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  }
}

// ---------------------------------------------------------------- cameras

using SceneManagerCameras = SceneManagerWorld;

TEST_F(SceneManagerCameras, TheRigIsKnownWhetherItWasEnabledBeforeOrAfterTheManager) {
  struct Case {
    bool rigFirst;
    const char* reason;
  };
  const Case cases[] = {
      {false, "a rig enabled later announces itself to the manager"},
      {true, "a rig enabled earlier announced itself to nobody; the manager takes it at creation"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    // Removes the previous row's manager and rig, so that Manager() creates a new one in the order
    // this row asks for.
    world.ClearScene();
    // The rig is spawned exactly once per row, either here or after the manager. No frame runs, so
    // in both orders the manager must know it immediately.
    MainCar_Camera* rig = c.rigFirst ? &SpawnRig() : nullptr;
    MainCar_SceneManager& m = Manager();
    if (!rig) rig = &SpawnRig();
    EXPECT_EQ(m.activePlayerCamera.get(), rig);
  }
}

TEST_F(SceneManagerCameras, ChangeCameraStepsTheRigsView) {
  MainCar_SceneManager& m = Manager();
  // Calling this without a camera must do nothing and not fail.
  m.ChangeCamera();  // no rig yet: nothing to do
  MainCar_Camera& rig = SpawnRig();
  rig.useTopCameraMode = true;  // without anchors the cycle is TPS, TOP
  m.ChangeCamera();
  EXPECT_EQ(rig.cameraMode, MainCar_Camera::CameraMode::TOP);
  m.ChangeCamera();
  EXPECT_EQ(rig.cameraMode, MainCar_Camera::CameraMode::TPS);
}

// The object needs both the tag and an active Camera to count. Switching it off clears the
// manager's reference after one more frame instead of leaving the old camera in place.
TEST_F(SceneManagerCameras, TheMainCameraIsRefreshedEveryFrame) {
  MainCar_SceneManager& m = Manager();
  GameObject* go = world.CreateObject("Main Camera");
  go->tag = "MainCamera";
  auto* cam = go->AddComponent<Camera>();
  Frames(1);
  EXPECT_EQ(m.activeMainCamera.get(), cam);
  go->SetActive(false);
  Frames(1);
  EXPECT_FALSE(m.activeMainCamera) << "a camera that stopped qualifying is dropped";
}

// ---------------------------------------------------------------- shortcuts and creation

using SceneManagerShortcuts = SceneManagerWorld;

TEST_F(SceneManagerShortcuts, SlowMotionHoldsAFifthAndReleaseRestoresTheScaleOfCreation) {
  enum class Key { Press, Hold, Release };
  struct Case {
    Key key;
    // Lets a row imitate other code changing the scale. In the second row it is set to 1 and the
    // held key brings it back to 0.2.
    float scaleBefore;  // what something else set just before the frame; < 0 leaves it
    float want;
    const char* reason;
  };
  const Case steps[] = {
      {Key::Press, 0.8f, 0.2f, "pressed: slow motion"},
      {Key::Hold, 1.0f, 0.2f, "held: slow motion again every frame"},
      {Key::Release, -1.0f, 0.5f, "released: the scale captured at creation, not the 0.8 the key interrupted"},
      {Key::Hold, 0.7f, 0.7f, "released keys leave the scale alone"},
  };
  // Must come before the manager is created, because that is when the scale to restore is
  // captured.
  Time::SetTimeScale(0.5f);
  MainCar_SceneManager& m = Manager();
  ASSERT_FLOAT_EQ(m.orgTimeScale, 0.5f);
  // The rows run in order and share the key state: Hold injects nothing, so the key stays down in
  // the second row and up in the last. Slow motion sets 0.2 outright. It does not scale the
  // current value, which would give 0.16 from 0.8.
  for (const Case& c : steps) {
    SCOPED_TRACE(c.reason);
    if (c.scaleBefore >= 0.0f) Time::SetTimeScale(c.scaleBefore);
    if (c.key == Key::Press) input->InjectKeyDown(settings->slowMotionKB);
    if (c.key == Key::Release) input->InjectKeyUp(settings->slowMotionKB);
    Frames(1);
    EXPECT_FLOAT_EQ(Time::timeScale(), c.want);
  }
}

TEST_F(SceneManagerShortcuts, CreationAppliesTheFrameRateAndCursorChoices) {
  struct Case {
    bool overrideFPS;
    bool lockAndUnlockCursor;
    int wantFrameRate;
    bool wantLocked;
    const char* reason;
  };
  const Case cases[] = {
      {true, true, 30, true, "both chosen: the settings' 30 fps and a locked cursor"},
      {false, false, 60, false, "neither chosen: frame rate and cursor are left alone"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    // The choices are applied at creation, so each row clears the scene to get a new manager.
    world.ClearScene();
    world.targetFrameRate = 60;
    Application::SetCursorLocked(false);
    settings->overrideFPS = c.overrideFPS;
    // The same in both rows, so the 60 expected in the second shows that overrideFPS decides
    // whether the limit is used.
    settings->maxFPS = 30;
    settings->lockAndUnlockCursor = c.lockAndUnlockCursor;
    Manager();
    EXPECT_EQ(world.targetFrameRate, c.wantFrameRate);
    EXPECT_EQ(Application::cursorLocked(), c.wantLocked);
  }
}

TEST_F(SceneManagerShortcuts, CancelReleasesTheCursor) {
  // Set before the manager is created, since that is when the cursor gets locked.
  settings->lockAndUnlockCursor = true;
  Manager();
  ASSERT_TRUE(Application::cursorLocked());
  // A frame without input first, so the release that follows can only come from the key.
  Frames(1);
  EXPECT_TRUE(Application::cursorLocked()) << "nothing pressed";
  // Escape is bound to "Cancel" by the input map loaded in SetUp.
  input->InjectKeyDown(KeyCode::Escape);
  Frames(1);
  EXPECT_FALSE(Application::cursorLocked());
}

// ---------------------------------------------------------------- authored data

// A throw-away assets root holding the templates these tests load.
class SceneManagerAssets : public SceneManagerWorld {
 protected:
  void SetUp() override {
    SceneManagerWorld::SetUp();
    // The scene types must be registered before a template that names a component type, such as
    // the placed manager, can be loaded.
    RegisterSceneTypes();
    oldRoot = Resources::Root();
    // The process id in the name keeps test processes running at the same time from writing into
    // each other's files.
    const std::filesystem::path root =
        std::filesystem::path(CITYDRIVE_TEST_BINARY_DIR) / ("scene_manager_assets_" + std::to_string(::getpid()));
    // The files go into the Test subfolder, and writing a file stream does not create missing
    // folders.
    std::filesystem::create_directories(root / "Resources" / "Test");
    // The template's own position and rotation are not zero, so a panel found at the origin shows
    // that they were replaced on cloning.
    Write(root, "Test/Telemetry", R"({"name": "Telemetry Panel", "position": [5, 5, 5], "rotation": [0, 90, 0]})");
    Write(root, "Test/Placed Manager", R"({"components": [{"type": "MainCar_SceneManager",
        "registerFirstVehicleAsPlayer": false, "disableUIWhenNoPlayerVehicle": true, "loadCustomizationAtFirst": false}]})");
    Resources::SetRoot(root);
  }
  // Undoes SetUp in reverse order, with the assets root restored before the world is destroyed.
  void TearDown() override {
    Resources::SetRoot(oldRoot);
    SceneManagerWorld::TearDown();
  }
  static void Write(const std::filesystem::path& root, const std::string& path, const std::string& json) {
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete when a test loads it.
    std::ofstream(root / "Resources" / (path + ".json")) << json;
  }

  std::filesystem::path oldRoot;
};

TEST_F(SceneManagerAssets, TheTelemetryPanelIsClonedAtTheOriginOnlyWhenChosen) {
  struct Case {
    bool useTelemetry;
    const char* path;
    bool wantPanel;
    // When set, the text must appear at the level given below. With nullptr the row expects no
    // warnings or errors at all, and the level is not used.
    const char* wantLog;  // nullptr: nothing logged
    LogLevel level;
    const char* reason;
  };
  const Case cases[] = {
      {false, "Test/Telemetry", false, nullptr, LogLevel::Info, "not chosen: no panel"},
      {true, "Test/Telemetry", true, nullptr, LogLevel::Info, "chosen: one panel at the origin"},
      {true, "", false, "no MainCarTelemetry template", LogLevel::Warning, "chosen but no template named"},
      {true, "Test/Missing", false, "Test/Missing", LogLevel::Error, "a template that cannot be loaded is reported"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    world.ClearScene();
    settings->useTelemetry = c.useTelemetry;
    settings->MainCarTelemetry = c.path;
    // Opened just before the manager is created, because the panel is loaded during that creation.
    LogCapture log;
    Manager();
    const auto panels = RootsNamed("Telemetry Panel");
    ASSERT_EQ(panels.size(), c.wantPanel ? 1u : 0u);
    if (c.wantPanel) {
      EXPECT_NEAR(Magnitude(panels[0]->transform().position()), 0.0f, 1e-5f);
      EXPECT_NEAR(Angle(panels[0]->transform().rotation(), IdentityQuat()), 0.0f, 0.01f);
    }
    if (c.wantLog)
      EXPECT_TRUE(log.Contains(c.wantLog, c.level));
    else
      EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0u);
  }
}

TEST_F(SceneManagerAssets, AScenePlacesTheManagerWithItsAuthoredFlags) {
  // A failed load becomes a null pointer, which the next line reports before anything uses it.
  GameObject* placed = Resources::LoadTemplate(world, "Test/Placed Manager").ValueOr(nullptr);
  ASSERT_NE(placed, nullptr);
  // The loaded template and the object made from it are different things. Instance must return the
  // component on this object, not the one on the template.
  GameObject* object = world.Instantiate(*placed);
  MainCar_SceneManager* m = MainCar_SceneManager::Instance();
  ASSERT_EQ(m, object->GetComponent<MainCar_SceneManager>()) << "Instance finds the placed manager";
  EXPECT_FALSE(m->registerFirstVehicleAsPlayer);
  EXPECT_TRUE(m->disableUIWhenNoPlayerVehicle);
  EXPECT_FALSE(m->loadCustomizationAtFirst);
  // Automatic registration is off in the authored data, so the vehicle joins the fleet without
  // becoming the player's.
  MainCarControllerVV3& car = SpawnVehicle("Car");
  Frames(1);
  EXPECT_EQ(m->allVehicles.size(), 1u) << "the placed manager listens like a created one";
  EXPECT_FALSE(m->activePlayerVehicle) << "and honours its authored flag";
  EXPECT_EQ(m->allVehicles[0].get(), &car);
}

}  // namespace
