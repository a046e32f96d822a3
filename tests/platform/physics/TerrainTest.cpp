/*
 * Checks that terrain heights, as sampled from the data, agree with what rays and bodies meet in
 * the physics world, and that bad data is refused without changing what was there. The fixture
 * puts a Terrain and a TerrainCollider on one object, so a change to the shared TerrainData has to
 * reach the collider at the next step. The last test covers the static activeTerrain, which moves
 * on as terrains are enabled, disabled and destroyed.
 */
#include "PhysicsFixture.h"
#include "platform/core/Log.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainCollider.h"

namespace platform::test {
namespace {

/// A 40 × 40 m terrain, 10 m high at most, with its corner at (-20, 1, -20): a 5 × 5 grid (10 m
/// cells) rising along x from 0 to 0.4, with one sample at grid (1, 1) raised to 1.
class PhysicsTerrain : public PhysicsTest {
 protected:
  void SetUp() override {
    data = std::make_shared<TerrainData>();
    ASSERT_TRUE(data->SetSize(Vec3(40, 10, 40)));
    // Heights are fractions of size.y, stored row by row along z, so sample (x, z) is at z · 5 +
    // x. Column 3 holds 0.3, which is 3 m on this 10 m terrain.
    std::vector<float> h(25);
    for (int z = 0; z < 5; ++z)
      for (int x = 0; x < 5; ++x) h[static_cast<size_t>(z * 5 + x)] = 0.1f * static_cast<float>(x);
    h[1 * 5 + 1] = 1.0f;
    ASSERT_TRUE(data->SetHeights(5, h));
    go = world.CreateObject("Terrain");
    go->transform().SetPosition(Vec3(-20, 1, -20));
    terrain = go->AddComponent<Terrain>();
    terrain->terrainData = data;
    collider = go->AddComponent<TerrainCollider>();
    collider->material = std::make_shared<PhysicMaterial>(PhysicMaterial{"grass", 0.5f, 0.5f, 0});
  }
  std::shared_ptr<TerrainData> data;
  GameObject* go = nullptr;
  Terrain* terrain = nullptr;
  TerrainCollider* collider = nullptr;
};

TEST_F(PhysicsTerrain, RaysHitTheHeightThatSampleHeightGives) {
  struct Case {
    const char* reason;
    float x, z;      // world
    float expected;  // metres above the terrain's base
  };
  // World x maps to grid column (x + 20) / 10, and z likewise. So x = 10 is column 3 and 3 m high,
  // and x = 15 is column 3.5 and 3.5 m high.
  const Case cases[] = {
      {"on a grid sample of the slope", 10, 0, 3.0f},
      {"between samples of the plain slope", 15, 15, 3.5f},
      {"raised sample itself", -10, -10, 10.0f},
      // Cell (1,1)-(2,2) seen from (1,1): fx = fz = 0.25, the lower triangle: 10 + 0.25·(2-10) + 0.25·(1-10).
      {"inside the cell next to the raised sample", -7.5f, -7.5f, 10.0f - 2.0f - 2.25f},
      // Cell (0,0)-(1,1) at fx = fz = 0.75, the upper triangle from (1,1): 10 + 0.25·(0-10) + 0.25·(1-10).
      {"upper triangle of the cell before it", -12.5f, -12.5f, 10.0f - 2.5f - 2.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    EXPECT_NEAR(terrain->SampleHeight(Vec3(c.x, 0, c.z)), c.expected, 1e-4f);
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast(Vec3(c.x, 50, c.z), Vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.collider, collider);
    // SampleHeight counts from the terrain's base, while the ray reports world height, so the
    // object's y of 1 is added.
    EXPECT_NEAR(hit.point.y, 1.0f + c.expected, 1e-3f);
    // The steepest triangle tested drops 10 m and 9 m over its 10 m sides, which still gives a
    // normal y of about 0.6.
    EXPECT_GT(hit.normal.y, 0.5f);
  }
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast(Vec3(10, 50, 10), Vec3(0, -1, 0), hit));
  EXPECT_EQ(hit.collider->material.get(), terrain->physicMaterial()) << "ground lookups key on this material";
  EXPECT_FALSE(physics.Raycast(Vec3(30, 50, 0), Vec3(0, -1, 0), hit)) << "beyond the terrain's edge";
}

TEST_F(PhysicsTerrain, BodiesRestOnItAndItRebuildsWhenTheHeightsChange) {
  GameObject* box = Box(Vec3(10, 8, 10), Vec3(1), 1.0f);
  box->GetComponent<RigidBody>()->angularDrag = 5.0f;
  Seconds(3.0f);
  // The height is sampled where the box ended up, so the check still holds if it slid along the
  // slope.
  EXPECT_NEAR(box->transform().position().y, 1.0f + terrain->SampleHeight(box->transform().position()) + 0.5f, 0.15f)
      << "resting on the slope (tilted, so up to a few cm higher)";

  // Changes the grid from 5 × 5 to 2 × 2 as well as the heights. It is now flat at 1 + 0.5 · 10 =
  // 6.
  ASSERT_TRUE(data->SetHeights(2, {0.5f, 0.5f, 0.5f, 0.5f}));
  // The collider is only expected to follow the new heights once a step has run.
  Steps(1);
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast(Vec3(0, 50, 0), Vec3(0, -1, 0), hit));
  EXPECT_NEAR(hit.point.y, 6.0f, 1e-3f);
}

TEST_F(PhysicsTerrain, BadHeightsAndAlphamapsAreRefusedAndTheDataKept) {
  LogCapture log;
  EXPECT_FALSE(data->SetHeights(5, std::vector<float>(24, 0.0f))) << "one short";
  EXPECT_FALSE(data->SetHeights(1, {0.0f})) << "a single sample is no grid";
  std::vector<float> high(25, 0.0f);
  // A single sample out of range is enough to refuse the whole grid.
  high[7] = 1.5f;
  EXPECT_FALSE(data->SetHeights(5, high)) << "outside 0..1";
  EXPECT_FALSE(data->SetSize(Vec3(40, 0, 40)));
  // One error for each of the four refusals above.
  EXPECT_EQ(log.Count(LogLevel::Error), 4u);
  EXPECT_TRUE(log.Contains("needs 25 heights, got 24", LogLevel::Error));
  EXPECT_EQ(data->heightmapResolution(), 5);
  EXPECT_FLOAT_EQ(data->GetHeight(1, 1), 1.0f);
  EXPECT_FLOAT_EQ(data->size().y, 10.0f);

  // Two layers on a 2 × 2 map: layer 1 painted only in row 1, column 0.
  ASSERT_TRUE(data->SetAlphamaps(2, 2, 2, {1, 0, 1, 0, 0, 1, 1, 0}));
  // Values are stored by row, then column, then layer: (1 · 2 + 0) · 2 + 1 = 5, and element 5 of
  // the list is 1.
  EXPECT_FLOAT_EQ(data->GetAlphamap(0, 1, 1), 1.0f);
  // Start column 0, start row 1, width 2, height 1: the whole second row, which is elements 4 to
  // 7.
  const std::vector<float> block = data->GetAlphamaps(0, 1, 2, 1);
  EXPECT_EQ(block, (std::vector<float>{0, 1, 1, 0}));
  log.Clear();
  // Starting at column 1 with width 2 would need a column 2. The answer is an empty block and one
  // logged error, which the count below includes.
  EXPECT_TRUE(data->GetAlphamaps(1, 1, 2, 1).empty()) << "leaves the map";
  EXPECT_FALSE(data->SetAlphamaps(2, 2, 2, {1, 0}));
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);
  EXPECT_EQ(data->alphamapLayers(), 2);
  EXPECT_FLOAT_EQ(data->GetAlphamap(0, 1, 1), 1.0f);
}

TEST_F(PhysicsTerrain, ActiveTerrainIsTheFirstEnabledOne) {
  EXPECT_EQ(Terrain::activeTerrain, terrain);
  GameObject* other = world.CreateObject("Other");
  Terrain* second = other->AddComponent<Terrain>();
  EXPECT_EQ(Terrain::activeTerrain, terrain);
  go->SetActive(false);
  EXPECT_EQ(Terrain::activeTerrain, second);
  world.DestroyImmediate(other);
  // The first terrain is still inactive, so no enabled one is left to take over.
  EXPECT_EQ(Terrain::activeTerrain, nullptr);
}

}  // namespace
}  // namespace platform::test
