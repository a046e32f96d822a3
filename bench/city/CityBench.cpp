// Costs of the generated city: laying out the plan, loading GameScene (generation included) and one
// rendered frame at 1280x720 in GameScene against the same in TestTrack, measured in the same run.
// Run: SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null ./city_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "app/GameTypes.h"
#include "city/CityGenerator.h"
#include "city/CityPlan.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoader.h"
#include "platform/audio/AudioModule.h"
#include "platform/input/InputModule.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderModule.h"
#include "platform/scene/Scene.h"

using namespace platform;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
  Resources::SetRoot(CITYDRIVE_ASSETS_DIR);
  RegisterGameTypes();
}

RenderModule* Open(World& world, benchmark::State& state) {
  world.Module<InputModule>();
  world.Module<PhysicsWorld>();
  world.Module<AudioModule>();
  RenderOptions o;
  o.window.width = 1280;
  o.window.height = 720;
  o.window.hidden = true;
  o.vsync = false;
  RenderModule& r = RenderModule::Open(world, o);
  if (!r.ok()) {
    state.SkipWithError(("no GL context: " + r.error()).c_str());
    return nullptr;
  }
  return &r;
}

void BM_CityPlan(benchmark::State& state) {
  CityLayout l;
  int seed = 1;
  for (auto _ : state) {
    l.seed = seed++;
    CityPlan p = CityPlan::Build(l);
    benchmark::DoNotOptimize(p.buildings.data());
  }
}
BENCHMARK(BM_CityPlan)->Unit(benchmark::kMillisecond);

// Reading GameScene, generating its city and waking everything: what a player waits for.
void BM_GameSceneLoad(benchmark::State& state) {
  Setup();
  for (auto _ : state) {
    World world;
    RenderModule* r = Open(world, state);
    if (!r) return;
    const auto t0 = std::chrono::steady_clock::now();
    if (!SceneLoader::LoadScene(world, "GameScene")) {
      state.SkipWithError("GameScene did not load");
      return;
    }
    world.Frame(kFrame);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    if (const auto* city = world.FindObjectOfType<CityGenerator>())
      state.counters["generation_ms"] = city->generationMs;
  }
}
BENCHMARK(BM_GameSceneLoad)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

/// Median wall time of `frames` rendered frames of `scene`, after it has settled.
double MedianFrameMs(const char* scene, int frames, benchmark::State& state, int* draws) {
  World world;
  RenderModule* r = Open(world, state);
  if (!r || !SceneLoader::LoadScene(world, scene)) return -1.0;
  world.RunFrames(60, kFrame);  // car spawned and settled, traffic placed, levels of detail chosen
  std::vector<double> ms;
  for (int i = 0; i < frames; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    world.Frame(kFrame);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  *draws = r->stats().drawCalls;
  std::nth_element(ms.begin(), ms.begin() + frames / 2, ms.end());
  return ms[static_cast<size_t>(frames / 2)];
}

// One frame of each scene at 1280x720, measured in alternating rounds so that a busy machine slows
// both alike; the ratio is the median of the rounds' ratios.
void BM_FrameGameSceneAgainstTestTrack(benchmark::State& state) {
  Setup();
  std::vector<double> ratios;
  double city = 0.0, track = 0.0;
  int cityDraws = 0, trackDraws = 0;
  for (auto _ : state) {
    track = MedianFrameMs("TestTrack", 30, state, &trackDraws);
    city = MedianFrameMs("GameScene", 30, state, &cityDraws);
    if (track <= 0.0 || city <= 0.0) {
      state.SkipWithError("a scene did not load");
      return;
    }
    ratios.push_back(city / track);
    state.SetIterationTime(city / 1000.0);
  }
  std::sort(ratios.begin(), ratios.end());
  state.counters["x_testtrack"] = ratios[ratios.size() / 2];
  state.counters["testtrack_ms"] = track;
  state.counters["draws"] = cityDraws;
  state.counters["testtrack_draws"] = trackDraws;
}
BENCHMARK(BM_FrameGameSceneAgainstTestTrack)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
