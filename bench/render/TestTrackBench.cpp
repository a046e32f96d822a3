// One TestTrack frame at 1280x720 as the player sees it (chase view behind 0_Car), with the game's
// look and with the plain look the scene had before, at the default and the lowest quality level.
// Part of render_bench (run: SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null ./render_bench).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "app/GameTypes.h"
#include "platform/assets/SceneLoader.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Environment.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderModule.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/Scene.h"

namespace platform {
namespace {

// Args: look (1 the game's look, 0 the plain one), quality level.
void BM_TestTrackFrame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
  const int level = QualitySettings::level();
  QualitySettings::SetLevel(static_cast<int>(state.range(1)));
  RegisterGameTypes();
  {
    World world;
    world.Module<PhysicsWorld>();
    RenderOptions o;
    o.window.width = 1280;
    o.window.height = 720;
    o.window.hidden = true;
    o.vsync = false;
    o.overlayVisible = false;
    RenderModule& r = RenderModule::Open(world, o);
    if (!r.ok()) {
      state.SkipWithError(("no GL context: " + r.error()).c_str());
      return;
    }
    if (auto loaded = SceneLoader::LoadScene(world, "TestTrack"); !loaded) {
      state.SkipWithError(loaded.error().Text().c_str());
      return;
    }
    world.RunFrames(30, 1.0f / 60.0f);
    if (state.range(0) == 0) {
      // The look before: flat sky colour, no fog, plain lighting.
      RenderSettings& s = RenderSettings::Of(world);
      s.linearLighting = false;
      s.proceduralSky = false;
      s.fog = false;
      s.skyColor = Color(0.48f, 0.64f, 0.85f);
      s.ambientLight = Color(0.32f, 0.34f, 0.38f);
      s.ambientIntensity = 1.0f;
    }
    world.RunFrames(3, 1.0f / 60.0f);
    for (auto _ : state) world.Frame(1.0f / 60.0f);
    state.counters["draws"] = r.stats().drawCalls;
    state.counters["tris"] = static_cast<double>(r.stats().triangles);
  }
  QualitySettings::SetLevel(level);
}
BENCHMARK(BM_TestTrackFrame)
    ->Args({0, QualitySettings::kDefaultLevel})
    ->Args({1, QualitySettings::kDefaultLevel})
    ->Args({1, 0})
    ->ArgNames({"look", "quality"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace
}  // namespace platform
