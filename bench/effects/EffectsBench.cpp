// Per-frame cost of the vehicle's engine sound layers (per car) and of the skid marks with the whole
// ring in use, with heap allocations per frame.
//   BM_EngineLayers/N      N "0_Car"s with three engine layers, off twins and idle: every iteration mixes
//                          each car once (layers, idle, wind, brake), as one physics step and one frame do.
//   BM_EngineLayersPushed  the same for one car plus the audio module pushing its sources to OpenAL at
//                          the end of the frame (on a loopback device, so no sound card is needed).
//   BM_SkidmarksFrame      one mark renderer with all 1024 sections used: four wheels add a section each,
//                          then the mesh is rebuilt, as in a frame of a four-wheel slide.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "camera/RegisterCameraTypes.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Scene.h"
#include "tests/support/AllocationCounter.h"
#include "vehicle/MainCarControllerVV3.h"
#include "vehicle/MainCar_Skidmarks.h"
#include "vehicle/MainCar_VehicleAudio.h"
#include "vehicle/RegisterVehicleTypes.h"

namespace {

using namespace platform;

double g_layersUs = -1.0, g_pushedUs = -1.0, g_marksUs = -1.0, g_marksAllocs = -1.0, g_layerAllocs = -1.0;

// Cars from the shipped template in a world whose sound goes to a loopback device.
class Garage {
 public:
  explicit Garage(int cars) {
    Time::Reset();
    RegisterVehicleTypes();
    RegisterCameraTypes();
    world_ = std::make_unique<World>();
    world_->Module<AudioModule>().CreateLoopback(44100);
    GameObject* tpl = Resources::LoadTemplate(*world_, "0_Car").ValueOr(nullptr);
    if (!tpl) return;
    for (int i = 0; i < cars; ++i) {
      GameObject* go = world_->Instantiate(*tpl, Vec3(6.0f * static_cast<float>(i), 0.5f, 0.0f), IdentityQuat());
      cars_.push_back(go->GetComponent<MainCarControllerVV3>());
    }
    world_->Frame(0.02f);
  }
  ~Garage() {
    world_.reset();
    Time::Reset();
  }
  bool ready() const { return !cars_.empty() && cars_[0] && cars_[0]->engineSoundMed; }
  // One step's and one frame's sound work for every car, at a changing rpm and throttle.
  void Mix(int tick) {
    for (MainCarControllerVV3* car : cars_) {
      car->engineRPM = 1000.0f + static_cast<float>(tick % 100) * 55.0f;
      car->throttleInput = static_cast<float>(tick % 10) * 0.1f;
      car->speed = 50.0f;
      MainCar_VehicleAudio::EngineSounds(*car);
      MainCar_VehicleAudio::Audio(*car);
    }
  }
  World& world() { return *world_; }
  size_t count() const { return cars_.size(); }

 private:
  std::unique_ptr<World> world_;
  std::vector<MainCarControllerVV3*> cars_;
};

void BM_EngineLayers(benchmark::State& state) {
  Garage garage(static_cast<int>(state.range(0)));
  if (!garage.ready()) {
    state.SkipWithError("the 0_Car template did not load with its three layers");
    return;
  }
  int tick = 0;
  long allocations = 0;
  for (auto _ : state) {
    allocation_counter::Begin();
    garage.Mix(tick++);
    allocations += allocation_counter::End();
  }
  state.counters["cars"] = static_cast<double>(garage.count());
  g_layerAllocs = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EngineLayers)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

void BM_EngineLayersPushed(benchmark::State& state) {
  Garage garage(1);
  if (!garage.ready()) {
    state.SkipWithError("the 0_Car template did not load with its three layers");
    return;
  }
  AudioModule& audio = garage.world().Module<AudioModule>();
  int tick = 0;
  for (auto _ : state) {
    garage.Mix(tick++);
    audio.EndFrame();
  }
}
BENCHMARK(BM_EngineLayersPushed)->Unit(benchmark::kMicrosecond);

void BM_SkidmarksFrame(benchmark::State& state) {
  Time::Reset();
  RegisterVehicleTypes();
  World world;
  GameObject* go = world.CreateObject("Marks");
  auto* marks = go->AddComponent<MainCar_Skidmarks>();
  int last[4] = {-1, -1, -1, -1};
  float along = 0.0f;
  auto frame = [&] {
    along += 0.5f;  // 0.5 m per frame: every wheel's trail grows by a section
    for (int w = 0; w < 4; ++w)
      last[w] = marks->AddSkidMark(Vec3(static_cast<float>(w) * 1.5f, 0.0f, along), Vec3(0, 1, 0), 0.6f, last[w]);
    marks->RebuildMesh();
  };
  while (marks->numMarks < 2 * marks->maxMarks) frame();  // the whole ring in use, and wrapped
  long allocations = 0;
  for (auto _ : state) {
    allocation_counter::Begin();
    frame();
    allocations += allocation_counter::End();
  }
  state.counters["quads"] = marks->mesh->vertexCount() / 4;
  g_marksAllocs = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SkidmarksFrame)->Unit(benchmark::kMicrosecond);

class Summary : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const std::string name = run.benchmark_name();
      if (name == "BM_EngineLayers/10") g_layersUs = run.GetAdjustedRealTime() / 10.0;
      if (name == "BM_EngineLayersPushed") g_pushedUs = run.GetAdjustedRealTime();
      if (name == "BM_SkidmarksFrame") g_marksUs = run.GetAdjustedRealTime();
    }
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
  if (g_layersUs >= 0.0) std::printf("engine_layers_us_per_car: %.3f\n", g_layersUs);
  if (g_pushedUs >= 0.0) std::printf("engine_layers_with_audio_push_us_per_car: %.3f\n", g_pushedUs);
  if (g_layerAllocs >= 0.0) std::printf("engine_layers_allocations_per_frame: %.3f\n", g_layerAllocs);
  if (g_marksUs >= 0.0) std::printf("skidmarks_frame_us_full_ring: %.2f\n", g_marksUs);
  if (g_marksAllocs >= 0.0) std::printf("skidmarks_allocations_per_frame: %.3f\n", g_marksAllocs);
  return 0;
}
