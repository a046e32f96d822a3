/*
 * Checks which contact and trigger callbacks reach which object, how often, and what they carry.
 * Most scenes attach a ContactLog to one or both sides, run physics steps and read the recorded
 * entries afterwards. Small components defined here go further and destroy objects or bodies from
 * inside a callback, while the pairs of that step are still being reported. The rule behind these
 * tests is that a pair which entered also exits once, even when one side disappears. A final test
 * compares friction values by whether a box slides.
 */
#include "PhysicsFixture.h"

namespace platform::test {
namespace {

using PhysicsCollision = PhysicsTest;
using PhysicsTrigger = PhysicsTest;

/// A static trigger box at the origin and a ball flying through it along x at constant speed.
class PhysicsTriggerPass : public PhysicsTest {
 protected:
  // The ball starts at x = -3 and overlaps the zone while its centre is between -1.25 and 1.25,
  // the zone's half size plus the ball's radius. Gravity is off so that it flies straight.
  void SetUp() override {
    physics.gravity = Vec3(0.0f);
    zone = world.CreateObject("Zone");
    auto* box = zone->AddComponent<BoxCollider>();
    box->size = Vec3(2);
    box->isTrigger = true;
    zoneLog = zone->AddComponent<ContactLog>();
    ball = Ball(Vec3(-3, 0, 0), 0.25f, 1.0f, "Ball");
    ballLog = ball->AddComponent<ContactLog>();
    ball->GetComponent<RigidBody>()->SetVelocity(Vec3(5, 0, 0));  // 0.1 m per step
  }
  GameObject* zone = nullptr;
  GameObject* ball = nullptr;
  ContactLog* zoneLog = nullptr;
  ContactLog* ballLog = nullptr;
};

TEST_F(PhysicsTriggerPass, EnterStaysAndExitReachBothSidesOnceEach) {
  Steps(100);  // 10 m: in, across the 2.5 m it overlaps, and out
  for (ContactLog* log : {zoneLog, ballLog}) {
    SCOPED_TRACE(log->gameObject().name);
    ASSERT_FALSE(log->entries.empty());
    EXPECT_EQ(log->Count("trigger-enter"), 1);
    EXPECT_EQ(log->Count("trigger-exit"), 1);
    // 2.5 m at 0.1 m per step gives about 25 steps inside. The bound of 20 leaves room for the
    // enter and for how the edges fall between steps.
    EXPECT_GE(log->Count("trigger-stay"), 20);
    EXPECT_EQ(log->entries.front().what, "trigger-enter");
    EXPECT_EQ(log->entries.back().what, "trigger-exit");
    EXPECT_EQ(log->Count("collision-enter"), 0) << "a trigger never collides";
  }
  // Each side is told about the other one, not about itself.
  EXPECT_EQ(zoneLog->entries.front().other, "Ball");
  EXPECT_EQ(ballLog->entries.front().other, "Zone");
  EXPECT_NEAR(ball->GetComponent<RigidBody>()->velocity().x, 5.0f, 1e-4f) << "passing a trigger does not slow";
}

TEST_F(PhysicsTriggerPass, ExitReachesTheZoneWhenTheOtherSideGoesAway) {
  struct Case {
    const char* reason;
    void (*remove)(World&, GameObject& ball);
  };
  // The four ways differ in when the ball goes: the first waits for the end of the frame, the
  // second acts within the call, and the last two leave the object alive but out of the
  // simulation.
  const Case cases[] = {
      {"destroyed at the end of the frame", [](World& w, GameObject& b) { w.Destroy(&b); }},
      {"destroyed at once", [](World& w, GameObject& b) { w.DestroyImmediate(&b); }},
      {"deactivated", [](World&, GameObject& b) { b.SetActive(false); }},
      {"collider disabled", [](World&, GameObject& b) { b.GetComponent<SphereCollider>()->SetEnabled(false); }},
  };
  // The fixture's flying ball would add enters and exits of its own, so it goes before the first
  // step.
  world.DestroyImmediate(ball);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    zoneLog->entries.clear();
    // A Ref can be tested after its object has been destroyed, which the clean-up at the end of
    // the loop depends on.
    Ref<GameObject> b = Ball(Vec3(0, 0, 0), 0.25f, 1.0f, "Ball");
    Steps(3);
    // Without a recorded enter, the exit expected below would prove nothing.
    ASSERT_EQ(zoneLog->Count("trigger-enter"), 1);
    c.remove(world, *b);
    Steps(3);
    EXPECT_EQ(zoneLog->Count("trigger-exit"), 1);
    EXPECT_EQ(zoneLog->entries.back().what, "trigger-exit");
    EXPECT_EQ(zoneLog->entries.back().other, "Ball");
    // True for the deactivated ball and the one with its collider disabled, which still exist.
    // Left in place, they would pile up from case to case.
    if (b) world.DestroyImmediate(b.get());
    Steps(1);
  }
}

TEST_F(PhysicsTrigger, TriggerChildFollowsItsBodyAndIgnoresThatBody) {
  physics.gravity = Vec3(0.0f);
  GameObject* car = Box(Vec3(0), Vec3(2, 1, 4), 100.0f, "Car");
  GameObject* sensor = world.CreateObject("Sensor", &car->transform());
  // The sensor is centred 3 m ahead of the car's centre, beyond the nose at 2. It therefore
  // reaches the post long before the car's own box does.
  sensor->transform().SetLocalPosition(Vec3(0, 0, 3));
  auto* s = sensor->AddComponent<SphereCollider>();
  s->isTrigger = true;
  s->radius = 0.5f;
  ContactLog* carLog = car->AddComponent<ContactLog>();
  GameObject* post = world.CreateObject("Post");
  post->transform().SetPosition(Vec3(0, 0, 10));
  post->AddComponent<BoxCollider>()->size = Vec3(0.2f, 2, 0.2f);
  car->GetComponent<RigidBody>()->SetVelocity(Vec3(0, 0, 5));
  // 30 steps of 0.02 s at 5 m/s move everything 3 m, and the sensor is still well short of the
  // post at z = 10.
  Steps(30);  // the sensor's centre is at z = 6
  EXPECT_TRUE(carLog->entries.empty()) << "the sensor never reports its own car";
  Steps(40);  // the sensor is at z = 10, inside the post; the car's nose at 9 is short of it
  // The log sits on the car while the collider sits on the child, so the callback has to travel
  // from the sensor to the object that owns the body.
  ASSERT_EQ(carLog->Count("trigger-enter"), 1) << "the body's object hears its child trigger";
  EXPECT_EQ(carLog->First("trigger-enter")->other, "Post");
  EXPECT_EQ(s->attachedRigidbody(), car->GetComponent<RigidBody>());
}

TEST_F(PhysicsCollision, DropOnGroundReportsEnterStaysExitOnBothSides) {
  GameObject* ground = Ground();
  ContactLog* groundLog = ground->AddComponent<ContactLog>();
  constexpr float kMass = 2.0f;
  GameObject* box = Box(Vec3(0, 2.5f, 0), Vec3(1), kMass);
  ContactLog* boxLog = box->AddComponent<ContactLog>();
  Seconds(2.0f);  // falls 2 m: hits at about 6.3 m/s
  // Points into the log's vector. Further steps may append entries and move them, so `hit` and
  // `seen` are read before the next call to Steps.
  const ContactLog::Entry* hit = boxLog->First("collision-enter");
  // ASSERT, because the checks below dereference the pointer.
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->other, "Ground");
  EXPECT_EQ(hit->collision.rigidbody, nullptr) << "the ground is static";
  EXPECT_EQ(hit->collision.transform, &ground->transform());
  ASSERT_FALSE(hit->collision.contacts.empty());
  for (const ContactPoint& p : hit->collision.contacts) {
    EXPECT_NEAR(p.normal.y, 1.0f, 1e-3f) << "normal points from the ground to the box";
    EXPECT_NEAR(p.point.y, 0.0f, 0.05f);
    EXPECT_EQ(p.thisCollider, box->GetComponent<Collider>());
    EXPECT_EQ(p.otherCollider, ground->GetComponent<Collider>());
  }
  // The box's lower face starts 2 m above the ground, so v = sqrt(2gh) = sqrt(39.24), about 6.26
  // m/s.
  const float impact = std::sqrt(2.0f * 9.81f * 2.0f);
  EXPECT_NEAR(hit->collision.relativeVelocity.y, impact, 0.35f) << "ground minus box: the closing speed, upwards";
  // Stopping 2 kg at 6.26 m/s takes about 12.5 N·s. The accepted band runs from half to one and a
  // half times that, roughly 6.3 to 18.8, since the solver may spread the stop over several steps.
  EXPECT_GT(hit->collision.impulse.y, 0.5f * kMass * impact) << "the impact impulse stops the box";
  EXPECT_LT(hit->collision.impulse.y, 1.5f * kMass * impact);

  const ContactLog::Entry* seen = groundLog->First("collision-enter");
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(seen->other, "Box");
  EXPECT_EQ(seen->collision.rigidbody, box->GetComponent<RigidBody>());
  // The same contact seen from the ground: normal, impulse and relative velocity keep their size
  // and change sign.
  EXPECT_NEAR(seen->collision.contacts.front().normal.y, -1.0f, 1e-3f);
  EXPECT_NEAR(seen->collision.impulse.y, -hit->collision.impulse.y, 1e-3f);
  EXPECT_NEAR(seen->collision.relativeVelocity.y, -hit->collision.relativeVelocity.y, 1e-4f);

  EXPECT_EQ(boxLog->Count("collision-enter"), 1) << "resting does not flicker";
  // The fall takes about 0.64 s of the 2 s, which leaves some 68 steps of resting contact.
  EXPECT_GT(boxLog->Count("collision-stay"), 30);
  // Moving the box out of reach ends the contact without any callback having removed it. Two steps
  // are enough for the exit to arrive.
  box->transform().SetPosition(Vec3(0, 5, 0));
  Steps(2);
  EXPECT_EQ(boxLog->Count("collision-exit"), 1);
  EXPECT_EQ(groundLog->Count("collision-exit"), 1);
  // An exit has no touching points left to report, so its contact list is empty.
  EXPECT_TRUE(boxLog->entries.back().collision.contacts.empty());
}

// The body sits on the parent and the collider on the child, and the body is added last. The
// collider must still join it, and one contact is then reported to both objects.
TEST_F(PhysicsCollision, ColliderOnAChildReportsToItsObjectAndToTheBodyObject) {
  Ground();
  GameObject* car = world.CreateObject("Car");
  car->transform().SetPosition(Vec3(0, 1, 0));
  GameObject* bumper = world.CreateObject("Bumper", &car->transform());
  bumper->AddComponent<BoxCollider>();
  car->AddComponent<RigidBody>();
  ContactLog* carLog = car->AddComponent<ContactLog>();
  ContactLog* bumperLog = bumper->AddComponent<ContactLog>();
  Seconds(1.0f);
  EXPECT_EQ(carLog->Count("collision-enter"), 1);
  EXPECT_EQ(bumperLog->Count("collision-enter"), 1);
}

/// Destroys whatever it hits, from inside the callback.
class Crusher : public Component {
 public:
  int hits = 0;
  void OnCollisionEnter(const Collision& c) override {
    ++hits;
    // Counted before this line, because the object `c` refers to no longer exists once it returns.
    world().DestroyImmediate(c.gameObject);
  }
};

TEST_F(PhysicsCollision, DestroyingTheOtherObjectInsideACallbackIsSafe) {
  physics.gravity = Vec3(0.0f);
  GameObject* crusher = Box(Vec3(0), Vec3(1), 1.0f, "Crusher");
  // Kinematic, so the balls cannot push it away and both of them meet it at the origin.
  crusher->GetComponent<RigidBody>()->SetKinematic(true);
  auto* c = crusher->AddComponent<Crusher>();
  // Two balls hitting it in the same step, each with a log of its own.
  GameObject* a = Ball(Vec3(-0.74f, 0, 0), 0.25f, 1.0f, "A");
  GameObject* b = Ball(Vec3(0.74f, 0, 0), 0.25f, 1.0f, "B");
  // The balls' inner sides are at 0.74 - 0.25 = 0.49, just inside the crusher's half size of 0.5.
  // Both therefore touch it from the first step, and the first is destroyed while the second's
  // contact is still waiting to be reported.
  a->GetComponent<RigidBody>()->SetVelocity(Vec3(1, 0, 0));
  b->GetComponent<RigidBody>()->SetVelocity(Vec3(-1, 0, 0));
  Steps(5);
  EXPECT_EQ(c->hits, 2);
  EXPECT_EQ(world.Find("A"), nullptr);
  EXPECT_EQ(world.Find("B"), nullptr);
  EXPECT_EQ(physics.colliderCount(), 1);
  // More steps after both are gone show that no contact with a destroyed ball is reported again.
  Steps(5);
  EXPECT_EQ(c->hits, 2);
}

/// Destroys the body of whatever enters, from inside the callback.
class BodyRemover : public Component {
 public:
  int enters = 0;
  void OnTriggerEnter(Collider& other) override {
    // Counts before looking for a body, so an enter whose body is already gone is counted too.
    ++enters;
    // Null for the second sensor, because the first call has destroyed the body they shared.
    if (RigidBody* b = other.attachedRigidbody()) world().DestroyImmediate(b);
  }
};

TEST_F(PhysicsTrigger, DestroyingABodyInsideACallbackLeavesItsTriggersSafe) {
  physics.gravity = Vec3(0.0f);
  GameObject* zone = world.CreateObject("Zone");
  zone->AddComponent<BoxCollider>()->size = Vec3(4);
  // Zone and sensors are all triggers, so this scene also needs enters between two triggers.
  zone->GetComponent<BoxCollider>()->isTrigger = true;
  auto* remover = zone->AddComponent<BodyRemover>();
  GameObject* car = world.CreateObject("Car");
  car->AddComponent<RigidBody>();
  ContactLog* carLog = car->AddComponent<ContactLog>();
  for (float x : {-0.5f, 0.5f}) {
    GameObject* sensor = world.CreateObject("Sensor", &car->transform());
    sensor->transform().SetLocalPosition(Vec3(x, 0, 0));
    sensor->AddComponent<SphereCollider>()->isTrigger = true;
  }
  Steps(3);
  EXPECT_EQ(remover->enters, 2) << "both sensors still enter, the second one after its body is gone";
  EXPECT_EQ(car->GetComponent<RigidBody>(), nullptr);
  // Zero holds even for the first sensor: its own enter removed the body through which the car
  // would have been told.
  EXPECT_EQ(carLog->Count("trigger-enter"), 0) << "the body object is no longer told about its ex-sensors";
  Steps(3);
  EXPECT_EQ(physics.bodyCount(), 0);
  // The zone and two sensors. Removing the body must not take the colliders on its children with
  // it.
  EXPECT_EQ(physics.colliderCount(), 3) << "the sensors stay, as static triggers now";
}

/// Destroys `victim` at once when anything leaves this object's trigger contact.
class ExitRemover : public Component {
 public:
  GameObject* victim = nullptr;
  void OnTriggerExit(Collider&) override {
    // The field is cleared before the destruction starts. Destroying the victim can raise further
    // exits, and one that came back here would otherwise destroy the same object twice.
    if (GameObject* v = std::exchange(victim, nullptr)) world().DestroyImmediate(v);
  }
};

TEST_F(PhysicsTrigger, RemovalsInsideExitCallbacksEndEveryPairOnce) {
  // Two overlapping zones, two balls in both. Zone A goes; ball A hears it and destroys ball B, whose
  // own pairs end inside that callback while zone A's are still being ended.
  physics.gravity = Vec3(0.0f);
  auto zoneAt = [&](const char* name) {
    GameObject* z = world.CreateObject(name);
    auto* box = z->AddComponent<BoxCollider>();
    box->size = Vec3(4);
    box->isTrigger = true;
    return z;
  };
  GameObject* zoneA = zoneAt("Zone A");
  ContactLog* logB = zoneAt("Zone B")->AddComponent<ContactLog>();
  // At x = -0.5 and 0.5 with radius 0.25 the balls do not touch each other, and both lie well
  // inside the zones, which reach 2 m from the origin.
  GameObject* ballA = Ball(Vec3(-0.5f, 0, 0), 0.25f, 1.0f, "Ball A");
  GameObject* ballB = Ball(Vec3(0.5f, 0, 0), 0.25f, 1.0f, "Ball B");
  ballA->AddComponent<ExitRemover>()->victim = ballB;
  ContactLog* logA = ballA->AddComponent<ContactLog>();
  Steps(3);
  // Both balls must be inside zone B first, so that the single exit counted later can be told
  // apart from ball A, which stays in.
  ASSERT_EQ(logB->Count("trigger-enter"), 2);
  zoneA->SetActive(false);
  Steps(3);
  EXPECT_EQ(world.Find("Ball B"), nullptr);
  // Ball A remains inside zone B, so leaving zone A is its one exit.
  EXPECT_EQ(logA->Count("trigger-exit"), 1) << "ball A leaves zone A once";
  EXPECT_EQ(logB->Count("trigger-exit"), 1) << "zone B hears ball B go, once";
  EXPECT_EQ(logB->First("trigger-exit")->other, "Ball B");
}

TEST_F(PhysicsCollision, MaterialsCombineByTheAverage) {
  struct Case {
    const char* reason;
    float groundFriction, boxFriction;
    bool slides;
  };
  // Averages are 0.025, 1 and 0.5. The last row tells averaging from other rules: taking the
  // product or the minimum of 0 and 1 would give 0, and the box would slide.
  const Case cases[] = {
      {"ice on ice slides", 0.0f, 0.05f, true},
      {"rubber on asphalt grips", 1.0f, 1.0f, false},
      {"one slippery side halves the grip", 0.0f, 1.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    World w;
    // The ground stays level and gravity is tilted instead: about 9.22 m/s² presses the box down
    // and 3.36 m/s² pulls it along +z.
    auto& phys = w.Module<PhysicsWorld>();
    // A 20° slope: a box slides when the combined friction is below tan 20° ≈ 0.36.
    phys.gravity = Vec3(0, -9.81f * std::cos(20.0f * kDeg2Rad), 9.81f * std::sin(20.0f * kDeg2Rad));
    GameObject* ground = w.CreateObject("Ground");
    ground->transform().SetPosition(Vec3(0, -0.5f, 0));
    auto* gc = ground->AddComponent<BoxCollider>();
    gc->size = Vec3(100, 1, 100);
    gc->material = std::make_shared<PhysicMaterial>(PhysicMaterial{"ground", c.groundFriction, c.groundFriction, 0});
    GameObject* box = w.CreateObject("Box");
    box->transform().SetPosition(Vec3(0, 0.5f, 0));
    auto* bc = box->AddComponent<BoxCollider>();
    bc->material = std::make_shared<PhysicMaterial>(PhysicMaterial{"box", c.boxFriction, c.boxFriction, 0});
    box->AddComponent<RigidBody>();
    w.RunFor(2.0f, 1.0f / 60.0f);
    // With a friction of 0.025 the box gains about 3.36 - 0.23 = 3.1 m/s², some 6 m in 2 s. The
    // two bounds are therefore far from either outcome.
    const float moved = box->transform().position().z;
    if (c.slides)
      EXPECT_GT(moved, 1.0f);
    else
      EXPECT_LT(moved, 0.05f);
  }
}

}  // namespace
}  // namespace platform::test
