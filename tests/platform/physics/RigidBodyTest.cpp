/*
 * Builds small scenes from colliders and a RigidBody, advances them by fixed steps and compares
 * the result with numbers worked out by hand. Most tests share the fixture's world and physics,
 * and set gravity to zero when they measure forces, so that no fall mixes into the velocity.
 * Settings and pushes are made first, then the steps run, then the body is read. Tests that loop
 * over a table destroy their object after each case, or use a fresh World, so that no case meets
 * what the one before it left behind.
 */
#include <cmath>

#include "PhysicsFixture.h"
#include "platform/core/Log.h"

namespace platform::test {
namespace {

using PhysicsBody = PhysicsTest;

// The top of the ground is at y = 0, so the expected height is simply how far the object's origin
// sits above the lowest point of its shape.
TEST_F(PhysicsBody, ShapesDroppedOnGroundComeToRestAtTheirSupportHeight) {
  struct Case {
    const char* reason;
    float restHeight;
    void (*build)(GameObject&);
  };
  const Case cases[] = {
      {"unit box rests on its half height", 0.5f, [](GameObject& g) { g.AddComponent<BoxCollider>(); }},
      {"sphere rests on its radius", 0.3f, [](GameObject& g) { g.AddComponent<SphereCollider>()->radius = 0.3f; }},
      {"capsule lying along z rests on its radius", 0.25f,
       [](GameObject& g) {
         auto* c = g.AddComponent<CapsuleCollider>();
         c->radius = 0.25f;
         c->height = 1.5f;
         // Lying along z, the capsule touches the ground with its side, so the length of 1.5 plays
         // no part in the rest height.
         c->direction = 2;
       }},
      {"object scale shrinks the box", 0.25f,
       [](GameObject& g) {
         // The unit box becomes 1 · 0.5 = 0.5 high, so its half height is 0.25. The x and z scales
         // do not matter here.
         g.transform().SetLocalScale(Vec3(2, 0.5f, 2));
         g.AddComponent<BoxCollider>();
       }},
      {"box centre offset lifts the object origin", 0.8f,
       [](GameObject& g) {
         auto* b = g.AddComponent<BoxCollider>();
         // The bottom of the box is at -0.3 - 0.5 = -0.8 from the origin, so the origin rests at
         // 0.8.
         b->center = Vec3(0, -0.3f, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    World w;
    // Asked for before there are any objects, so that the module is in this world first; the
    // reference itself is not needed.
    auto& phys = w.Module<PhysicsWorld>();
    (void)phys;
    GameObject* ground = w.CreateObject("Ground");
    ground->transform().SetPosition(Vec3(0, -0.5f, 0));
    ground->AddComponent<BoxCollider>()->size = Vec3(100, 1, 100);
    GameObject* g = w.CreateObject("Dropped");
    g->transform().SetPosition(Vec3(0, 3, 0));
    c.build(*g);
    g->AddComponent<RigidBody>()->SetMass(2.0f);
    // 240 frames. Falling 3 m takes about 0.8 s under Earth gravity, which leaves about 3 s for
    // the shape to settle.
    w.RunFor(4.0f, 1.0f / 60.0f);
    EXPECT_NEAR(g->transform().position().y, c.restHeight, 0.01f);
    EXPECT_NEAR(g->GetComponent<RigidBody>()->velocity().y, 0.0f, 0.05f);
  }
}

TEST_F(PhysicsBody, DragSlowsByTheStepLaw) {
  physics.gravity = Vec3(0.0f);
  struct Case {
    const char* reason;
    float drag;
    int steps;
  };
  const Case cases[] = {
      {"no drag keeps the speed", 0.0f, 50},
      {"light drag", 0.5f, 50},
      {"heavy drag over a long run", 5.0f, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    GameObject* g = Ball(Vec3(0, 10, 0), 0.5f, 3.0f, c.reason);
    auto* rb = g->GetComponent<RigidBody>();
    rb->drag = c.drag;
    rb->angularDrag = c.drag;
    // Well above the 4 rad/s used here, so the clamp on angular speed cannot be mistaken for drag.
    rb->maxAngularVelocity = 100.0f;
    rb->SetVelocity(Vec3(10, 0, 0));
    rb->SetAngularVelocity(Vec3(0, 4, 0));
    Steps(c.steps);
    // Each step divides the speed by 1 + drag · dt. With dt = 0.02 and drag 0.5, 50 steps leave 10
    // / 1.01^50 = 6.080 m/s. Continuous decay, exp(-0.5), would leave 6.065, which the tolerance
    // of 1e-3 tells apart.
    const float factor = std::pow(1.0f / (1.0f + c.drag * kStep), static_cast<float>(c.steps));
    EXPECT_NEAR(rb->velocity().x, 10.0f * factor, 1e-3f);
    EXPECT_NEAR(rb->angularVelocity().y, 4.0f * factor, 1e-3f);
    // The next case puts its ball at the same place, so this one has to go first or the two would
    // overlap.
    world.DestroyImmediate(g);
  }
}

TEST_F(PhysicsBody, ForceModesGiveTheirVelocityChangeInOneStep) {
  physics.gravity = Vec3(0.0f);
  constexpr float kMass = 2.0f;
  struct Case {
    const char* reason;
    ForceMode mode;
    float expectedDv;  // for an argument of 10
  };
  // With a step of 0.02 s and a mass of 2, the four modes give 0.1, 0.2, 5 and 10 m/s.
  const Case cases[] = {
      {"force spreads over the step: F·dt/m", ForceMode::Force, 10.0f * kStep / kMass},
      {"acceleration ignores mass: a·dt", ForceMode::Acceleration, 10.0f * kStep},
      {"impulse: J/m", ForceMode::Impulse, 10.0f / kMass},
      {"velocity change: as given", ForceMode::VelocityChange, 10.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    GameObject* g = Ball(Vec3(0, 10, 0), 0.5f, kMass, c.reason);
    auto* rb = g->GetComponent<RigidBody>();
    rb->angularDrag = 0.0f;
    // The largest spins expected here are far above the 4 or so rad/s of other tests, so the cap
    // is lifted out of the way.
    rb->maxAngularVelocity = 1000.0f;
    // With no gravity the ball is still at rest after this step, so what is measured below comes
    // from the push alone.
    Steps(1);
    rb->AddForce(Vec3(10, 0, 0), c.mode);
    // Angular: a sphere's inertia is 2/5·m·r² about any axis (Bullet takes it from the box around it).
    rb->AddTorque(Vec3(0, 10, 0), c.mode);
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, c.expectedDv, 1e-4f);
    // Read back from the body instead of computed, so the check holds for whatever inertia the
    // body really uses.
    const float inertia = rb->inertiaTensor().y;
    const bool needsInertia = c.mode == ForceMode::Force || c.mode == ForceMode::Impulse;
    // expectedDv has already been divided by the mass, so multiplying by kMass gives back the
    // angular impulse, which is then divided by the inertia. If the inertia were 0.2, the impulse
    // case would give 5 · 2 / 0.2 = 50 rad/s. The other two modes ignore inertia just as they
    // ignore mass.
    const float expectedW = needsInertia ? c.expectedDv * kMass / inertia : c.expectedDv;
    // Relative tolerance above 1 rad/s and absolute below it, since the expected spins differ
    // widely between the modes.
    EXPECT_NEAR(rb->angularVelocity().y, expectedW, 1e-3f * std::max(1.0f, expectedW));
    world.DestroyImmediate(g);
  }
}

// Pushes from the component's own fixed update. The body has to be set before the first step,
// because it is used without a check.
class PushInFixedUpdate : public Component {
 public:
  RigidBody* body = nullptr;
  void FixedUpdate() override { body->AddForce(Vec3(0, 0, 100)); }
};

// Pushes from inside the physics step. It is registered by address, so it must be removed while it
// is still alive, and its body must be set before a step runs.
class PushInListener : public PhysicsStepListener {
 public:
  RigidBody* body = nullptr;
  int calls = 0;
  float lastDt = 0.0f;
  void OnPhysicsSubstep(float dt) override {
    ++calls;
    lastDt = dt;
    body->AddForceAtPosition(Vec3(0, 0, 100), body->worldCenterOfMass());
  }
};

TEST_F(PhysicsBody, ForcesFromFixedUpdateAndStepListenersActInTheSameStep) {
  physics.gravity = Vec3(0.0f);
  GameObject* a = Ball(Vec3(0, 0, 0), 0.5f, 10.0f, "A");
  GameObject* b = Ball(Vec3(5, 0, 0), 0.5f, 10.0f, "B");
  a->AddComponent<PushInFixedUpdate>()->body = a->GetComponent<RigidBody>();
  PushInListener listener;
  listener.body = b->GetComponent<RigidBody>();
  physics.AddStepListener(&listener);
  Steps(1);
  // 100 · 0.02 / 10 = 0.2 m/s after a single step. A force that only took effect one step later
  // would still read 0 here.
  EXPECT_NEAR(a->GetComponent<RigidBody>()->velocity().z, 100.0f * kStep / 10.0f, 1e-5f);
  EXPECT_NEAR(b->GetComponent<RigidBody>()->velocity().z, 100.0f * kStep / 10.0f, 1e-5f);
  // One call, with the full step as its dt: a fixed step is not split up here.
  EXPECT_EQ(listener.calls, 1);
  EXPECT_FLOAT_EQ(listener.lastDt, kStep);
  physics.RemoveStepListener(&listener);
  Steps(3);
  EXPECT_EQ(listener.calls, 1);
}

TEST_F(PhysicsBody, CentreOfMassIsAutomaticOrFixedAndForcesThroughItDoNotSpin) {
  physics.gravity = Vec3(0.0f);
  GameObject* g = world.CreateObject("Dumbbell");
  GameObject* left = world.CreateObject("Left", &g->transform());
  GameObject* right = world.CreateObject("Right", &g->transform());
  left->transform().SetLocalPosition(Vec3(-1, 0, 0));
  right->transform().SetLocalPosition(Vec3(2, 0, 0));
  // The colliders sit on the children and the body on the parent, so the automatic centre of mass
  // has to gather shapes from below it.
  left->AddComponent<BoxCollider>();
  right->AddComponent<BoxCollider>()->size = Vec3(2, 1, 1);  // twice the volume
  auto* rb = g->AddComponent<RigidBody>();
  rb->SetMass(3.0f);
  // Volume-weighted: (1·(-1) + 2·2) / 3 = 1.
  EXPECT_NEAR(rb->centerOfMass().x, 1.0f, 1e-5f);
  EXPECT_NEAR(rb->worldCenterOfMass().x, 1.0f, 1e-5f);

  // The root is at the origin and not turned, so this local offset reads the same in world space.
  rb->SetCenterOfMass(Vec3(0, -0.25f, 0));
  EXPECT_NEAR(rb->worldCenterOfMass().y, -0.25f, 1e-5f);
  EXPECT_NEAR(rb->position().x, 0.0f, 1e-5f) << "moving the centre of mass keeps the body where it is";
  rb->AddForceAtPosition(Vec3(0, 0, 30), rb->worldCenterOfMass());
  Steps(10);
  EXPECT_NEAR(Magnitude(rb->angularVelocity()), 0.0f, 1e-4f);
  // The force acts for one step and is then used up: 30 · 0.02 / 3 = 0.2 m/s even after ten steps,
  // not 2.
  EXPECT_NEAR(rb->velocity().z, 30.0f * kStep / 3.0f, 1e-4f);

  rb->AddForceAtPosition(Vec3(0, 0, 30), rb->worldCenterOfMass() + Vec3(1, 0, 0));
  Steps(1);
  // An arm of 1 m along x and a force along z give a torque of -30 N m about y, hence the absolute
  // value.
  EXPECT_GT(std::fabs(rb->angularVelocity().y), 1e-3f) << "off-centre force turns the body";
}

TEST_F(PhysicsBody, InertiaComesFromTheCollidersOrAUnitSphere) {
  GameObject* box = Box(Vec3(0, 5, 0), Vec3(2, 1, 4), 6.0f);
  const Vec3 i = box->GetComponent<RigidBody>()->inertiaTensor();
  // A solid box has m/12 times the sum of the squares of the two sides across the axis. Sides 2,
  // 1, 4 and mass 6 give 8.5, 10 and 2.5.
  EXPECT_NEAR(i.x, 6.0f / 12.0f * (1 + 16), 0.02f);
  EXPECT_NEAR(i.y, 6.0f / 12.0f * (4 + 16), 0.02f);
  EXPECT_NEAR(i.z, 6.0f / 12.0f * (4 + 1), 0.02f);

  GameObject* point = world.CreateObject("Point");
  auto* rb = point->AddComponent<RigidBody>();
  rb->SetMass(5.0f);
  // 2/5 · m · r² with r = 1, so a mass of 5 gives 2.
  EXPECT_NEAR(rb->inertiaTensor().x, 0.4f * 5.0f, 1e-5f);
  Steps(10);
  EXPECT_LT(point->transform().position().y, -0.01f) << "a body without colliders still falls";
}

TEST_F(PhysicsBody, BadMassIsRefusedAndTheOldOneKept) {
  GameObject* g = Box(Vec3(0));
  auto* rb = g->GetComponent<RigidBody>();
  rb->SetMass(4.0f);
  LogCapture log;
  // NaN and infinity are in the list because both would slip past a plain test for mass <= 0.
  for (float bad : {0.0f, -1.0f, NAN, INFINITY}) rb->SetMass(bad);
  EXPECT_FLOAT_EQ(rb->mass(), 4.0f);
  EXPECT_EQ(log.Count(LogLevel::Error), 4u);
  EXPECT_TRUE(log.Contains("mass must be a positive number", LogLevel::Error));
}

TEST_F(PhysicsBody, AngularSpeedIsClampedToItsMaximum) {
  physics.gravity = Vec3(0.0f);
  GameObject* g = Ball(Vec3(0));
  auto* rb = g->GetComponent<RigidBody>();
  rb->angularDrag = 0.0f;
  rb->maxAngularVelocity = 3.0f;
  rb->AddTorque(Vec3(0, 1000, 0), ForceMode::VelocityChange);
  // The step is needed before reading: 1000 rad/s is asked for and 3 must be left. Drag is off, so
  // the limit is met exactly.
  Steps(1);
  EXPECT_NEAR(Magnitude(rb->angularVelocity()), 3.0f, 1e-4f);
}

TEST_F(PhysicsBody, MovingTheTransformTeleportsADynamicBody) {
  Ground();
  GameObject* g = Box(Vec3(0, 0.5f, 0));
  auto* rb = g->GetComponent<RigidBody>();
  Seconds(1.0f);
  g->transform().SetPosition(Vec3(10, 5, 0));
  Steps(1);
  EXPECT_NEAR(rb->position().x, 10.0f, 1e-4f);
  // One step of falling costs only about 4 mm, so a value near 5 shows that the old physics pose
  // did not overwrite the new Transform.
  EXPECT_GT(rb->position().y, 4.9f);
  Seconds(3.0f);
  EXPECT_NEAR(g->transform().position().y, 0.5f, 0.01f) << "falls again from where it was put";
}

TEST_F(PhysicsBody, KinematicBodyFollowsMovePositionAndPushesDynamicOnes) {
  physics.gravity = Vec3(0.0f);
  GameObject* pusher = Box(Vec3(-2, 0, 0), Vec3(1), 1.0f, "Pusher");
  auto* kin = pusher->GetComponent<RigidBody>();
  kin->SetKinematic(true);
  GameObject* ball = Ball(Vec3(0, 0, 0), 0.5f, 1.0f, "Target");
  for (int i = 1; i <= 50; ++i) {
    // The gap between box and ball is 1 m, so they meet after 20 steps of 0.05 m and the other 30
    // steps push.
    kin->MovePosition(Vec3(-2.0f + 0.05f * i, 0, 0));  // 2.5 m/s
    Steps(1);
  }
  EXPECT_NEAR(pusher->transform().position().x, 0.5f, 1e-4f) << "the Transform follows the kinematic move";
  EXPECT_GT(ball->transform().position().x, 0.9f) << "pushed ahead of the kinematic box";
  EXPECT_GT(ball->GetComponent<RigidBody>()->velocity().x, 1.0f);
  EXPECT_FLOAT_EQ(kin->velocity().y, 0.0f);
}

TEST_F(PhysicsBody, SleepingBodyWakesWhenPushed) {
  Ground();
  GameObject* g = Box(Vec3(0, 0.5f, 0));
  auto* rb = g->GetComponent<RigidBody>();
  Seconds(4.0f);
  EXPECT_TRUE(rb->IsSleeping()) << "a resting box falls asleep";
  rb->AddForce(Vec3(0, 0, 50), ForceMode::Impulse);
  // The push itself wakes the body; no step has run yet.
  EXPECT_FALSE(rb->IsSleeping());
  Steps(5);
  EXPECT_GT(g->transform().position().z, 0.1f);
}

TEST_F(PhysicsBody, InstantiatedTemplateSimulatesOnItsOwn) {
  Ground();
  GameObject* tpl = world.CreateTemplate("Crate");
  tpl->AddComponent<BoxCollider>()->size = Vec3(0.5f);
  tpl->AddComponent<RigidBody>()->SetMass(3.0f);
  GameObject* a = world.Instantiate(*tpl, Vec3(0, 2, 0), IdentityQuat());
  GameObject* b = world.Instantiate(*tpl, Vec3(3, 4, 0), IdentityQuat());
  Seconds(4.0f);
  EXPECT_NEAR(a->transform().position().y, 0.25f, 0.01f);
  EXPECT_NEAR(b->transform().position().y, 0.25f, 0.01f);
  EXPECT_FLOAT_EQ(b->GetComponent<RigidBody>()->mass(), 3.0f);
  // Two, not three: the template has a RigidBody as well but does not take part in the simulation.
  EXPECT_EQ(physics.bodyCount(), 2);
}

TEST_F(PhysicsBody, DisablingTheBodyLeavesItsCollidersAsStaticGeometry) {
  Ground();
  GameObject* shelf = Box(Vec3(0, 3, 0), Vec3(2, 0.2f, 2), 1.0f, "Shelf");
  shelf->GetComponent<RigidBody>()->SetEnabled(false);
  GameObject* ball = Ball(Vec3(0, 4, 0), 0.25f);
  Seconds(2.0f);
  EXPECT_NEAR(shelf->transform().position().y, 3.0f, 1e-5f) << "no body: it does not fall";
  // The shelf is 0.2 thick, so its top is at 3.1, and the ball adds its radius.
  EXPECT_NEAR(ball->transform().position().y, 3.1f + 0.25f, 0.01f) << "but it still holds things up";
  EXPECT_EQ(physics.bodyCount(), 1);
}

}  // namespace
}  // namespace platform::test
