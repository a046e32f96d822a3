/*
 * Checks that transforms in a parent chain turn local poses into world poses and back, with values
 * small enough to work out by hand. The tests build a few objects in their own world, change
 * position, rotation, scale or parent, and compare the results within a small tolerance. They also
 * cover the caching of world poses, a flattened axis, refused cycles, lookup by path and sibling
 * order.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/scene/Scene.h"

namespace platform {
namespace {

void ExpectVec(const Vec3& got, const Vec3& want, float tol = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

TEST(Transform, WorldPoseThroughParentChain) {
  World world;
  GameObject* car = world.CreateObject("Car");
  GameObject* wheel = world.CreateObject("Wheel", &car->transform());
  car->transform().SetPosition({10, 0, 0});
  car->transform().SetRotation(Euler(0, 90, 0));
  car->transform().SetLocalScale({2, 2, 2});
  // World position is parent position + rotation x (scale x local): (0, 0, 1) is scaled to (0, 0,
  // 2), turned to (2, 0, 0) and moved by 10 to (12, 0, 0).
  wheel->transform().SetLocalPosition({0, 0, 1});

  // Local forward 1 m, doubled by scale, turned to +x by the yaw.
  ExpectVec(wheel->transform().position(), {12, 0, 0});
  ExpectVec(wheel->transform().forward(), kRight);
  ExpectVec(car->transform().InverseTransformPoint({12, 0, 0}), {0, 0, 1});
  // Directions take the rotation but not the scale, so the result keeps length 1. TransformVector
  // below also takes the scale and gives length 2; neither adds the car's position.
  ExpectVec(car->transform().TransformDirection(kForward), kRight);
  ExpectVec(car->transform().InverseTransformDirection(kRight), kForward);
  ExpectVec(car->transform().TransformVector({0, 0, 1}), {2, 0, 0});
  ExpectVec(car->transform().InverseTransformVector({2, 0, 0}), {0, 0, 1});
  ExpectVec(wheel->transform().lossyScale(), {2, 2, 2});
  // The fourth component 1 makes the matrix apply its translation, so this must agree with the
  // position found through the hierarchy.
  const Vec3 viaMatrix = Vec3(car->transform().localToWorldMatrix() * Vec4(0, 0, 1, 1));
  ExpectVec(viaMatrix, {12, 0, 0});

  // The world offset from the car is (0, 4, 0). The yaw leaves y alone and the scale of 2 halves
  // it, giving local y = 2.
  wheel->transform().SetPosition({10, 4, 0});
  ExpectVec(wheel->transform().localPosition(), {0, 2, 0});
}

TEST(Transform, CachedWorldPosesFollowEveryChangeAboveThem) {
  World world;
  GameObject* root = world.CreateObject("Root");
  GameObject* body = world.CreateObject("Body", &root->transform());
  GameObject* wheel = world.CreateObject("Wheel", &body->transform());
  wheel->transform().SetLocalPosition({1, 0, 0});
  Transform& w = wheel->transform();
  struct Step {
    std::function<void()> change;
    bool readBetween;  // read the grandchild after the first of two changes
    Vec3 want;
    const char* why;
  };
  // The steps build on each other, so their order matters. The wheel sits at local (1, 0, 0):
  // moving the root gives z = 5, the yaw turns +x to -z for 5 - 1 = 4, and the doubled scale gives
  // 5 - 2 = 3. Without the root only the turned offset, -1, is left.
  const Step steps[] = {
      {[&] {
         root->transform().SetPosition({0, 0, 5});
       },
       false,
       {1, 0, 5},
       "the root moves"},
      {[&] { body->transform().SetLocalRotation(Euler(0, 90, 0)); }, true, {0, 0, 4}, "the middle turns"},
      {[&] {
         root->transform().SetLocalScale({2, 2, 2});
       },
       false,
       {0, 0, 3},
       "the root scales"},
      {[&] { body->transform().SetParent(nullptr, false); }, false, {0, 0, -1}, "the middle leaves, keeping its local"},
      {[&] { body->transform().SetParent(&root->transform(), false); }, true, {0, 0, 3}, "and comes back"},
  };
  uint64_t version = w.version();
  for (const Step& s : steps) {
    if (s.readBetween) (void)w.position();
    s.change();
    // A second change while the grandchild is still stale: its cache must not be left behind.
    root->transform().SetPosition(root->transform().position() + Vec3(0, 1, 0));
    // Undoes the move up, so the expected position stays that of the step itself.
    root->transform().SetPosition(root->transform().position() - Vec3(0, 1, 0));
    ExpectVec(w.position(), s.want);
    ExpectVec(w.InverseTransformPoint(s.want), {0, 0, 0});
    // Greater, not one more: a step makes several changes, and the version may grow by more than
    // one.
    EXPECT_GT(w.version(), version) << s.why << ": a change above counts as a move";
    EXPECT_TRUE(w.hasChanged()) << s.why;
    version = w.version();
    // Cleared so that a set flag in the next round can only come from that round's changes.
    w.ClearHasChanged();
    EXPECT_FALSE(w.hasChanged());
  }
  const uint64_t still = w.version();
  (void)w.position();
  EXPECT_EQ(w.version(), still) << "reading changes nothing";
}

TEST(Transform, ZeroScaleReadsStayFinite) {
  World world;
  GameObject* parent = world.CreateObject("Flat");
  GameObject* child = world.CreateObject("Child", &parent->transform());
  parent->transform().SetLocalScale({1, 0, 1});
  child->transform().SetLocalPosition({1, 1, 1});
  ExpectVec(child->transform().position(), {1, 0, 1});
  // The y scale is 0, so undoing it would divide 5 by zero; the flattened axis is expected to read
  // 0 instead.
  ExpectVec(parent->transform().InverseTransformPoint({1, 5, 1}), {1, 0, 1});
}

TEST(Transform, ReparentingKeepsOrResetsTheWorldPose) {
  World world;
  GameObject* a = world.CreateObject("A");
  GameObject* b = world.CreateObject("B");
  GameObject* child = world.CreateObject("Child");
  a->transform().SetPosition({5, 0, 0});
  b->transform().SetPosition({0, 0, 3});
  b->transform().SetRotation(Euler(0, 180, 0));
  child->transform().SetPosition({1, 1, 1});

  child->transform().SetParent(&a->transform(), true);
  ExpectVec(child->transform().position(), {1, 1, 1});
  ExpectVec(child->transform().localPosition(), {-4, 1, 1});

  // Local becomes (-1, 1, 2): the offset from b is (1, 1, -2), and undoing the half turn about y
  // flips x and z. The later move to a keeps this local pose and adds (5, 0, 0).
  child->transform().SetParent(&b->transform(), true);
  ExpectVec(child->transform().position(), {1, 1, 1});
  EXPECT_NEAR(Angle(child->transform().rotation(), IdentityQuat()), 0.0f, 1e-2f);

  child->transform().SetParent(&a->transform(), false);  // local pose kept, world pose moves
  ExpectVec(child->transform().localPosition(), {-1, 1, 2});
  ExpectVec(child->transform().position(), {4, 1, 2});

  // A cycle is refused.
  LogCapture cap;
  // The child is under a at this point, so this would close a loop. The refusal leaves a as a
  // root, and a and b are the two roots counted below.
  a->transform().SetParent(&child->transform());
  EXPECT_EQ(a->transform().parent(), nullptr);
  EXPECT_TRUE(cap.Contains("own child", LogLevel::Error));
  EXPECT_EQ(world.roots().size(), 2u);
}

TEST(Transform, FindChildByPathAndSiblingOrder) {
  World world;
  GameObject* root = world.CreateObject("Car");
  GameObject* body = world.CreateObject("Body", &root->transform());
  GameObject* fl = world.CreateObject("FL", &body->transform());
  GameObject* fr = world.CreateObject("FR", &body->transform());
  // A path given to a transform starts at its children and leaves out its own name, while the
  // world's path starts with the root's name. The world also finds a nested object by its bare
  // name.
  EXPECT_EQ(root->transform().Find("Body/FR"), &fr->transform());
  EXPECT_EQ(root->transform().Find("Body/XX"), nullptr);
  EXPECT_EQ(root->transform().Find("Nope/FL"), nullptr);
  EXPECT_EQ(world.Find("Car/Body/FL"), fl);
  EXPECT_EQ(world.Find("FR"), fr);
  fr->transform().SetSiblingIndex(0);
  EXPECT_EQ(body->transform().GetChild(0), &fr->transform());
  EXPECT_EQ(fl->transform().GetSiblingIndex(), 1);
}

TEST(Transform, LookAtAndRotateAround) {
  World world;
  GameObject* cam = world.CreateObject("Cam");
  cam->transform().SetPosition({0, 5, -10});
  cam->transform().LookAt(Vec3(0, 0, 0));
  ExpectVec(cam->transform().forward(), glm::normalize(Vec3(0, -5, 10)));
  // A right vector with no vertical part means that the camera is pitched but not rolled.
  EXPECT_NEAR(glm::dot(cam->transform().right(), kUp), 0.0f, 1e-5f);

  GameObject* orbit = world.CreateObject("Orbit");
  orbit->transform().SetPosition({1, 0, 0});
  // A positive turn about up takes +x to -z, the same sense as the yaw that takes +z to +x.
  orbit->transform().RotateAround(Vec3(0), kUp, 90);
  ExpectVec(orbit->transform().position(), {0, 0, -1});
}

}  // namespace
}  // namespace platform
