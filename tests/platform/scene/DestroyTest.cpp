/*
 * Checks when destroyed objects and components really go away, and in which order their hooks run.
 * Weak Ref handles tell whether a target still exists, and test components write their hook calls
 * to a shared log. Destroy only takes effect at the end of a frame, or later with a delay, so the
 * tests check before and after calling Frame; DestroyImmediate and ClearScene act at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Scene.h"

namespace platform {
namespace {

// Shared by the components in this file and emptied by the fixture's SetUp, so each test begins
// with no entries.
std::vector<std::string> g_log;

class Noisy : public Component {
 public:
  explicit Noisy(std::string n) : name(std::move(n)) {}
  std::string name;
  void OnDisable() override { g_log.push_back(name + ".OnDisable"); }
  void OnDestroy() override { g_log.push_back(name + ".OnDestroy"); }
};

// Asks for its own destruction from inside Update, when its object is still in use; the object has
// to last until the frame ends.
class SelfDestroyer : public Component {
 public:
  void Update() override { world().Destroy(&gameObject()); }
};

class Destroying : public ::testing::Test {
 protected:
  void SetUp() override { g_log.clear(); }
  World world;
};

TEST_F(Destroying, EndOfFrameDelayedAndImmediate) {
  GameObject* a = world.CreateObject("A");
  GameObject* b = world.CreateObject("B");
  GameObject* c = world.CreateObject("C");
  // The raw pointers can't be tested after destruction, so these handles are what the checks read.
  Ref<GameObject> ra = a, rb = b, rc = c;
  a->AddComponent<SelfDestroyer>();
  // The delay counts game time: 0.1 s in the first frame, 0.4 s after RunFor, and 0.5 s after the
  // last frame, when B goes.
  world.Destroy(b, 0.5f);
  world.Frame(0.1f);
  EXPECT_FALSE(ra) << "destroyed at the end of the frame it asked in";
  EXPECT_TRUE(rb);
  world.DestroyImmediate(c);
  EXPECT_FALSE(rc);
  world.RunFor(0.3f, 0.1f);
  EXPECT_TRUE(rb) << "0.4 s passed";
  world.Frame(0.1f);
  EXPECT_FALSE(rb) << "0.5 s passed";
  EXPECT_EQ(world.objectCount(), 0u);
}

// The child is due twice, once through its parent and once by its own request, yet its hooks must
// run once. The parent finishes both of its hooks before the child's begin.
TEST_F(Destroying, ParentHooksRunFirstAndEveryHookRunsOnce) {
  GameObject* root = world.CreateObject("Root");
  GameObject* kid = world.CreateObject("Kid", &root->transform());
  root->AddComponent<Noisy>("root");
  kid->AddComponent<Noisy>("kid");
  world.Destroy(root);
  world.Destroy(root);  // twice is harmless
  world.Destroy(kid);
  world.Frame(0.016f);
  EXPECT_EQ(g_log, (std::vector<std::string>{"root.OnDisable", "root.OnDestroy", "kid.OnDisable", "kid.OnDestroy"}));
}

// A vehicle hands its camera rig back to the scene from OnDestroy; the rig must outlive it.
class Rescuer : public Component {
 public:
  Ref<Transform> keep;
  void OnDestroy() override {
    // A null parent makes the kept object a root, which takes it out of the tree being destroyed.
    if (keep) keep->SetParent(nullptr, true);
  }
};

// This depends on the parent's OnDestroy running before its children are torn down. The wheel,
// which nobody moves, shows that the remaining children still go with the car.
TEST_F(Destroying, ChildMovedOutInTheParentsOnDestroySurvives) {
  GameObject* car = world.CreateObject("Car");
  GameObject* rig = world.CreateObject("Rig", &car->transform());
  GameObject* wheel = world.CreateObject("Wheel", &car->transform());
  car->AddComponent<Rescuer>()->keep = &rig->transform();
  rig->AddComponent<Noisy>("rig");
  Ref<GameObject> rrig = rig, rwheel = wheel;
  world.Destroy(car);
  world.Frame(0.016f);
  EXPECT_TRUE(rrig);
  EXPECT_FALSE(rwheel);
  EXPECT_EQ(rig->transform().parent(), nullptr);
  EXPECT_TRUE(g_log.empty()) << "the rescued rig was never torn down";
}

TEST_F(Destroying, ComponentAloneLeavesItsObject) {
  GameObject* go = world.CreateObject("A");
  auto* n = go->AddComponent<Noisy>("n");
  Ref<Noisy> rn = n;
  // Destroying a component is deferred like destroying an object, so GetComponent still finds it
  // until Frame ends.
  world.Destroy(n);
  EXPECT_EQ(go->GetComponent<Noisy>(), n) << "until the end of the frame";
  world.Frame(0.016f);
  EXPECT_FALSE(rn);
  EXPECT_EQ(go->GetComponent<Noisy>(), nullptr);
  EXPECT_EQ(world.objectCount(), 1u);
}

TEST_F(Destroying, PersistentObjectsSurviveASceneClear) {
  GameObject* keep = world.CreateObject("Keep");
  GameObject* kid = world.CreateObject("KeepKid", &keep->transform());
  GameObject* drop = world.CreateObject("Drop");
  GameObject* tpl = world.CreateTemplate("Template");
  Ref<GameObject> rkeep = keep, rkid = kid, rdrop = drop, rtpl = tpl;
  // Only the parent is marked; its child has to survive with it.
  world.DontDestroyOnLoad(keep);
  world.ClearScene();
  EXPECT_TRUE(rkeep);
  EXPECT_TRUE(rkid);
  EXPECT_FALSE(rdrop);
  EXPECT_TRUE(rtpl) << "templates belong to the asset cache, not the scene";
}

}  // namespace
}  // namespace platform
