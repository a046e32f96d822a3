/*
 * Checks skid marks from stored sections to drawn quads. A section is added with the number of the
 * one before it, and the returned number links the next; -1 stands for no trail. Sections live in
 * a ring of maxMarks slots and become mesh quads when the world runs a frame, so tests call
 * world.Frame() before they look at the mesh. The last two tests go up a layer, to the manager
 * that picks a renderer by ground and to the wheel that feeds it.
 */
#include <gtest/gtest.h>

#include "VehicleTestRig.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "vehicle/MainCar_Skidmarks.h"
#include "vehicle/Main_SkidmarksManager.h"
#include "vehicle/Main_WheelCollider.h"

using namespace platform;

namespace {

class Skidmarks : public VehicleWorld {
 protected:
  // The object is inactive while the component is added, so maxMarks already holds the ring size
  // when the object is switched on.
  MainCar_Skidmarks& Renderer(int ring = 1024) {
    GameObject* go = world.CreateObject("Marks");
    go->SetActive(false);
    auto* marks = go->AddComponent<MainCar_Skidmarks>();
    marks->maxMarks = ring;
    go->SetActive(true);
    return *marks;
  }
  // A straight trail along +x, one section per metre; returns the last section number.
  static int Trail(MainCar_Skidmarks& marks, int sections, int last = -1, float x0 = 0.0f) {
    for (int i = 0; i < sections; ++i)
      last = marks.AddSkidMark(Vec3(x0 + static_cast<float>(i), 0, 0), Vec3(0, 1, 0), 0.5f, last);
    return last;
  }
  // A quad takes four vertices, so the vertex count gives the number of drawn pieces.
  static int Quads(const MainCar_Skidmarks& marks) { return marks.mesh->vertexCount() / 4; }
};

TEST_F(Skidmarks, SectionsLiftOffTheGroundAndSpanTheMarkWidth) {
  MainCar_Skidmarks& marks = Renderer();
  const int a = marks.AddSkidMark(Vec3(0, 0, 0), Vec3(0, 1, 0), 0.5f, -1);
  // The trail runs along z, so the two edge points are spread along x and their difference has no
  // z part. The first section has no predecessor to take a direction from and gets one only now.
  const int b = marks.AddSkidMark(Vec3(0, 0, 1), Vec3(0, 1, 0), 0.5f, a);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  const auto& s = marks.skidmarks[1];
  EXPECT_FLOAT_EQ(s.pos.y, marks.groundOffset);
  EXPECT_NEAR(Distance(s.posl, s.posr), marks.markWidth, 1e-5f);
  EXPECT_NEAR(Dot(s.posl - s.posr, Vec3(0, 0, 1)), 0.0f, 1e-5f) << "the edges lie across the trail";
  EXPECT_EQ(marks.skidmarks[0].tangent, s.tangent) << "a trail's first section takes the second's direction";
  EXPECT_NEAR(Distance(marks.skidmarks[0].posl, marks.skidmarks[0].posr), marks.markWidth, 1e-5f);
  EXPECT_TRUE(marks.updated);
  // Adding a section just raises the updated flag; the mesh is rebuilt during the frame.
  world.Frame(0.02f);
  EXPECT_FALSE(marks.updated) << "rebuilt after the frame's updates";
  EXPECT_EQ(Quads(marks), 1);
  EXPECT_EQ(marks.mesh->colors()[0].a, 0.5f) << "darkness in the vertex alpha";
}

TEST_F(Skidmarks, AddSkidMarkEdgeCases) {
  struct Case {
    float distance, intensity;
    int want;  // -2: the previous section's number
    float stored;
    const char* why;
  };
  // The squared distance is compared with minDistance, so with 0.1 the real spacing needed is
  // about 0.316 m, between the 0.3 and 0.33 tried here.
  const Case cases[] = {
      {0.3f, 0.5f, -2, 0.0f, "0.09 squared: closer than minDistance 0.1, the trail waits"},
      {0.33f, 0.5f, 2, 0.5f, "0.1089 squared: a new section"},
      {1.0f, 3.0f, 2, 1.0f, "an intensity above 1 is stored as 1"},
      {1.0f, -0.1f, -1, 0.0f, "a negative intensity breaks the trail"},
  };
  for (const Case& c : cases) {
    // A new renderer per case restarts the numbering: two sections take 0 and 1, so an accepted
    // third is 2.
    MainCar_Skidmarks& marks = Renderer();
    const int first = marks.AddSkidMark(Vec3(0), Vec3(0, 1, 0), 0.5f, -1);
    const int last = marks.AddSkidMark(Vec3(0, 0, 1), Vec3(0, 1, 0), 0.5f, first);
    const int got = marks.AddSkidMark(Vec3(0, 0, 1 + c.distance), Vec3(0, 1, 0), c.intensity, last);
    EXPECT_EQ(got, c.want == -2 ? last : c.want) << c.why;
    if (got == 2) {
      EXPECT_FLOAT_EQ(marks.skidmarks[2].intensity, c.stored) << c.why;
    }
  }
}

TEST_F(Skidmarks, FullRingReusesItsOldestSection) {
  MainCar_Skidmarks& marks = Renderer(8);
  // One section per metre from x = 0, so a section's x equals its number, which the checks below
  // rely on.
  int last = Trail(marks, 7);
  world.Frame(0.02f);
  EXPECT_EQ(Quads(marks), 6) << "7 sections of one trail, 6 quads";
  last = Trail(marks, 1, last, 7.0f);
  world.Frame(0.02f);
  EXPECT_EQ(Quads(marks), 6) << "a full ring: the quad on the oldest section (the next to go) is dropped";
  // Number 8 lands in slot 8 % 8 = 0. Sections 1 to 8 remain; the quad from 1 to 2 is left out
  // because 1 goes next, leaving the six from 2-3 to 7-8, hence no vertex below x = 2.
  last = Trail(marks, 1, last, 8.0f);
  EXPECT_EQ(last, 8);
  EXPECT_FLOAT_EQ(marks.skidmarks[0].pos.x, 8.0f) << "section 8 overwrites slot 0";
  world.Frame(0.02f);
  EXPECT_EQ(Quads(marks), 6) << "the quad whose predecessor was section 0 is gone; section 8 brings one";
  for (const Vec3& v : marks.mesh->vertices()) EXPECT_GE(v.x, 2.0f) << "nothing drawn from overwritten sections";
  // Adds sections 9 to 28, more than two full turns of the ring.
  last = Trail(marks, 20, last, 9.0f);
  world.Frame(0.02f);
  EXPECT_EQ(Quads(marks), 6) << "the ring keeps drawing its newest sections";
}

TEST_F(Skidmarks, ManagerBreaksTheTrailWhenTheGroundChanges) {
  GameObject* go = world.CreateObject("Manager");
  auto* manager = go->AddComponent<Main_SkidmarksManager>();
  manager->skidmarks = {&Renderer(), &Renderer()};
  // One remembered section number per renderer, -1 for no trail yet.
  manager->skidmarksIndexes.assign(2, -1);
  EXPECT_GE(manager->AddSkidMark(Vec3(0), Vec3(0, 1, 0), 0.5f, -1, 0), 0) << "same ground as before: added";
  EXPECT_EQ(manager->AddSkidMark(Vec3(0, 0, 1), Vec3(0, 1, 0), 0.5f, 0, 1), -1) << "a new ground: -1 once";
  EXPECT_GE(manager->AddSkidMark(Vec3(0, 0, 2), Vec3(0, 1, 0), 0.5f, -1, 1), 0) << "then a new trail there";
  // Two wheels on two grounds share the manager's last ground: every call breaks the trail.
  const int before = manager->skidmarks[0]->numMarks + manager->skidmarks[1]->numMarks;
  // The last accepted ground was 1 and the loop starts with 0, so the ground changes on the very
  // first pass too.
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(manager->AddSkidMark(Vec3(0, 0, 3.0f + i), Vec3(0, 1, 0), 0.5f, -1, i % 2 == 0 ? 0 : 1), -1);
  EXPECT_EQ(manager->skidmarks[0]->numMarks + manager->skidmarks[1]->numMarks, before) << "nothing added";
}

TEST_F(Skidmarks, WheelMarksOnlyWhileItSlipsMoreThanItsGroundAllows) {
  grounds->frictions[0].slip = 0.25f;
  VehicleTestRig& rig = SpawnVehicle();
  Run(0.1f);
  Main_WheelCollider& wheel = rig.wheel(VehicleTestRig::kRearLeft);
  GameObject* go = world.CreateObject("Manager");
  auto* manager = go->AddComponent<Main_SkidmarksManager>();
  MainCar_Skidmarks& marks = Renderer();
  manager->skidmarks = {&marks};
  manager->skidmarksIndexes.assign(1, -1);
  wheel.skidmarksManager = manager;
  rig.body().SetVelocity(Vec3(0, 0, 10));
  struct Case {
    float slip;
    bool marks;
    const char* why;
  };
  for (const Case& c :
       {Case{0.2f, false, "within the ground's 0.25: no mark"}, Case{0.6f, true, "beyond it: the trail grows"}}) {
    const int before = marks.numMarks;
    for (int i = 0; i < 30; ++i) {
      wheel.isGrounded = true;
      // Steps of 0.5 m give 0.25 squared, above the renderer's minimum, so spacing alone does not
      // hold sections back. The contact is written by hand and no frame runs in between to replace
      // it.
      wheel.wheelHit.point = Vec3(0, 0, 0.5f * static_cast<float>(i));
      wheel.wheelHit.normal = Vec3(0, 1, 0);
      wheel.wheelHit.forwardSlip = wheel.wheelHit.sidewaysSlip = c.slip;
      wheel.SkidMarks();
    }
    EXPECT_EQ(marks.numMarks > before, c.marks) << c.why;
    // A wheel with a live trail holds its section number, 0 or higher; a broken trail leaves -1.
    EXPECT_EQ(wheel.lastSkidmark >= 0, c.marks) << c.why;
  }
}

}  // namespace
