// Cost of a whole physics step of GameScene with the player's car and N traffic cars driving
// (N = 25, 50, 100), and heap allocations per step in steady traffic. Each timed iteration is one frame
// holding exactly one 0.02 s physics step; nothing is rendered.

#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

#include "app/GameTypes.h"
#include "platform/assets/SceneLoader.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Scene.h"
#include "tests/support/AllocationCounter.h"
#include "traffic/TrafficCar.h"
#include "traffic/TrafficSystem.h"

namespace {

using namespace platform;

constexpr float kStep = 0.02f;
constexpr float kWarmUp = 30.0f;  // s: the first fill settles and the first top-ups have run

std::map<int, double> g_stepMs;
double g_allocationsPerStep = -1.0, g_allocationsPerDriveStep = -1.0;

class City {
 public:
  explicit City(int cars) {
    Time::Reset();
    Random::InitState(7);
    RegisterGameTypes();
    world_ = std::make_unique<World>();
    world_->Module<PhysicsWorld>();
    if (!SceneLoader::LoadScene(*world_, "GameScene")) return;
    world_->Frame(kStep);  // the scene swaps in at the end of this frame
    system_ = world_->FindObjectOfType<Bramlet::TrafficSystem>();
    if (!system_) return;
    system_->maxVehiclesWithPlayer = cars;
    target_ = cars;
    world_->Frame(kStep);  // the traffic system starts; the player car is in place
    // Parked where it spawned: left alone the player car creeps off at idle and out of the city.
    if (system_->player)
      if (auto* body = system_->player->gameObject().GetComponentInParent<RigidBody>()) body->SetKinematic(true);
    for (int i = 0; i < static_cast<int>(kWarmUp / kStep); ++i) world_->Frame(kStep);
  }
  ~City() {
    world_.reset();
    Time::Reset();
  }
  bool ready() const { return system_ && system_->player && count() >= target_ * 9 / 10; }
  int count() const { return system_ && system_->carContainer() ? system_->carContainer()->childCount() : 0; }
  void Step() { world_->Frame(kStep); }
  World& world() { return *world_; }

 private:
  std::unique_ptr<World> world_;
  Bramlet::TrafficSystem* system_ = nullptr;
  int target_ = 0;
};

void BM_TrafficStep(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  City city(n);
  if (!city.ready()) {
    state.SkipWithError("GameScene did not come up with its player and traffic");
    return;
  }
  for (auto _ : state) city.Step();
  state.counters["traffic_cars"] = city.count();
}
BENCHMARK(BM_TrafficStep)->Arg(25)->Arg(50)->Arg(100)->Iterations(3000)->Unit(benchmark::kMillisecond);

// Steady traffic with 100 cars: every step counted, and separately the steps in which no car was
// spawned or removed (a spawn clones a template, which allocates by nature).
void BM_AllocationsPerStep(benchmark::State& state) {
  City city(100);
  if (!city.ready()) {
    state.SkipWithError("GameScene did not come up with its player and traffic");
    return;
  }
  long steps = 0, allocations = 0, driveSteps = 0, driveAllocations = 0;
  if (std::getenv("TRAFFIC_ALLOC_TRAP")) std::raise(SIGTRAP);
  for (auto _ : state) {
    const int before = city.count();
    const size_t objects = city.world().objectCount();
    allocation_counter::Begin();
    city.Step();
    const long a = allocation_counter::End();
    allocations += a;
    ++steps;
    if (city.count() == before && city.world().objectCount() == objects) {
      driveAllocations += a;
      ++driveSteps;
    }
  }
  g_allocationsPerStep = static_cast<double>(allocations) / static_cast<double>(steps);
  g_allocationsPerDriveStep = driveSteps ? static_cast<double>(driveAllocations) / static_cast<double>(driveSteps) : -1;
  state.counters["allocations_per_step"] = g_allocationsPerStep;
  state.counters["allocations_per_drive_step"] = g_allocationsPerDriveStep;
  state.counters["drive_steps"] = static_cast<double>(driveSteps);
}
BENCHMARK(BM_AllocationsPerStep)->Iterations(2000)->Unit(benchmark::kMillisecond);

class Summary : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.benchmark_name().rfind("BM_TrafficStep/", 0) == 0 && !run.error_occurred)
        g_stepMs[std::stoi(run.benchmark_name().substr(15))] = run.GetAdjustedCPUTime();
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  Log::SetMinimumLevel(LogLevel::Error);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Summary reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  for (const auto& [n, ms] : g_stepMs) std::printf("traffic_step_ms_%d: %.3f\n", n, ms);
  if (g_stepMs.count(100)) std::printf("traffic_budget_share_100: %.3f\n", g_stepMs[100] / (kStep * 1000.0));
  if (g_allocationsPerStep >= 0.0) std::printf("traffic_allocations_per_step: %.3f\n", g_allocationsPerStep);
  if (g_allocationsPerDriveStep >= 0.0)
    std::printf("traffic_allocations_per_drive_step: %.3f\n", g_allocationsPerDriveStep);
  return 0;
}
