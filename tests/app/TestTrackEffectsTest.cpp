// The damage, spark, crash-sound and skid-mark effects in the shipped TestTrack scene, driven through
// the same input record a player fills. With CITYDRIVE_SHOTS_DIR set, the moments worth looking at
// are written there as PNGs (crash.png, marks_asphalt.png, marks_grass.png).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/GameTypes.h"
#include "camera/MainCar_Camera.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoader.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/InputModule.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderModule.h"
#include "platform/scene/Scene.h"
#include "vehicle/MainCar.h"
#include "vehicle/MainCarControllerVV3.h"
#include "vehicle/MainCar_InputManager.h"
#include "vehicle/MainCar_Settings.h"
#include "vehicle/MainCar_Skidmarks.h"
#include "vehicle/Main_SkidmarksManager.h"
#include "vehicle/Main_WheelCollider.h"

using namespace platform;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Runs the shipped track with the controller set to Custom, so the car obeys the inputs that Drive
// and Cruise write before each frame. SetUp depends on its order: types and modules first, then
// the optional renderer, the scene, its settings, and last the car, which is looked up once a few
// frames have run.
class TestTrackEffects : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    RegisterGameTypes();
    world.Module<InputModule>();
    world.Module<PhysicsWorld>();
    world.Module<AudioModule>();
    // Drawing every frame is slow on a software renderer: only for pictures.
    if (std::getenv("CITYDRIVE_SHOTS_DIR")) {
      // Without the variable render stays null, and Shot returns early on that, so the checks
      // themselves run without a renderer.
      RenderOptions options;
      options.window.width = 960;
      options.window.height = 540;
      options.window.hidden = true;
      options.vsync = false;
      options.overlayVisible = false;
      render = &RenderModule::Open(world, options);
      ASSERT_TRUE(render->ok()) << "shots need an OpenGL context (SDL_VIDEODRIVER=offscreen): " << render->error();
    }
    ASSERT_TRUE(SceneLoader::LoadScene(world, "TestTrack"));
    world.Frame(kFrame);  // the loaded scene is swapped in at the end of a frame
    settings = MainCar_Settings::Instance();
    ASSERT_NE(settings, nullptr);
    // The settings object is shared beyond this fixture, so the old controller type is kept for
    // TearDown to put back.
    oldController = settings->controllerType;
    settings->controllerType = MainCar_Settings::ControllerType::Custom;  // the test works the pedals
    // Five idle frames give the car time to register as the player vehicle before the lookup
    // below.
    Drive(5, 0, 0, 0, 0);
    car = MainCar::activePlayerVehicle().get();
    ASSERT_NE(car, nullptr) << "TestTrack registers 0_Car as the player vehicle";
  }
  void TearDown() override {
    // TearDown runs even when an ASSERT in SetUp has failed, and settings may still be null then.
    if (settings) settings->controllerType = oldController;
  }

  void Drive(int frames, float throttle, float brake, float steer, float handbrake) {
    for (int i = 0; i < frames; ++i) {
      // The record is written again before every frame, so the pedals stay held for the whole
      // stretch.
      MainCar_InputManager::GetInputs().SetInput(throttle, brake, steer, handbrake, 0.0f, 0.0f);
      world.Frame(kFrame);
    }
  }
  // Throttle held so the car settles at `kmh` (a plain proportional cruise control).
  void Cruise(float kmh, int frames, float steer = 0.0f) {
    for (int i = 0; i < frames; ++i) {
      // The 2 km/h on top leaves some throttle at the target itself. For 50 km/h the pedal is full
      // up to about 48.7, at 0.6 when the car does 50, and released from 52.
      const float throttle = Clamp01((kmh + 2.0f - car->speed) * 0.3f);
      MainCar_InputManager::GetInputs().SetInput(throttle, 0.0f, steer, 0.0f, 0.0f, 0.0f);
      world.Frame(kFrame);
    }
  }
  void Place(const Vec3& position, float yaw) {
    MainCar::Transport(position, Euler(0.0f, yaw, 0.0f));
    // Half a second without pedals lets the car drop onto its wheels and settle before a test
    // drives off.
    Drive(30, 0, 0, 0, 0);
  }
  // A still camera of our own, drawn over the rig's view when shots are asked for.
  void Shot(const char* name, const Vec3& from, const Vec3& at) {
    const char* dir = std::getenv("CITYDRIVE_SHOTS_DIR");
    if (!dir || !render) return;
    // The camera is made at the first shot and reused; its depth of 50 puts it over the rig's
    // view.
    if (!viewer) {
      GameObject* go = world.CreateObject("Check Camera");
      viewer = go->AddComponent<Camera>();
      viewer->depth = 50.0f;
      viewer->fieldOfView = 50.0f;
    }
    viewer->transform().SetPositionAndRotation(from, LookRotation(at - from));
    // A frame has to be drawn from the new viewpoint before the screenshot. It also moves the
    // simulation on, so a shot belongs after the checks that depend on timing.
    world.Frame(kFrame);
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(render->Screenshot((std::filesystem::path(dir) / name).string()));
  }

  World world;
  RenderModule* render = nullptr;
  MainCar_Settings* settings = nullptr;
  MainCar_Settings::ControllerType oldController{};
  MainCarControllerVV3* car = nullptr;
  Camera* viewer = nullptr;
};

// Returns the longest distance a body vertex has moved from its original place. Offsets are turned
// into world space, so a scaled mesh is measured at its real size. Meshes and original data are
// paired by index.
float LargestDent(const MainCarControllerVV3& car) {
  float largest = 0.0f;
  for (size_t m = 0; m < car.deformableMeshFilters.size(); ++m) {
    MeshFilter* filter = car.deformableMeshFilters[m].get();
    const auto& original = car.originalMeshData[m].meshVerts;
    const Mesh* mesh = filter ? filter->mesh() : nullptr;
    // Vertices can be compared one to one only while both lists have the same length; a missing
    // mesh is passed over too.
    if (!mesh || mesh->vertices().size() != original.size()) continue;
    for (size_t i = 0; i < original.size(); ++i)
      largest = std::max(largest, Magnitude(filter->transform().TransformVector(mesh->vertices()[i] - original[i])));
  }
  return largest;
}

TEST_F(TestTrackEffects, FiftyKmhIntoTheCrashWallDentsTheFrontSparksShakesAndSounds) {
  // The crash wall spans x 19..31 at z = 45; run up to it straight along +z.
  Place(Vec3(25.0f, 0.5f, -25.0f), 0.0f);
  auto* rig = world.FindObjectOfType<MainCar_Camera>();
  ASSERT_NE(rig, nullptr);
  float impactKmh = 0.0f;
  bool shook = false;
  // Steps one frame at a time and stops at the first dent, when repaired turns false. The limit of
  // 900 frames, 15 s, ends the run if the car never hits the wall.
  for (int i = 0; i < 900 && car->repaired; ++i) {
    // Read before the frame is run, so after the loop it holds the speed just ahead of the impact,
    // not what the wall left of it.
    impactKmh = car->speed;
    Cruise(50.0f, 1);
  }
  ASSERT_FALSE(car->repaired) << "the car never dented";
  EXPECT_NEAR(impactKmh, 50.0f, 4.0f) << "the impact was meant at 50 km/h";
  ASSERT_FALSE(car->contactSparkeList.empty()) << "the settings name a spark template";
  EXPECT_TRUE(car->contactSparkeList[0]->isPlaying()) << "sparks fly at the contact";
  EXPECT_TRUE(car->crashSound) << "a crash sound plays";
  // The shake may show in either of the next two frames, so one displaced frame is enough.
  for (int i = 0; i < 2; ++i) {
    Drive(1, 0, 1, 0, 0);
    shook = shook || Magnitude(rig->collisionPos) > 1e-4f;
  }
  EXPECT_TRUE(shook) << "the chase camera shakes on the player's collision";

  // Dents sit at the front: every moved vertex is in the front half of the body.
  const float dent = LargestDent(*car);
  EXPECT_GT(dent, 0.05f) << "a 50 km/h crash leaves a visible dent";
  // The small margin absorbs rounding from the transform into world space.
  EXPECT_LE(dent, car->maximumDamage + 1e-4f);
  for (size_t m = 0; m < car->deformableMeshFilters.size(); ++m) {
    MeshFilter* filter = car->deformableMeshFilters[m].get();
    const auto& original = car->originalMeshData[m].meshVerts;
    for (size_t i = 0; i < original.size(); ++i) {
      const Vec3 moved = filter->transform().TransformVector(filter->mesh()->vertices()[i] - original[i]);
      // Shifts up to 1 cm are ignored. The rest are judged by where the vertex sat before the
      // crash, in the car's own space, where positive z is ahead of its origin.
      if (Magnitude(moved) > 0.01f) {
        EXPECT_GT(car->transform().InverseTransformPoint(filter->transform().TransformPoint(original[i])).z, 0.0f)
            << filter->gameObject().name << " vertex " << i << " moved but is not at the front";
      }
    }
  }
  // Taken before the next six frames, so the picture stays aimed at the point of contact even if
  // the car rolls back.
  const Vec3 front = car->transform().position() + car->transform().forward() * 1.9f;
  Drive(6, 0, 1, 0, 0);  // sparks in flight
  Shot("crash.png", front + Vec3(5.0f, 0.9f, -1.2f), front + Vec3(0.0f, -0.1f, -0.6f));
}

// Makes the same handbrake turn on two surfaces and checks that each adds marks to its own list.
// The counts are compared with values taken earlier, because marks may already exist.
TEST_F(TestTrackEffects, HandbrakeTurnsMarkAsphaltAndGrassEachInItsOwnLook) {
  auto* manager = world.FindObjectOfType<Main_SkidmarksManager>();
  ASSERT_NE(manager, nullptr) << "the first wheel brings the skid-mark manager";
  ASSERT_GE(manager->skidmarks.size(), 2u);
  // Slot 0 holds the asphalt marks and slot 1 the grass marks; the rest of the test relies on that
  // order.
  MainCar_Skidmarks* asphalt = manager->skidmarks[0].get();
  MainCar_Skidmarks* grass = manager->skidmarks[1].get();
  ASSERT_TRUE(asphalt && grass);
  const int asphaltBefore = asphalt->numMarks;

  // Looks down on the stretch between where the turn began and where the car stopped.
  auto overTheTurn = [&](const char* name, const Vec3& start) {
    const Vec3 end = car->transform().position();
    const Vec3 mid = (start + end) * 0.5f;
    Shot(name, mid + Vec3(-6.0f, 16.0f, -10.0f), mid);
  };
  Place(Vec3(20.0f, 0.5f, -150.0f), 0.0f);
  Cruise(50.0f, 240);
  const Vec3 asphaltTurn = car->transform().position();
  // Full steering and handbrake for 1.25 s, with light throttle to keep the wheels driven, then a
  // second of braking to bring the car down.
  Drive(75, 0.3f, 0.0f, 1.0f, 1.0f);
  Drive(60, 0.0f, 1.0f, 0.0f, 0.0f);
  EXPECT_GT(asphalt->numMarks, asphaltBefore + 10) << "a handbrake turn marks the asphalt";
  overTheTurn("marks_asphalt.png", asphaltTurn);

  // Grass patch: x -75..-35, z -25..45.
  Place(Vec3(-55.0f, 0.5f, -22.0f), 0.0f);
  // Counted after the car has been placed and has settled, so marks from the landing are not
  // credited to the turn.
  const int grassBefore = grass->numMarks;
  // At 40 km/h, 200 frames cover at most about 37 m, so from z -22 the turn starts near z 15 at
  // the furthest, well inside the patch.
  Cruise(40.0f, 200);
  const Vec3 grassTurn = car->transform().position();
  Drive(75, 0.3f, 0.0f, 1.0f, 1.0f);
  Drive(60, 0.0f, 1.0f, 0.0f, 0.0f);
  EXPECT_GT(grass->numMarks, grassBefore + 10) << "a handbrake turn marks the grass";
  overTheTurn("marks_grass.png", grassTurn);

  const auto* asphaltLook = asphalt->GetComponent<MeshRenderer>()->sharedMaterial().get();
  const auto* grassLook = grass->GetComponent<MeshRenderer>()->sharedMaterial().get();
  ASSERT_TRUE(asphaltLook && grassLook);
  // Colours are compared, not pointers, so two separate materials with the same look would still
  // fail.
  EXPECT_NE(asphaltLook->emissionColor, grassLook->emissionColor) << "each ground has its own mark colour";
}

}  // namespace
