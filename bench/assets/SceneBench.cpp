// Clone cost of a car-sized template and per-frame dispatch cost, both through World.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/scene/Scene.h"

namespace platform {
namespace {

// Plain values beside one object reference, so a clone of it has both data to copy and a pivot to
// remap.
class Part : public Component {
 public:
  float stiffness = 1.0f;
  Vec3 anchor{0.0f};
  Ref<Transform> pivot;
};

// Holds single references and a vector of them, which gives every clone both forms to remap.
class Link : public Component {
 public:
  Ref<Part> part;
  Ref<GameObject> owner;
  std::vector<Ref<Part>> neighbours;
};

// Update does almost nothing, so the frame time measured with it is mostly the cost of reaching
// it.
class Tick : public Component {
 public:
  int n = 0;
  void Update() override { ++n; }
};

/// 60 objects (a root, 5 groups, 54 nodes under the groups), each with a Part and a Link whose
/// references point at other objects of the same tree, so every clone remaps them.
GameObject* MakeTemplate(World& world) {
  GameObject* root = world.CreateTemplate("Car");
  std::vector<GameObject*> all{root};
  for (int g = 0; g < 5; ++g) {
    GameObject* group = world.CreateObject("Group" + std::to_string(g), &root->transform());
    all.push_back(group);
    // Five groups of 11 would give 1 + 5 + 55 = 61 objects; the size check stops the last group at
    // 10 nodes, which makes exactly 60.
    for (int i = 0; i < 11 && all.size() < 60; ++i)
      all.push_back(world.CreateObject("Node" + std::to_string(i), &group->transform()));
  }
  while (all.size() < 60) all.push_back(world.CreateObject("Extra", &root->transform()));
  std::vector<Part*> parts;
  for (GameObject* go : all) {
    Part* p = go->AddComponent<Part>();
    p->pivot = &root->transform();
    parts.push_back(p);
  }
  // A second pass, because links point ahead to parts that must already exist. Indices wrap:
  // object 59 links to part 0, with parts 1 and 2 as neighbours.
  for (size_t i = 0; i < all.size(); ++i) {
    Link* l = all[i]->AddComponent<Link>();
    l->part = parts[(i + 1) % parts.size()];
    l->owner = root;
    l->neighbours = {parts[(i + 2) % parts.size()], parts[(i + 3) % parts.size()]};
  }
  return root;
}

void BM_InstantiateCarTemplate(benchmark::State& state) {
  Log::SetEcho(false);
  World world;
  GameObject* tpl = MakeTemplate(world);
  for (auto _ : state) {
    GameObject* clone = world.Instantiate(*tpl);
    benchmark::DoNotOptimize(clone);
    // Destroying the clone is kept out of the timing, and doing it every iteration stops the world
    // from growing during the run.
    state.PauseTiming();
    world.DestroyImmediate(clone);
    state.ResumeTiming();
  }
  state.counters["objects"] = 60;
  // Inverted rate, so it reads as time per object: an iteration of 120 us shows as 2 us.
  state.counters["per_object"] =
      benchmark::Counter(60, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
                         benchmark::Counter::OneK::kIs1000);
}
BENCHMARK(BM_InstantiateCarTemplate)->Unit(benchmark::kMicrosecond);

void BM_FrameWithUpdates(benchmark::State& state) {
  Log::SetEcho(false);
  const int count = static_cast<int>(state.range(0));
  World world;
  for (int i = 0; i < count; ++i) world.CreateObject("T")->AddComponent<Tick>();
  world.Frame(1 / 60.f);  // Starts run once, outside the timing
  for (auto _ : state) world.Frame(1 / 60.f);
  state.counters["updates"] = world.stats().updates;
  // Frame time divided by the number of ticking objects: 1 ms over 10000 gives 100 ns.
  state.counters["per_update"] = benchmark::Counter(
      static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
      benchmark::Counter::OneK::kIs1000);
}
BENCHMARK(BM_FrameWithUpdates)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace platform

BENCHMARK_MAIN();
