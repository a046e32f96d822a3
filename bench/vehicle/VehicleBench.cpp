// Cost of one full vehicle per physics step, and heap allocations per step, in steady driving at about
// 80 km/h on flat asphalt. Each timed iteration is one frame holding exactly one physics step.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "camera/RegisterCameraTypes.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/InputModule.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Scene.h"
#include "tests/support/AllocationCounter.h"
#include "vehicle/MainCar.h"
#include "vehicle/MainCarControllerVV3.h"
#include "vehicle/MainCar_GroundMaterials.h"
#include "vehicle/MainCar_InputManager.h"
#include "vehicle/MainCar_Settings.h"
#include "vehicle/RegisterVehicleTypes.h"

namespace {

using namespace platform;

constexpr float kStep = 0.02f;      // s, one physics step per frame
constexpr float kCruise = 80.0f;    // km/h
constexpr int kSteadySteps = 4000;  // steps measured per run (about 1.8 km at cruise)

double g_stepMicroseconds = -1.0;
double g_allocationsPerStep = -1.0;

// A world with a long flat asphalt strip and one "0_Car" brought up to cruise in a held gear.
class Drive {
 public:
  Drive() {
    Time::Reset();
    RegisterVehicleTypes();
    RegisterCameraTypes();  // the shipped cars carry camera anchors
    world_ = std::make_unique<World>();
    world_->Module<PhysicsWorld>();
    input_ = &world_->Module<InputModule>();
    // A triangle mesh: casts against a box kilometres long lose precision, meshes stay exact.
    GameObject* ground = world_->CreateObject("Ground");
    auto* mesh = ground->AddComponent<MeshCollider>();
    mesh->SetMesh({{-200, 0, -500}, {200, 0, -500}, {200, 0, 5500}, {-200, 0, 5500}}, {0, 2, 1, 0, 3, 2});
    // The shipped settings, presets and ground table, as the game drives.
    mesh->material = Resources::Load<PhysicMaterial>("MainCar Assets/Ground Materials/Asphalt").ValueOr(nullptr);

    GameObject* tpl = Resources::LoadTemplate(*world_, "0_Car").ValueOr(nullptr);
    const MainCarControllerVV3* vehicle = tpl ? tpl->GetComponent<MainCarControllerVV3>() : nullptr;
    car_ = MainCar::SpawnMainCar(vehicle, Vec3(0, 0.45f, 0), IdentityQuat(), true, true, true);
    if (!car_) return;
    // The bench writes the shared input record a player's device would fill.
    MainCar_Settings::Instance()->controllerType = MainCar_Settings::ControllerType::Custom;
    for (int i = 0; i < 1500 && car_->speed < kCruise; ++i) Step();
    // Fourth gear (about 3 300 rpm at cruise), then hold it: a gear change starts a timed routine,
    // which allocates, and is no part of steady driving.
    car_->GearShiftTo(3);
    car_->gearShiftUpRPM = 1e9f;
    for (int i = 0; i < 250; ++i) Step();
  }
  ~Drive() {
    MainCar::DeRegisterPlayerVehicle();
    world_.reset();
    Time::Reset();
  }

  bool ready() const { return car_ && car_->speed > kCruise - 10.0f; }
  MainCarControllerVV3& car() const { return *car_; }

  // One frame: the throttle holds cruise, then exactly one physics step runs.
  void Step() {
    MainCar_InputManager::GetInputs().SetInput(car_->speed < kCruise ? 1.0f : 0.2f, 0.0f, 0.0f);
    world_->Frame(kStep);
  }

 private:
  std::unique_ptr<World> world_;
  InputModule* input_ = nullptr;
  MainCarControllerVV3* car_ = nullptr;
};

void BM_VehicleStep(benchmark::State& state) {
  Drive drive;
  if (!drive.ready()) {
    state.SkipWithError("the 0_Car did not reach cruise");
    return;
  }
  for (auto _ : state) drive.Step();
  state.counters["speed_kmh"] = drive.car().speed;
}
BENCHMARK(BM_VehicleStep)->Iterations(kSteadySteps)->Unit(benchmark::kMicrosecond);

void BM_AllocationsPerStep(benchmark::State& state) {
  Drive drive;
  if (!drive.ready()) {
    state.SkipWithError("the 0_Car did not reach cruise");
    return;
  }
  long steps = 0, allocations = 0;
  for (auto _ : state) {
    allocation_counter::Begin();
    drive.Step();
    allocations += allocation_counter::End();
    ++steps;
  }
  g_allocationsPerStep = static_cast<double>(allocations) / static_cast<double>(steps);
  state.counters["allocations_per_step"] = g_allocationsPerStep;
}
BENCHMARK(BM_AllocationsPerStep)->Iterations(1000)->Unit(benchmark::kMicrosecond);

// Keeps the per-step time of the step benchmark for the summary line.
class Summary : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.benchmark_name().rfind("BM_VehicleStep", 0) == 0 && !run.error_occurred)
        g_stepMicroseconds = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  Log::SetMinimumLevel(LogLevel::Warning);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Summary reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (g_stepMicroseconds >= 0.0) std::printf("vehicle_step_us: %.2f\n", g_stepMicroseconds);
  if (g_allocationsPerStep >= 0.0) std::printf("vehicle_allocations_per_step: %.3f\n", g_allocationsPerStep);
  return 0;
}
