// Cost of full vehicles per physics step (1, 10 and 100 "0_Car"s), and heap allocations per step, in
// steady driving at 80 km/h on flat asphalt. Each timed iteration is one frame holding exactly one
// physics step; the figures are CPU time (wall time on a shared machine is noise).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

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

constexpr int kMaxCars = 100;
constexpr int kCarsPerRow = 10;
constexpr float kLaneSpacing = 8.0f;  // m between cars side by side
constexpr float kRowSpacing = 30.0f;  // m between rows; every car drives the same, so the gaps hold

double g_stepMicroseconds[kMaxCars + 1];
double g_allocationsPerStep = -1.0;

// A world with a long, wide flat asphalt strip and `cars` "0_Car"s brought up to cruise in a held gear.
class Drive {
 public:
  explicit Drive(int cars = 1) {
    Time::Reset();
    RegisterVehicleTypes();
    RegisterCameraTypes();  // the shipped cars carry camera anchors
    world_ = std::make_unique<World>();
    world_->Module<PhysicsWorld>();
    input_ = &world_->Module<InputModule>();
    // A triangle mesh: casts against a box kilometres long lose precision, meshes stay exact.
    GameObject* ground = world_->CreateObject("Ground");
    auto* mesh = ground->AddComponent<MeshCollider>();
    mesh->SetMesh({{-200, 0, -800}, {200, 0, -800}, {200, 0, 5500}, {-200, 0, 5500}}, {0, 2, 1, 0, 3, 2});
    // The shipped settings, presets and ground table, as the game drives.
    mesh->material = Resources::Load<PhysicMaterial>("MainCar Assets/Ground Materials/Asphalt").ValueOr(nullptr);

    GameObject* tpl = Resources::LoadTemplate(*world_, "0_Car").ValueOr(nullptr);
    const MainCarControllerVV3* vehicle = tpl ? tpl->GetComponent<MainCarControllerVV3>() : nullptr;
    // Every car reads the one shared input record, so all drive alike; the first is the player.
    for (int i = 0; i < cars; ++i) {
      const Vec3 at(kLaneSpacing * (static_cast<float>(i % kCarsPerRow) - 0.5f * (kCarsPerRow - 1)), 0.45f,
                    -kRowSpacing * static_cast<float>(i / kCarsPerRow));
      MainCarControllerVV3* car = MainCar::SpawnMainCar(vehicle, at, IdentityQuat(), i == 0, true, true);
      if (!car) return;
      cars_.push_back(car);
    }
    car_ = cars_.front();
    // The bench writes the shared input record a player's device would fill.
    MainCar_Settings::Instance()->controllerType = MainCar_Settings::ControllerType::Custom;
    for (int i = 0; i < 1500 && car_->speed < kCruise; ++i) Step();
    // Fourth gear (about 3 300 rpm at cruise), then hold it: steady driving has no gear changes.
    for (MainCarControllerVV3* car : cars_) {
      car->GearShiftTo(3);
      car->gearShiftUpRPM = 1e9f;
    }
    for (int i = 0; i < 500; ++i) Step();
  }
  ~Drive() {
    MainCar::DeRegisterPlayerVehicle();
    world_.reset();
    Time::Reset();
  }

  bool ready() const { return car_ && std::fabs(car_->speed - kCruise) < 5.0f; }
  MainCarControllerVV3& car() const { return *car_; }

  // One frame: a proportional throttle holds cruise (a fixed part throttle keeps accelerating in
  // fourth), then exactly one physics step runs.
  void Step() {
    const float error = kCruise - car_->speed;
    MainCar_InputManager::GetInputs().SetInput(Clamp01(0.3f + 0.1f * error), Clamp01(-0.05f * error), 0.0f);
    world_->Frame(kStep);
  }

 private:
  std::unique_ptr<World> world_;
  InputModule* input_ = nullptr;
  std::vector<MainCarControllerVV3*> cars_;
  MainCarControllerVV3* car_ = nullptr;
};

void BM_VehicleStep(benchmark::State& state) {
  Drive drive(static_cast<int>(state.range(0)));
  if (!drive.ready()) {
    state.SkipWithError("the 0_Car did not reach cruise");
    return;
  }
  const float before = drive.car().speed;
  for (auto _ : state) drive.Step();
  state.counters["speed_kmh"] = drive.car().speed;
  state.counters["speed_change_kmh"] = drive.car().speed - before;
}
BENCHMARK(BM_VehicleStep)->Arg(1)->Arg(10)->Arg(kMaxCars)->Iterations(kSteadySteps)->Unit(benchmark::kMicrosecond);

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

// Keeps the per-step CPU time of each step benchmark for the summary lines.
class Summary : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const std::string name = run.benchmark_name();
      if (name.rfind("BM_VehicleStep/", 0) != 0 || run.error_occurred) continue;
      const int cars = std::atoi(name.c_str() + std::strlen("BM_VehicleStep/"));
      if (cars >= 1 && cars <= kMaxCars) g_stepMicroseconds[cars] = run.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  Log::SetMinimumLevel(LogLevel::Warning);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::fill(std::begin(g_stepMicroseconds), std::end(g_stepMicroseconds), -1.0);
  Summary reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  for (int cars : {1, 10, kMaxCars})
    if (g_stepMicroseconds[cars] >= 0.0)
      std::printf("vehicle_step_cpu_us_%d_cars: %.2f\n", cars, g_stepMicroseconds[cars]);
  if (g_allocationsPerStep >= 0.0) std::printf("vehicle_allocations_per_step: %.3f\n", g_allocationsPerStep);
  return 0;
}
