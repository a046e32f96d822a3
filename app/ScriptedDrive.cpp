/*
 * Drives one car through a script's timed phases in a world of its own and returns a sample for
 * each physics step of the scripted part. RunScriptedDrive resolves the script and the car path,
 * and RunDrive builds the ground, the driver and the car, then steps the world until the driver
 * reports the end. Within a frame, ScriptDriver::Update writes the pedals and steering to the
 * shared input record, and FixedUpdate reads back what the car did with them. The driver has to
 * exist before the car, and the physics step has to be set before the frame length is taken from
 * it.
 */
#include "app/ScriptedDrive.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/AudioCapture.h"
#include "app/CommandLine.h"
#include "app/DriveScript.h"
#include "app/DriveSummary.h"
#include "app/GameTypes.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioRecorder.h"
#include "platform/core/Log.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Scene.h"
#include "vehicle/MainCarControllerVV3.h"
#include "vehicle/MainCar_InputManager.h"
#include "vehicle/MainCar_Settings.h"

using namespace platform;

namespace {

constexpr const char* kAsphalt = "MainCar Assets/Ground Materials/Asphalt";
constexpr float kSettleSeconds = 1.0f;  // the car lands on its springs before the script starts

/// Works the pedals and steering from the script, writing the shared input record each frame before
/// the vehicle reads it (it is created before the vehicle, so it updates first).
class ScriptDriver final : public Component {
 public:
  // script and summary are borrowed from RunDrive, which sets them before the first frame and
  // keeps them alive through the loop.
  const DriveScript* script = nullptr;
  Ref<MainCarControllerVV3> car;
  DriveSummary* summary = nullptr;
  int phase = -1;  // -1 while settling
  float phaseStart = 0.0f;
  float scriptStart = kSettleSeconds;
  // Length of the path driven since the first phase began, not the distance from the start point.
  float distance = 0.0f;
  bool finished = false;

  // Moves through settling, the phases in order, then finished. At most one phase is left per
  // frame, even if the next one's end condition already holds.
  void Update() override {
    MainCar_Inputs& record = MainCar_InputManager::GetInputs();
    const float now = Time::time();
    if (phase < 0) {
      record.SetInput(0, 0, 0, 0, 0, 0);
      // The frame that enters phase 0 still sends zero inputs; the phase's own inputs start on the
      // next frame.
      if (now >= scriptStart) Enter(0, now);
      return;
    }
    if (finished || !car) return;
    const DrivePhase& p = script->phases[static_cast<size_t>(phase)];
    const float speed = car->speed;
    const bool timeUp = now - phaseStart >= p.maxSeconds;
    // The signed speed is compared here, so reversing fast does not count; the slow test below
    // takes the magnitude and works in both directions.
    const bool fastEnough = p.untilSpeedAtLeastKmh && speed >= *p.untilSpeedAtLeastKmh;
    // A phase entered at or below its lower speed limit would end on its next check; the 0.2 s
    // wait gives its inputs time to act.
    const bool slowEnough =
        p.untilSpeedAtMostKmh && std::fabs(speed) <= *p.untilSpeedAtMostKmh && now - phaseStart > 0.2f;
    if (timeUp || fastEnough || slowEnough) {
      if (static_cast<size_t>(phase) + 1 >= script->phases.size()) {
        finished = true;
        // Full brake stays in the record after the last phase. phase keeps its last valid index,
        // and finished stops the sampling.
        record.SetInput(0, 1, 0, 0, 0, 0);
        return;
      }
      Enter(phase + 1, now);
    }
    // Looked up again because Enter may have moved on, while p still refers to the phase just
    // left.
    const DrivePhase& cur = script->phases[static_cast<size_t>(phase)];
    float throttle = cur.throttle, brake = cur.brake;
    if (cur.holdSpeedKmh) {
      // Proportional speed holder: 10 km/h short of the target is full throttle.
      const float err = *cur.holdSpeedKmh - speed;
      // A held speed replaces both of the phase's pedals. For a target of 50, a speed of 45 gives
      // throttle 0.5 and no brake, and 53 gives brake 0.3 and no throttle.
      throttle = Clamp(err * 0.1f, 0.0f, 1.0f);
      brake = Clamp(-err * 0.1f, 0.0f, 1.0f);
    }
    record.SetInput(throttle, brake, cur.steer, 0.0f, cur.handbrake, 0.0f);
  }

  void FixedUpdate() override {
    if (phase < 0 || finished || !car || !car->rigid) return;
    RigidBody& body = *car->rigid;
    // In the car's own axes z is forward, so the speed recorded below is negative in reverse and
    // leaves out sideways sliding.
    const Vec3 local = car->transform().InverseTransformDirection(body.velocity());
    const float dt = Time::fixedDeltaTime();
    // The full velocity counts here, so sliding and reversing both add to the distance.
    distance += Magnitude(body.velocity()) * dt;
    DriveSample s;
    // Sample times count from the end of settling: with the clock at 3.5 s the sample says 2.5.
    s.time = Time::time() - scriptStart;
    s.speedKmh = local.z * 3.6f;
    s.gear = car->currentGear;
    s.direction = car->direction;
    s.rpm = car->engineRPM;
    s.clutch = car->clutchInput;
    s.throttle = car->throttleInput;
    s.brake = car->brakeInput;
    s.steer = car->steerInput;
    s.distance = distance;
    // Centripetal acceleration: forward speed times yaw rate.
    s.lateralAccel = local.z * body.angularVelocity().y;
    s.phase = phase;
    summary->Add(s);
  }

 private:
  void Enter(int index, float now) {
    phase = index;
    phaseStart = now;
  }
};

// Index of the first phase with this label, or -1 when the script has none; WriteSummary is handed
// that -1 as it is.
int PhaseLabelled(const DriveScript& s, const char* label) {
  for (size_t i = 0; i < s.phases.size(); ++i)
    if (s.phases[i].label == label) return static_cast<int>(i);
  return -1;
}

}  // namespace

Result<DriveSummary> RunDrive(const DriveScript& script, const std::string& carPath, const std::string& audioOut) {
  RegisterGameTypes();
  World world;
  world.Module<PhysicsWorld>();
  AudioRecorder* recorder = StartAudioCapture(world, audioOut);
  MainCar_Settings* settings = MainCar_Settings::Instance();
  if (!settings) return Error{"", "", "", "the vehicle settings asset could not be loaded"};
  // The script is the outside writer of the shared input record.
  const auto oldController = settings->controllerType;
  settings->controllerType = MainCar_Settings::ControllerType::Custom;
  settings->useAutomaticGear = true;
  Time::SetFixedDeltaTime(settings->overrideFixedTimeStep ? settings->fixedTimeStep : 0.02f);

  // A triangle mesh, not a box: casts against very large boxes lose precision, meshes stay exact.
  GameObject* ground = world.CreateObject("Asphalt Test Ground");
  auto* mesh = ground->AddComponent<MeshCollider>();
  constexpr float kHalf = 5000.0f;
  // Two triangles form a square of 10,000 units a side at y 0. Their index order makes (b - a) x
  // (c - a) point up; reversed, the faces would point down.
  mesh->SetMesh({{-kHalf, 0, -kHalf}, {kHalf, 0, -kHalf}, {kHalf, 0, kHalf}, {-kHalf, 0, kHalf}}, {0, 2, 1, 0, 3, 2});
  Result<std::shared_ptr<PhysicMaterial>> asphalt = Resources::Load<PhysicMaterial>(kAsphalt);
  if (!asphalt) return asphalt.error();
  mesh->material = *asphalt;

  DriveSummary summary;
  auto* driver = world.CreateObject("Script Driver")->AddComponent<ScriptDriver>();
  driver->script = &script;
  driver->summary = &summary;

  Result<GameObject*> tmpl = Resources::LoadTemplate(world, carPath);
  if (!tmpl) return tmpl.error();
  // The car starts above the ground and drops onto it during the settling time.
  GameObject* car = world.Instantiate(**tmpl, Vec3(0, 0.6f, 0), IdentityQuat());
  auto* vehicle = car->GetComponent<MainCarControllerVV3>();
  if (!vehicle) {
    Error error{"", "", "", "template '" + carPath + "' has no MainCarControllerVV3"};
    Log::Error(error.Text());
    return error;
  }
  vehicle->StartEngine(true);
  driver->car = vehicle;
  if (recorder) AttachChaseListener(*car);

  // One physics step per frame so every step is sampled.
  const float dt = Time::fixedDeltaTime();
  // The driver normally ends the loop. The limit also stops it if the car disappears, since Update
  // then returns early and never sets finished. A 20 s script gets 22 s in all.
  const float limit = kSettleSeconds + script.totalMaxSeconds() + 1.0f;
  while (!driver->finished && Time::time() < limit) world.Frame(dt);
  settings->controllerType = oldController;
  if (!FinishAudioCapture(recorder, audioOut))
    return Error{audioOut, "", "", "the recorded sound could not be written"};
  return summary;
}

std::string CarResourcePath(std::string_view car) {
  std::filesystem::path path(car);
  // "0_Car.json" becomes "0_Car", the form LoadTemplate is given.
  if (path.extension() == ".json") path.replace_extension();
  std::error_code ec;
  // Both paths are made absolute with links and ".." resolved, so they can be compared even if the
  // one given was relative to the working folder.
  const std::filesystem::path resources = std::filesystem::weakly_canonical(Resources::Root() / "Resources", ec);
  const std::filesystem::path full = std::filesystem::weakly_canonical(path, ec);
  // The extension is put back only for this test. A plain resource path usually matches no file
  // from the working folder and is returned as written.
  if (!ec && std::filesystem::exists(full.string() + ".json")) {
    const std::filesystem::path inside = full.lexically_relative(resources);
    // "assets/Resources/Traffic/TrafficVan.json" turns into "Traffic/TrafficVan". A file outside
    // the resources folder gives a path that starts with ".." and keeps the name it came with.
    if (!inside.empty() && *inside.begin() != "..") path = inside;
  }
  return path.generic_string();
}

// Returns 2 when the script cannot be resolved, 1 when the drive fails or the CSV cannot be
// opened, and 0 otherwise.
int RunScriptedDrive(const CommandLine& cl) {
  auto script = DriveScript::Resolve(cl.drive);
  if (!script) {
    std::fprintf(stderr, "citydrive: %s\n", script.error().Text().c_str());
    return 2;
  }
  const std::string carPath = cl.car.empty() ? kDefaultDriveCar : CarResourcePath(cl.car);
  auto result = RunDrive(*script, carPath, cl.audioOut);
  if (!result) return 1;  // logged where it went wrong
  const DriveSummary& summary = *result;
  if (!cl.csv.empty()) {
    std::FILE* out = std::fopen(cl.csv.c_str(), "w");
    if (!out) {
      std::fprintf(stderr, "citydrive: cannot write %s\n", cl.csv.c_str());
      return 1;
    }
    summary.WriteCsv(out);
    std::fclose(out);
  }
  std::printf("drive: %s\ncar: %s\nsamples: %zu\n", script->name.c_str(), carPath.c_str(), summary.samples().size());
  summary.WriteSummary(stdout, PhaseLabelled(*script, "brake"), PhaseLabelled(*script, "circle"));
  return 0;
}
