// Frame and per-step costs of the renderer, headless (SDL_VIDEODRIVER=offscreen, Mesa llvmpipe).
// Run: SDL_VIDEODRIVER=offscreen ./render_bench
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "platform/render/Camera.h"
#include "platform/render/DemoScene.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderModule.h"
#include "platform/scene/Scene.h"

namespace platform {
namespace {

RenderModule* Open(World& world, benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  RenderOptions o;
  o.window.width = 640;
  o.window.height = 360;
  o.window.hidden = true;
  o.vsync = false;
  RenderModule& r = RenderModule::Open(world, o);
  if (!r.ok()) {
    state.SkipWithError(("no GL context: " + r.error()).c_str());
    return nullptr;
  }
  return &r;
}

// The demo scene: 6 meshes, a shadowed sun, a point lamp, one camera.
void BM_RenderDemoSceneFrame(benchmark::State& state) {
  World world;
  RenderModule* r = Open(world, state);
  if (!r) return;
  BuildDemoScene(world);
  r->SetOverlayVisible(state.range(0) != 0);
  world.RunFrames(3, 1.0f / 60.0f);
  for (auto _ : state) world.Frame(1.0f / 60.0f);
  state.counters["draws"] = r->stats().drawCalls;
  state.counters["tris"] = static_cast<double>(r->stats().triangles);
}
BENCHMARK(BM_RenderDemoSceneFrame)->Arg(0)->Arg(1)->ArgName("overlay")->Unit(benchmark::kMillisecond);

// A grid of lit boxes sharing one mesh and one material, as a city block of props would.
void BM_RenderBoxGrid(benchmark::State& state) {
  World world;
  RenderModule* r = Open(world, state);
  if (!r) return;
  BuildDemoScene(world);
  auto mesh = Mesh::CreatePrimitive(PrimitiveType::Box);
  auto mat = std::make_shared<Material>("Grid");
  const int side = static_cast<int>(state.range(0));
  for (int z = 0; z < side; ++z)
    for (int x = 0; x < side; ++x) {
      GameObject* go = world.CreateObject("Box");
      go->transform().SetPosition({x * 1.5f - side * 0.75f, 0.5f, 6.0f + z * 1.5f});
      go->AddComponent<MeshFilter>(mesh);
      go->AddComponent<MeshRenderer>()->SetSharedMaterial(mat);
    }
  world.RunFrames(3, 1.0f / 60.0f);
  for (auto _ : state) world.Frame(1.0f / 60.0f);
  state.counters["boxes"] = side * side;
  state.counters["draws"] = r->stats().drawCalls;
}
BENCHMARK(BM_RenderBoxGrid)->Arg(10)->Arg(32)->Unit(benchmark::kMillisecond);

// CPU side of one particle system: simulate one 60 Hz frame and rebuild its quads.
void BM_ParticleSimulate(benchmark::State& state) {
  QualitySettings::SetLevel(QualitySettings::kLevelCount - 1);  // budget above the counts measured
  World world;
  ParticleSystem* p = world.CreateObject("Smoke")->AddComponent<ParticleSystem>();
  p->main.maxParticles = static_cast<int>(state.range(0));
  p->main.startLifetime = 1e30f;  // none may die during millions of iterations
  p->emission.enabled = false;
  p->Emit(static_cast<int>(state.range(0)));
  for (auto _ : state) p->Simulate(1.0f / 60.0f);
  state.counters["particles"] = p->particleCount();
  QualitySettings::SetLevel(QualitySettings::kDefaultLevel);
}
BENCHMARK(BM_ParticleSimulate)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Deformation: smooth normals of a 100 x 100 grid (10 201 vertices, 20 000 triangles).
void BM_RecalculateNormals(benchmark::State& state) {
  Mesh m;
  constexpr int n = 100;
  std::vector<Vec3> v;
  std::vector<uint32_t> t;
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i)
      v.emplace_back(static_cast<float>(i), 0.1f * static_cast<float>((i * j) % 7), static_cast<float>(j));
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const uint32_t a = j * (n + 1) + i, b = a + n + 1;
      t.insert(t.end(), {a, b, b + 1, a, b + 1, a + 1});
    }
  m.SetVertices(v);
  m.SetTriangles(t);
  for (auto _ : state) {
    m.RecalculateNormals();
    benchmark::DoNotOptimize(m.normals().data());
  }
}
BENCHMARK(BM_RecalculateNormals)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace platform

BENCHMARK_MAIN();
