/*
 * Checks how a ConfigurableJoint restrains a body along and about its axes, to the world or to a
 * second body. Each test sets the motion of the six axes, lets one step pass so that the joint is
 * built from the poses the bodies have then, and afterwards pushes them and measures how far they
 * went. MotionOf lets the tests address the six motion fields by index. The later tests change or
 * lose the connection while the simulation is running.
 */
#include "PhysicsFixture.h"
#include "platform/physics/ConfigurableJoint.h"

namespace platform::test {
namespace {

using PhysicsJoint = PhysicsTest;

// The array is local, but the pointer returned leads to a field of `j`, so writing through it
// changes the joint. `axis` must be 0 to 5, which is not checked here.
JointMotion* MotionOf(ConfigurableJoint& j, int axis) {
  JointMotion* all[6] = {&j.xMotion, &j.yMotion, &j.zMotion, &j.angularXMotion, &j.angularYMotion, &j.angularZMotion};
  return all[axis];
}

TEST_F(PhysicsJoint, LockedAxesHoldAndFreeAxesMove) {
  physics.gravity = Vec3(0.0f);
  struct Case {
    const char* reason;
    int axis;  // 0-2 linear x y z, 3-5 angular x y z
  };
  const Case cases[] = {
      {"linear x", 0}, {"linear y", 1}, {"linear z", 2}, {"angular x", 3}, {"angular y", 4}, {"angular z", 5},
  };
  for (const Case& c : cases) {
    for (JointMotion motion : {JointMotion::Locked, JointMotion::Free}) {
      SCOPED_TRACE(std::string(c.reason) + (motion == JointMotion::Locked ? " locked" : " free"));
      // A new world for each combination, so no speed or pose carries over.
      World w;
      auto& phys = w.Module<PhysicsWorld>();
      phys.gravity = Vec3(0.0f);
      GameObject* g = w.CreateObject("Hinged");
      g->transform().SetPosition(Vec3(0, 2, 0));
      g->AddComponent<BoxCollider>();
      auto* rb = g->AddComponent<RigidBody>();
      // Drag would slow the turning and blur the difference between a locked and a free angular
      // axis.
      rb->angularDrag = 0.0f;
      auto* joint = g->AddComponent<ConfigurableJoint>();
      // All six are locked first, so the axis under test is the one difference between the two
      // runs.
      for (int a = 0; a < 6; ++a) *MotionOf(*joint, a) = JointMotion::Locked;
      *MotionOf(*joint, c.axis) = motion;
      w.RunFrames(1, kStep);
      ASSERT_TRUE(joint->isBuilt());
      // Push along (or turn about) the axis under test, and off it, for half a second.
      Vec3 dir(0.0f);
      // Linear and angular axes share this mapping: 4 (angular y) gives 4 % 3 = 1, the y
      // component.
      dir[c.axis % 3] = 1.0f;
      const Vec3 off = Vec3(1, 1, 1) - dir;
      for (int i = 0; i < 25; ++i) {
        if (c.axis < 3) {
          // `dir` and `off` add up to (1, 1, 1), so the body is pushed equally along x, y and z in
          // each case. What moves is decided by the joint alone.
          rb->AddForce(dir * 20.0f + off * 20.0f);
        } else {
          rb->AddTorque(dir * 2.0f + off * 2.0f);
        }
        w.RunFrames(1, kStep);
      }
      const Vec3 moved = g->transform().position() - Vec3(0, 2, 0);
      const Vec3 turned = EulerAngles(g->transform().rotation());
      // Measured as the shortest way from zero, so that a reading of 359° counts as a turn of 1°.
      auto turnedAbout = [&](int a) { return std::fabs(DeltaAngle(0.0f, turned[a])); };
      if (c.axis < 3) {
        if (motion == JointMotion::Free)
          EXPECT_GT(std::fabs(moved[c.axis]), 0.5f);
        else
          EXPECT_LT(std::fabs(moved[c.axis]), 0.01f);
        // Looks at the next axis round: a test of z (2) checks (2 + 1) % 3 = 0, which is x.
        EXPECT_LT(std::fabs(moved[(c.axis + 1) % 3]), 0.01f) << "the other axes stay locked";
      } else {
        if (motion == JointMotion::Free)
          EXPECT_GT(turnedAbout(c.axis - 3), 5.0f);
        else
          EXPECT_LT(turnedAbout(c.axis - 3), 0.5f);
        // The same idea for angular axes, with 3 already taken off: angular z (5) checks (5 - 2) %
        // 3 = 0, the turn about x.
        EXPECT_LT(turnedAbout((c.axis - 2) % 3), 1.0f) << "the other axes stay locked";
        EXPECT_LT(Magnitude(moved), 0.01f);
      }
    }
  }
}

TEST_F(PhysicsJoint, HitchedBodiesMoveTogetherUntilTheAxesAreFreed) {
  physics.gravity = Vec3(0.0f);
  GameObject* truck = Box(Vec3(0, 1, 0), Vec3(2, 1, 4), 2000.0f, "Truck");
  GameObject* trailer = Box(Vec3(0, 1, -5), Vec3(2, 1, 4), 1000.0f, "Trailer");
  auto* joint = trailer->AddComponent<ConfigurableJoint>();
  // 2.5 m ahead of the trailer's centre at z = -5 is world z = -2.5, halfway across the 1 m gap.
  // Seen from the truck at z = 0 that is also -2.5, the value expected in connectedAnchor.
  joint->anchor = Vec3(0, 0, 2.5f);
  joint->connectedBody = truck->GetComponent<RigidBody>();
  for (int a = 0; a < 6; ++a) *MotionOf(*joint, a) = JointMotion::Locked;
  Steps(1);
  ASSERT_TRUE(joint->isBuilt());
  EXPECT_NEAR(joint->connectedAnchor.z, -2.5f, 1e-4f) << "filled in from where the bodies stand";
  auto* truckBody = truck->GetComponent<RigidBody>();
  truckBody->SetVelocity(Vec3(0, 0, 5));
  Steps(50);
  const float gap = truck->transform().position().z - trailer->transform().position().z;
  EXPECT_NEAR(gap, 5.0f, 0.01f);
  // The trailer starts at rest. Sharing the truck's momentum gives both about 2000 × 5 / 3000 =
  // 3.3 m/s, so it covers some 3.3 m in the one second.
  EXPECT_GT(trailer->transform().position().z, -5.0f + 2.0f) << "the trailer was pulled along";

  for (int a = 0; a < 6; ++a) *MotionOf(*joint, a) = JointMotion::Free;  // unhitched at run time
  joint->connectedBody = nullptr;
  // Taken before the truck speeds up, so any pull still left in the joint would show as a change
  // from this value.
  const float trailerSpeed = trailer->GetComponent<RigidBody>()->velocity().z;
  truckBody->SetVelocity(Vec3(0, 0, 15));
  Steps(25);
  EXPECT_NEAR(trailer->GetComponent<RigidBody>()->velocity().z, trailerSpeed, 0.05f) << "no longer pulled";
  EXPECT_GT(truck->transform().position().z - trailer->transform().position().z, 7.0f);
}

TEST_F(PhysicsJoint, AxesAreLocalUnlessConfiguredInWorldSpace) {
  struct Case {
    const char* reason;
    bool worldSpace;
    bool movesAlongWorldX;
  };
  const Case cases[] = {
      {"local x of a body turned 90° about y is world -z, so world x is locked", false, false},
      {"in world space the free x axis is world x", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    World w;
    w.Module<PhysicsWorld>().gravity = Vec3(0.0f);
    GameObject* g = w.CreateObject("Slider");
    // The force below points along world x. It acts on the free axis in world space, but on a
    // locked one when the axes turn with the body.
    g->transform().SetRotation(Euler(0, 90, 0));
    g->AddComponent<BoxCollider>();
    auto* rb = g->AddComponent<RigidBody>();
    auto* joint = g->AddComponent<ConfigurableJoint>();
    for (int a = 0; a < 6; ++a) *MotionOf(*joint, a) = JointMotion::Locked;
    joint->xMotion = JointMotion::Free;
    joint->configuredInWorldSpace = c.worldSpace;
    w.RunFrames(1, kStep);
    for (int i = 0; i < 25; ++i) {
      rb->AddForce(Vec3(20, 0, 0));
      w.RunFrames(1, kStep);
    }
    // Compares two bools, so one line covers both the case that must slide and the case that must
    // hold.
    EXPECT_EQ(std::fabs(g->transform().position().x) > 0.5f, c.movesAlongWorldX);
  }
}

TEST_F(PhysicsJoint, LimitedAxisStopsAtItsLimit) {
  physics.gravity = Vec3(0.0f);
  GameObject* g = Box(Vec3(0));
  auto* rb = g->GetComponent<RigidBody>();
  auto* joint = g->AddComponent<ConfigurableJoint>();
  for (int a = 0; a < 6; ++a) *MotionOf(*joint, a) = JointMotion::Locked;
  joint->yMotion = JointMotion::Limited;
  joint->linearLimit.limit = 0.3f;
  // The joint is built while the body is at y = 0, and the limit counts from there.
  Steps(1);
  rb->SetVelocity(Vec3(0, 3, 0));
  // Without the limit, one second at 3 m/s would carry the body 3 m. It must also still be at 0.3
  // afterwards, not have bounced back.
  Steps(50);
  EXPECT_NEAR(g->transform().position().y, 0.3f, 0.02f);
}

TEST_F(PhysicsJoint, DestroyingTheConnectedBodyLeavesAWorkingJoint) {
  GameObject* a = Box(Vec3(0, 5, 0), Vec3(1), 1.0f, "A");
  GameObject* b = Box(Vec3(0, 5, 2), Vec3(1), 1.0f, "B");
  auto* joint = a->AddComponent<ConfigurableJoint>();
  joint->connectedBody = b->GetComponent<RigidBody>();
  // This is the one axis the test locks, and z is accordingly the one coordinate checked at the
  // end.
  joint->zMotion = JointMotion::Locked;
  Steps(2);
  ASSERT_TRUE(joint->isBuilt());
  world.DestroyImmediate(b);
  Steps(2);
  // The reference empties itself when its body is destroyed, and nothing here resets it.
  EXPECT_EQ(joint->connectedBody.get(), nullptr);
  EXPECT_EQ(physics.jointCount(), 1) << "rebuilt against the world";
  Steps(20);
  // The hold on z has to survive the change from a partner body to the world, at the place where A
  // was.
  EXPECT_NEAR(a->transform().position().z, 0.0f, 0.01f);
}

}  // namespace
}  // namespace platform::test
