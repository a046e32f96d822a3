/*
 * Checks the physics world as a whole: layer filtering, continuous collision, mesh and box shapes,
 * repeatable results and step listeners. The aliases give each group of tests its own suite name
 * over one shared fixture. Most tests let a body fall and then read its height, which tells
 * whether something held it: resting height is half the body's height above the surface. Where
 * cases must not influence each other, each one builds its own World. LogCapture is used where a
 * bad setting has to be refused with an error.
 */
#include <algorithm>
#include <cmath>

#include "PhysicsFixture.h"
#include "platform/core/Log.h"
#include "platform/physics/MeshCollider.h"

namespace platform::test {
namespace {

using PhysicsLayers = PhysicsTest;
using PhysicsContinuous = PhysicsTest;
using PhysicsMesh = PhysicsTest;
using PhysicsListeners = PhysicsTest;

TEST_F(PhysicsLayers, IgnoredLayerPairsPassThroughEachOther) {
  struct Case {
    const char* reason;
    int groundLayer, boxLayer;
    bool ignore;
    bool fallsThrough;
  };
  const Case cases[] = {
      {"layers collide by default", 0, 3, false, false},
      {"ignored pair falls through", 0, 3, true, true},
      {"ignoring works whichever way round it was asked", 3, 0, true, true},
      {"a layer can ignore itself", 5, 5, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    World w;
    auto& phys = w.Module<PhysicsWorld>();
    // Set before the objects exist, so the filter already applies to their first contact.
    phys.IgnoreLayerCollision(c.groundLayer, c.boxLayer, c.ignore);
    // Asked with the layers the other way round, since the setting belongs to the pair and not to
    // an order.
    EXPECT_EQ(phys.GetIgnoreLayerCollision(c.boxLayer, c.groundLayer), c.ignore);
    GameObject* ground = w.CreateObject("Ground");
    ground->SetLayer(c.groundLayer);
    ground->transform().SetPosition(Vec3(0, -0.5f, 0));
    ground->AddComponent<BoxCollider>()->size = Vec3(20, 1, 20);
    GameObject* box = w.CreateObject("Box");
    box->SetLayer(c.boxLayer);
    box->transform().SetPosition(Vec3(0, 1, 0));
    box->AddComponent<BoxCollider>();
    box->AddComponent<RigidBody>();
    // Falling freely for one second takes the box about 4.9 m down from y = 1. Held by the ground,
    // it rests at 0.5.
    w.RunFor(1.0f, 1.0f / 60.0f);
    if (c.fallsThrough)
      EXPECT_LT(box->transform().position().y, -1.0f);
    else
      EXPECT_NEAR(box->transform().position().y, 0.5f, 0.01f);
  }
}

TEST_F(PhysicsLayers, ChangesAtRunTimeTakeEffectAtTheNextStep) {
  Ground();
  GameObject* box = Box(Vec3(0, 0.5f, 0));
  Seconds(0.5f);
  // The box has been resting for a while, so the contact already exists when its layers become
  // ignored and has to be dropped.
  physics.IgnoreLayerCollision(0, 7);
  box->SetLayer(7);
  Seconds(0.5f);
  EXPECT_LT(box->transform().position().y, -0.2f) << "moved onto an ignored layer, it drops";
  physics.IgnoreLayerCollision(0, 7, false);
  // Its centre is below the slab's top by now. It is lifted clear first, so that it lands from
  // above when the pair collides again.
  box->transform().SetPosition(Vec3(0, 2, 0));
  Seconds(2.0f);
  EXPECT_NEAR(box->transform().position().y, 0.5f, 0.01f) << "collides again once restored";
}

TEST_F(PhysicsLayers, BodiesThatDetectNoCollisionsOrGroundsTurnedTriggerLetThingsThrough) {
  GameObject* ground = Ground();
  GameObject* ghost = Box(Vec3(-3, 0.5f, 0), Vec3(1), 1.0f, "Ghost");
  ghost->GetComponent<RigidBody>()->detectCollisions = false;
  GameObject* box = Box(Vec3(3, 0.5f, 0));
  Seconds(1.0f);
  EXPECT_LT(ghost->transform().position().y, -1.0f);
  EXPECT_NEAR(box->transform().position().y, 0.5f, 0.01f);
  // Changed while the box is lying on it, so the running contact has to stop carrying the box.
  ground->GetComponent<BoxCollider>()->isTrigger = true;
  Seconds(1.0f);
  EXPECT_LT(box->transform().position().y, -1.0f) << "a trigger holds nothing up";
}

TEST_F(PhysicsLayers, OutOfRangeLayersAreRefused) {
  LogCapture log;
  physics.IgnoreLayerCollision(-1, 3);
  physics.IgnoreLayerCollision(2, 32);
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);
  EXPECT_TRUE(log.Contains("layers must be 0-31", LogLevel::Error));
  // Layer 3 was the valid half of the first refused call. Its row must not have been touched at
  // all by the bad partner -1.
  for (int a = 0; a < 32; ++a) EXPECT_FALSE(physics.GetIgnoreLayerCollision(a, 3));
  // Asking about a layer outside 0-31 answers false.
  EXPECT_FALSE(physics.GetIgnoreLayerCollision(40, 3));
}

TEST_F(PhysicsContinuous, FastSmallBodyDoesNotTunnelThroughAThinWall) {
  physics.gravity = Vec3(0.0f);
  struct Case {
    const char* reason;
    bool continuous;
    bool stopsAtWall;
  };
  const Case cases[] = {
      {"with continuous collision the wall holds", true, true},
      {"without it the same shot passes (what the test guards against)", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    World w;
    auto& phys = w.Module<PhysicsWorld>();
    phys.gravity = Vec3(0.0f);
    GameObject* wall = w.CreateObject("Wall");
    wall->transform().SetPosition(Vec3(0, 0, 10));
    wall->AddComponent<BoxCollider>()->size = Vec3(10, 10, 0.05f);
    GameObject* shot = w.CreateObject("Shot");
    shot->AddComponent<SphereCollider>()->radius = 0.2f;
    auto* rb = shot->AddComponent<RigidBody>();
    rb->continuousCollision = c.continuous;
    // One step is more than three times the 0.45 m over which ball and wall can overlap (0.05 of
    // wall plus 0.4 of ball). Contacts checked at step ends alone can therefore miss the wall.
    rb->SetVelocity(Vec3(0, 0, 300.0f / 3.6f));  // 1.67 m per step
    // 20 steps are 0.4 s, or about 33 m of free flight, well past the wall at z = 10.
    w.RunFrames(20, kStep);
    if (c.stopsAtWall)
      EXPECT_LT(shot->transform().position().z, 10.0f);
    else
      EXPECT_GT(shot->transform().position().z, 10.0f);
  }
}

TEST_F(PhysicsContinuous, AFastLandingOnAMeshStopsThereWithoutFreezingOrStoringSpeed) {
  // A heavy slab dropped flat and fast onto a triangle floor: the sweep stops it at the first touch, and
  // the speed into the floor must go with it, or the body sits pinned while gravity piles onto it.
  GameObject* floor = world.CreateObject("Floor");
  ASSERT_TRUE(floor->AddComponent<MeshCollider>()->SetMesh({{-20, 0, -20}, {20, 0, -20}, {20, 0, 20}, {-20, 0, 20}},
                                                           {0, 2, 1, 0, 3, 2}));
  GameObject* slab = Box(Vec3(0, 3, 0), Vec3(2, 0.5f, 4), 1000.0f);
  auto* rb = slab->GetComponent<RigidBody>();
  // The sideways speed gives the slab somewhere to go after landing, which separates sliding on
  // from being held in place.
  rb->SetVelocity(Vec3(5, -15, 0));
  float highest = 0.0f, fastestDown = 0.0f;
  int pinned = 0;
  Vec3 last = slab->transform().position();
  for (int i = 0; i < 100; ++i) {
    Steps(1);
    fastestDown = std::max(fastestDown, -rb->velocity().y);
    // The slab starts at y = 3, so the drop itself is left out. It lands after about 0.17 s, and
    // the recording starts at 0.42 s.
    if (i > 20) highest = std::max(highest, slab->transform().position().y);
    // At more than 2 m/s a step of 0.02 s should move the body at least 4 cm. Less than 1 mm means
    // that its position is held while its speed remains.
    if (Magnitude(slab->transform().position() - last) < 1e-3f && Magnitude(rb->velocity()) > 2.0f) ++pinned;
    last = slab->transform().position();
  }
  EXPECT_EQ(pinned, 0) << "ticks held in place while its velocity says it moves";
  // The underside starts at 3 - 0.25 = 2.75 m. Adding that fall to the initial 15 m/s gives about
  // 16.7 m/s.
  const float fallSpeed = std::sqrt(15.0f * 15.0f + 2.0f * 9.81f * 2.75f);  // at the floor
  EXPECT_LT(fastestDown, fallSpeed + 0.5f) << "m/s: no more than the drop gave it";
  EXPECT_LT(highest, 1.0f) << "m: it lands and stays down, no launch";
  EXPECT_NEAR(slab->transform().position().y, 0.25f, 0.05f) << "resting on the floor";
  // It touches down near x = 5 × 0.17 = 0.9, so getting past 1 requires some movement after the
  // landing.
  EXPECT_GT(slab->transform().position().x, 1.0f) << "m: it slid on rather than being held where it landed";
}

TEST_F(PhysicsMesh, StaticMeshHoldsBodiesAndBadMeshesAreRefused) {
  GameObject* floor = world.CreateObject("Floor");
  auto* mesh = floor->AddComponent<MeshCollider>();
  ASSERT_TRUE(mesh->SetMesh({{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}}, {0, 2, 1, 0, 3, 2}));
  GameObject* ball = Ball(Vec3(2, 2, 3), 0.5f);
  Seconds(2.0f);
  EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.01f);

  // Created after the valid mesh was set, so the count below covers just the two refused ones.
  LogCapture log;
  // Two indices do not make a triangle. In the next call the count is right but index 3 is out of
  // range, since three vertices are numbered 0 to 2.
  EXPECT_FALSE(mesh->SetMesh({{0, 0, 0}, {1, 0, 0}}, {0, 1}));
  EXPECT_FALSE(mesh->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 3}));
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);
  EXPECT_TRUE(log.Contains("points at vertex 3 of 3", LogLevel::Error));
  // Six indices are the two triangles of the first mesh: a refused SetMesh leaves the old data in
  // place.
  EXPECT_EQ(mesh->triangles().size(), 6u);
  Seconds(1.0f);
  EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.01f) << "the old mesh still holds";
}

TEST_F(PhysicsMesh, ConvexMeshOnABodyRestsOnItsHull) {
  Ground();
  GameObject* g = world.CreateObject("Wedge");
  g->transform().SetPosition(Vec3(0, 3, 0));
  auto* mesh = g->AddComponent<MeshCollider>();
  mesh->convex = true;
  // A 2 × 1 × 2 box given as a mesh, centred on the object.
  std::vector<Vec3> v;
  // The three bits of `i` choose the sign on x, y and z, which yields all eight corners. For
  // example i = 5 (binary 101) gives (1, -0.5, 1).
  for (int i = 0; i < 8; ++i) v.push_back(Vec3(i & 1 ? 1.0f : -1.0f, i & 2 ? 0.5f : -0.5f, i & 4 ? 1.0f : -1.0f));
  // A convex shape is built from its points, so an empty triangle list is accepted here.
  ASSERT_TRUE(mesh->SetMesh(v, {}));
  g->AddComponent<RigidBody>();
  Seconds(3.0f);
  EXPECT_NEAR(g->transform().position().y, 0.5f, 0.01f) << "the hull is shrunk by its margin first";
}

TEST_F(PhysicsMesh, BoundsCoverTheShapeWhereverItIsSimulated) {
  GameObject* ground = Ground(0.0f, 5.0f);
  GameObject* car = Box(Vec3(0, 3, 0), Vec3(2, 1, 4), 1.0f, "Car");
  GameObject* bumper = world.CreateObject("Bumper", &car->transform());
  bumper->transform().SetLocalPosition(Vec3(0, 0, 2.25f));
  bumper->AddComponent<BoxCollider>()->size = Vec3(2, 0.5f, 0.5f);
  // Gravity moves the car a little in this step. The bumper's height is therefore compared with
  // where the car is now, not with the 3 it started at.
  Steps(1);
  const Bounds g = ground->GetComponent<Collider>()->bounds();
  EXPECT_NEAR(g.center.y, -0.5f, 1e-4f);
  EXPECT_NEAR(g.size().x, 10.0f, 1e-4f);
  // The bumper's collider belongs to the car's body, so its bounds combine the car's simulated
  // pose with the local offset of 2.25.
  const Bounds b = bumper->GetComponent<Collider>()->bounds();
  EXPECT_NEAR(b.center.z, 2.25f, 1e-4f);
  EXPECT_NEAR(b.size().y, 0.5f, 1e-4f);
  EXPECT_NEAR(b.center.y, car->transform().position().y, 1e-4f) << "a member follows its body";
}

TEST_F(PhysicsMesh, InvalidShapeSettingsKeepTheLastGoodShape) {
  Ground();
  GameObject* g = Box(Vec3(0, 0.5f, 0), Vec3(1), 1.0f);
  Seconds(1.0f);
  LogCapture log;
  // The field is written directly, with no setter to refuse the value, so the bad size is noticed
  // when the simulation next looks at it.
  g->GetComponent<BoxCollider>()->size = Vec3(1, -2, 1);
  Seconds(1.0f);
  EXPECT_EQ(log.Count(LogLevel::Error), 1u) << "told once, not every step";
  EXPECT_TRUE(log.Contains("size must be positive", LogLevel::Error));
  // Still half of the old height of 1, so the box went on with its previous shape.
  EXPECT_NEAR(g->transform().position().y, 0.5f, 0.01f);
  g->GetComponent<BoxCollider>()->size = Vec3(2);
  Seconds(2.0f);
  // Half of the new height of 2. The larger box grows into the ground and has to be pushed up by
  // 0.5 m.
  EXPECT_NEAR(g->transform().position().y, 1.0f, 0.01f) << "a good size applies at the next step";
}

using PhysicsDeterminism = PhysicsTest;

TEST_F(PhysicsDeterminism, TheSameSceneGivesTheSameNumbersTwice) {
  // Everything is built anew inside the lambda, so the two runs share no world, body or contact.
  auto run = [] {
    World w;
    w.Module<PhysicsWorld>();
    GameObject* ground = w.CreateObject("Ground");
    ground->transform().SetPosition(Vec3(0, -0.5f, 0));
    ground->AddComponent<BoxCollider>()->size = Vec3(50, 1, 50);
    std::vector<GameObject*> boxes;
    for (int i = 0; i < 12; ++i) {
      GameObject* b = w.CreateObject("Box");
      // Unit boxes 1.1 m apart start without touching. The small offsets and differing turns make
      // the pile collide unevenly, which gives many contacts whose order could affect the result.
      b->transform().SetPosition(Vec3(0.3f * static_cast<float>(i % 3), 1.0f + 1.1f * static_cast<float>(i),
                                      0.2f * static_cast<float>(i % 2)));
      b->transform().SetRotation(Euler(0, 17.0f * static_cast<float>(i), 0));
      b->AddComponent<BoxCollider>();
      b->AddComponent<RigidBody>();
      boxes.push_back(b);
    }
    w.RunFor(3.0f, 1.0f / 60.0f);
    std::vector<float> out;
    for (GameObject* b : boxes) {
      const Vec3 p = b->transform().position();
      out.insert(out.end(), {p.x, p.y, p.z});
    }
    return out;
  };
  const std::vector<float> first = run();
  // Compared exactly, without a tolerance: the smallest difference in a single coordinate fails
  // the test.
  EXPECT_EQ(first, run());
}

class SelfRemovingListener : public PhysicsStepListener {
 public:
  PhysicsWorld* physics = nullptr;
  int calls = 0;
  void OnPhysicsSubstep(float) override {
    ++calls;
    // Takes itself off the list while the world is still calling the listeners of this step.
    physics->RemoveStepListener(this);
  }
};

class CountingListener : public PhysicsStepListener {
 public:
  int calls = 0;
  void OnPhysicsSubstep(float) override { ++calls; }
};

TEST_F(PhysicsListeners, RunOncePerStepAndMayLeaveDuringTheirCall) {
  SelfRemovingListener once;
  once.physics = &physics;
  CountingListener counter;
  physics.AddStepListener(&once);
  // Added after the one that removes itself, so it is next in line when that happens. If the
  // removal made the world skip it, the count below would be 49.
  physics.AddStepListener(&counter);
  physics.AddStepListener(&counter);  // twice is still once
  Seconds(1.0f);
  EXPECT_EQ(once.calls, 1);
  EXPECT_EQ(counter.calls, 50) << "one call per 0.02 s step";
  // From here on one second holds 100 steps instead of 50, which brings the total from 50 to 150.
  Time::SetFixedDeltaTime(0.01f);
  Seconds(1.0f);
  EXPECT_EQ(counter.calls, 150) << "the step length is read at run time";
}

}  // namespace
}  // namespace platform::test
