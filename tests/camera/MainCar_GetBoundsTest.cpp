/*
 * Measures objects built from unit cubes and checks the centre and the largest half-size of the
 * world-aligned box around what they draw. The table covers what is merged and what is left out;
 * the last test turns a body to show that its box follows the world axes. Each case gets a cleared
 * scene and a fresh root, so no boxes carry over.
 */
#include <gtest/gtest.h>

#include "camera/MainCar_GetBounds.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"
#include "platform/scene/Scene.h"

using namespace platform;

namespace {

// The members are public because the table's lambdas reach them through a MainCarGetBounds
// reference. The test body is a class derived from this one, and protected members could not be
// used from there through a reference to the base.
class MainCarGetBounds : public ::testing::Test {
 public:
  // A unit cube scaled to `size` at `position` below `parent`.
  GameObject* Box(Transform* parent, const Vec3& position, const Vec3& size) {
    GameObject* go = world.CreateObject("Box", parent);
    go->transform().SetLocalPosition(position);
    go->transform().SetLocalScale(size);
    go->AddComponent<MeshFilter>(Mesh::CreatePrimitive(PrimitiveType::Box));
    go->AddComponent<MeshRenderer>();
    return go;
  }
  World world;
};

TEST_F(MainCarGetBounds, MergesTheWorldBoxesOfEveryDrawnPart) {
  struct Case {
    const char* reason;
    void (*build)(MainCarGetBounds&, GameObject&);
    Vec3 center;
    float extent;
  };
  // Centres are world positions with the root at (1, 2, 3), while the lambdas place boxes relative
  // to it. The extent is half the longest side: a 2 x 1 x 4 box gives 2.
  const Case cases[] = {
      {"one box on the object itself",
       [](MainCarGetBounds& t, GameObject& root) { t.Box(&root.transform(), Vec3(0), Vec3(2, 1, 4)); },
       {1, 2, 3},
       2.0f},
      {"two boxes merge into one box around both",
       [](MainCarGetBounds& t, GameObject& root) {
         t.Box(&root.transform(), Vec3(0), Vec3(2, 1, 4));
         // In world z the boxes span 1 to 5 and 8 to 10, so the merged box runs from 1 to 10:
         // centre 5.5, half-size 4.5.
         t.Box(&root.transform(), Vec3(0, 0, 6), Vec3(1, 1, 2));  // spans z 5..7 locally
       },
       {1, 2, 5.5f},
       4.5f},
      {"a grandchild counts",
       [](MainCarGetBounds& t, GameObject& root) {
         GameObject* mid = t.world.CreateObject("Mid", &root.transform());
         // Spans y 2.5 to 7.5 in the world, so the centre is at 5 and the half-size is 2.5.
         t.Box(&mid->transform(), Vec3(0, 3, 0), Vec3(1, 5, 1));
       },
       {1, 5, 3},
       2.5f},
      {"an inactive child is left out",
       [](MainCarGetBounds& t, GameObject& root) {
         t.Box(&root.transform(), Vec3(0), Vec3(2, 1, 4));
         // Were it counted, the box would stretch to z = 53.5 and the centre would move far off.
         t.Box(&root.transform(), Vec3(0, 0, 50), Vec3(1))->SetActive(false);
       },
       {1, 2, 3},
       2.0f},
      {"particle and trail drawers are left out",
       [](MainCarGetBounds& t, GameObject& root) {
         t.Box(&root.transform(), Vec3(0), Vec3(2, 1, 4));
         GameObject* fx = t.world.CreateObject("Fx", &root.transform());
         fx->transform().SetLocalPosition(Vec3(0, 0, 40));
         fx->AddComponent<ParticleSystem>()->Emit(20);
         fx->AddComponent<TrailRenderer>();
       },
       {1, 2, 3},
       2.0f},
      {"nothing drawn measures zero", [](MainCarGetBounds&, GameObject&) {}, {0, 0, 0}, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    world.ClearScene();
    GameObject* root = world.CreateObject("Root");
    root->transform().SetPosition(Vec3(1, 2, 3));
    c.build(*this, *root);
    // With nothing drawn the centre has to be the world origin, not the root's own position.
    const Vec3 center = MainCar_GetBounds::GetBoundsCenter(root->transform());
    EXPECT_NEAR(center.x, c.center.x, 1e-4f);
    EXPECT_NEAR(center.y, c.center.y, 1e-4f);
    EXPECT_NEAR(center.z, c.center.z, 1e-4f);
    EXPECT_NEAR(MainCar_GetBounds::MaxBoundsExtent(root->transform()), c.extent, 1e-4f);
  }
}

TEST_F(MainCarGetBounds, ATurnedBodyIsMeasuredInWorldAxes) {
  GameObject* root = world.CreateObject("Root");
  Box(&root->transform(), Vec3(0), Vec3(2, 1, 4));
  root->transform().SetRotation(AngleAxis(90.0f, kUp));
  EXPECT_NEAR(MainCar_GetBounds::MaxBoundsExtent(root->transform()), 2.0f, 1e-4f) << "the long side now lies along x";
  root->transform().SetRotation(AngleAxis(45.0f, kUp));
  // At 45 degrees both half-sides add up along each ground axis: (1 + 2) * cos 45 = 2.12, more
  // than the 2 of the unturned body.
  EXPECT_NEAR(MainCar_GetBounds::MaxBoundsExtent(root->transform()), 3.0f / std::sqrt(2.0f), 1e-4f)
      << "a diagonal body fills a larger world box";
}

}  // namespace
