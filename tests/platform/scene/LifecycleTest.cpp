/*
 * Pins down the order in which the world calls component hooks, and which components it skips.
 * Probe writes each call to a shared log, and the tests compare that log with an exact list after
 * adding, enabling or stepping. Frame collects time and runs a physics step for each full fixed
 * step, so expected lists depend on the time left from earlier frames. Further tests cover
 * component searches and the layer range.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Scene.h"

namespace platform {
namespace {

// Filled by Probe and emptied in SetUp; tests also clear it midway to look at one stage alone.
std::vector<std::string> g_log;

// Overrides every hook the log checks need, so a missing entry means that the world didn't call
// it.
class Probe : public Component {
 public:
  explicit Probe(std::string n = "p") : name(std::move(n)) {}
  std::string name;
  void Awake() override { g_log.push_back(name + ".Awake"); }
  void OnEnable() override { g_log.push_back(name + ".OnEnable"); }
  void Start() override { g_log.push_back(name + ".Start"); }
  void FixedUpdate() override { g_log.push_back(name + ".FixedUpdate"); }
  void Update() override { g_log.push_back(name + ".Update"); }
  void LateUpdate() override { g_log.push_back(name + ".LateUpdate"); }
  void OnDisable() override { g_log.push_back(name + ".OnDisable"); }
  void OnDestroy() override { g_log.push_back(name + ".OnDestroy"); }
};

// Overrides a single hook, which lets the dispatch test tell overridden hooks from inherited ones.
class OnlyUpdate : public Component {
 public:
  void Update() override {}
};

class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override { g_log.clear(); }
  World world;
};

TEST_F(Lifecycle, FrameOrderWithZeroOneAndThreePhysicsSteps) {
  Time::SetFixedDeltaTime(0.02f);
  world.CreateObject("A")->AddComponent<Probe>("a");
  // Awake and OnEnable run inside AddComponent, before any frame.
  EXPECT_EQ(g_log, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));

  struct Case {
    float dt;
    std::vector<std::string> want;
    const char* why;
  };
  // The cases run on one world and share its leftover time: 0.01 s gives no step, another 0.01 s
  // completes one, and 0.06 s gives three. Start appears only in the first, as it runs once.
  const Case cases[] = {
      {0.01f, {"a.Start", "a.Update", "a.LateUpdate"}, "half a step: no physics, Start before first step"},
      {0.01f, {"a.FixedUpdate", "a.Update", "a.LateUpdate"}, "the two halves make one step"},
      {0.06f, {"a.FixedUpdate", "a.FixedUpdate", "a.FixedUpdate", "a.Update", "a.LateUpdate"}, "three steps"},
  };
  for (const auto& c : cases) {
    g_log.clear();
    world.Frame(c.dt);
    EXPECT_EQ(g_log, c.want) << c.why;
  }
}

TEST_F(Lifecycle, StepBudgetDropsTheBacklog) {
  Time::SetMaxStepsPerFrame(4);
  world.CreateObject("A")->AddComponent<Probe>("a");
  world.Frame(1.0f);  // 50 steps due
  // Of the 50 steps only 4 run. If the other 46 were kept, the next frame would run 4 more
  // although no time passes in it.
  EXPECT_EQ(world.stats().physicsSteps, 4);
  world.Frame(0.0f);
  EXPECT_EQ(world.stats().physicsSteps, 0) << "the backlog was dropped, not carried";
}

TEST_F(Lifecycle, DisableEnableAndDeactivate) {
  GameObject* go = world.CreateObject("A");
  GameObject* child = world.CreateObject("B", &go->transform());
  Probe* a = go->AddComponent<Probe>("a");
  child->AddComponent<Probe>("b");
  world.Frame(0.016f);
  // Awake, OnEnable and Start are logged by now and removed, so the lists below hold only the
  // effects of the switches.
  g_log.clear();

  a->SetEnabled(false);
  world.Frame(0.016f);
  a->SetEnabled(true);
  // 0.032 s accumulated over two frames: this frame runs one physics step.
  EXPECT_EQ(g_log,
            (std::vector<std::string>{"a.OnDisable", "b.FixedUpdate", "b.Update", "b.LateUpdate", "a.OnEnable"}));

  g_log.clear();
  // Switching off the parent disables the child's components too, parent first, although the
  // child's own active flag isn't touched.
  go->SetActive(false);
  EXPECT_EQ(g_log, (std::vector<std::string>{"a.OnDisable", "b.OnDisable"}));
  EXPECT_FALSE(child->activeInHierarchy());
  // The leftover 0.012 s plus 0.016 s makes another physics step due, so this frame also shows
  // that FixedUpdate skips inactive objects.
  world.Frame(0.016f);
  EXPECT_EQ(g_log.size(), 2u) << "inactive objects get no updates";
  g_log.clear();
  go->SetActive(true);
  EXPECT_EQ(g_log, (std::vector<std::string>{"a.OnEnable", "b.OnEnable"})) << "Awake and Start run once only";
}

// Adding a component to an inactive object runs no hook; Awake waits for the first activation. The
// 0.016 s frame is shorter than a 0.02 s step, so no FixedUpdate is expected.
TEST_F(Lifecycle, InactiveObjectAwakensWhenFirstActivated) {
  GameObject* go = world.CreateObject("A");
  go->SetActive(false);
  go->AddComponent<Probe>("a");
  EXPECT_TRUE(g_log.empty());
  go->SetActive(true);
  world.Frame(0.016f);
  EXPECT_EQ(g_log, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, OnlyOverriddenHooksAreDispatched) {
  GameObject* go = world.CreateObject("A");
  auto* c = go->AddComponent<OnlyUpdate>();
  EXPECT_TRUE(c->HasHook(kHookUpdate));
  EXPECT_FALSE(c->HasHook(kHookLateUpdate));
  EXPECT_FALSE(c->HasHook(kHookFixedUpdate));
  // At a 0.02 s step this frame has physics steps to run, yet no FixedUpdate is counted because
  // the component doesn't override it.
  world.Frame(0.04f);
  EXPECT_EQ(world.stats().updates, 1);
  EXPECT_EQ(world.stats().lateUpdates, 0);
  EXPECT_EQ(world.stats().fixedUpdates, 0);
}

TEST_F(Lifecycle, ComponentQueriesFollowHierarchyOrder) {
  GameObject* root = world.CreateObject("Root");
  GameObject* c1 = world.CreateObject("C1", &root->transform());
  GameObject* c2 = world.CreateObject("C2", &root->transform());
  GameObject* c11 = world.CreateObject("C11", &c1->transform());
  // C2 gets its Probe before C11 does, so finding C11 first shows that the results follow the
  // hierarchy and not the order of adding.
  c2->AddComponent<Probe>("c2");
  c11->AddComponent<Probe>("c11");
  root->AddComponent<OnlyUpdate>();

  auto all = root->GetComponentsInChildren<Probe>();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0]->name, "c11") << "depth first: C1's subtree before C2";
  EXPECT_EQ(root->GetComponentInChildren<Probe>()->name, "c11");
  EXPECT_NE(c11->GetComponentInParent<OnlyUpdate>(), nullptr);
  EXPECT_EQ(root->GetComponent<Probe>(), nullptr);
  // Switching off C1 also hides C11 below it.
  c1->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<Probe>()->name, "c2") << "inactive subtree skipped";
  // Passing true includes inactive objects; the searches over the whole world below leave them
  // out.
  EXPECT_EQ(root->GetComponentsInChildren<Probe>(true).size(), 2u);
  EXPECT_EQ(world.FindObjectsOfType<Probe>().size(), 1u);
  EXPECT_EQ(world.FindObjectOfType<Probe>()->name, "c2");
}

// Layers run from 0 to 31. A value outside that range is refused with a warning and the earlier
// layer stays, here 31 after both 32 and -1.
TEST_F(Lifecycle, LayerRangeIsEnforced) {
  GameObject* go = world.CreateObject("A");
  LogCapture cap;
  go->SetLayer(31);
  go->SetLayer(32);
  go->SetLayer(-1);
  EXPECT_EQ(go->layer(), 31);
  EXPECT_EQ(cap.Count(LogLevel::Warning), 2u);
}

}  // namespace
}  // namespace platform
