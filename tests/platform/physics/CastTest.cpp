/*
 * Casts rays, segments and spheres into a small stack of objects and checks what is hit, in which
 * order and how far away. The fixture builds the stack on the vertical line x = z = 0, with a
 * different layer for each object, so one ray down from y = 10 can be made to find a different
 * target just by changing the mask, the trigger mode or the ignored body. Expected distances
 * follow from the heights: a surface at height h lies 10 - h below the start. Later tests add a
 * mesh, a post or motion to the same stack.
 */
#include "PhysicsFixture.h"
#include "platform/physics/MeshCollider.h"

namespace platform::test {
namespace {

/// A ground slab on layer 0 (top at y = 0), a static crate on layer 8 (top at 2), a trigger zone on
/// layer 9 from y = 4 to 6, and a car body on layer 10 whose box spans y 7..8 above them all.
class PhysicsCast : public PhysicsTest {
 protected:
  // Gravity is off and the car is kinematic, so the stack keeps its heights. The crate keeps the
  // collider's default size of 1, which puts its top at 1.5 + 0.5 = 2.
  void SetUp() override {
    physics.gravity = Vec3(0.0f);
    ground = Ground();
    crate = world.CreateObject("Crate");
    crate->SetLayer(8);
    crate->transform().SetPosition(Vec3(0, 1.5f, 0));
    crate->AddComponent<BoxCollider>();
    zone = world.CreateObject("Zone");
    zone->SetLayer(9);
    zone->transform().SetPosition(Vec3(0, 5, 0));
    auto* z = zone->AddComponent<BoxCollider>();
    z->size = Vec3(2);
    z->isTrigger = true;
    car = Box(Vec3(0, 7.5f, 0), Vec3(2, 1, 2), 100.0f, "Car");
    car->SetLayer(10);
    carBody = car->GetComponent<RigidBody>();
    carBody->SetKinematic(true);
    Steps(1);
  }
  GameObject* ground = nullptr;
  GameObject* crate = nullptr;
  GameObject* zone = nullptr;
  GameObject* car = nullptr;
  RigidBody* carBody = nullptr;
};

TEST_F(PhysicsCast, RayDownHitsWhatTheFiltersAllow) {
  struct Case {
    const char* reason;
    uint32_t mask;
    QueryTriggers triggers;
    bool ignoreCar;
    const char* expected;  // nullptr: no hit
    float distance;        // from y = 10
  };
  const uint32_t all = kAllLayers;
  // From y = 10 the surfaces lie at 2 (car roof, y = 8), 4 (zone, y = 6), 8 (crate, y = 2) and 10
  // (ground, y = 0). Each row removes what is nearer until the expected object comes first.
  const Case cases[] = {
      {"nearest first: the car roof", all, QueryTriggers::Ignore, false, "Car", 2.0f},
      {"its own body is skipped", all, QueryTriggers::Ignore, true, "Crate", 8.0f},
      {"triggers reported when asked", all, QueryTriggers::Collide, true, "Zone", 4.0f},
      {"mask without the car's layer", all & ~(1u << 10), QueryTriggers::Ignore, false, "Crate", 8.0f},
      {"only the ground's layer", 1u << 0, QueryTriggers::Collide, false, "Ground", 10.0f},
      {"no layers at all", 0u, QueryTriggers::Collide, false, nullptr, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    RaycastHit hit;
    // The direction has length 3 while the expected distances are in metres, so the cast must
    // normalise it. Unnormalised, the roof would come out at 2/3 instead of 2.
    const bool found = physics.Raycast(Vec3(0, 10, 0), Vec3(0, -3, 0), hit, INFINITY, c.mask, c.triggers,
                                       c.ignoreCar ? carBody : nullptr);
    ASSERT_EQ(found, c.expected != nullptr);
    // With no hit there is no collider to look at, so the remaining checks would read through an
    // unset pointer.
    if (!found) continue;
    EXPECT_EQ(hit.collider->gameObject().name, c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit.point.y, 10.0f - c.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    // A hit on something without a body reports a null rigidbody, which is how crate, zone and
    // ground differ from the car.
    EXPECT_EQ(hit.rigidbody, std::string(c.expected) == "Car" ? carBody : nullptr);
  }
}

TEST_F(PhysicsCast, MaxDistanceStopsTheRay) {
  RaycastHit hit;
  // The car roof is 2 m below the start, so these two lengths bracket it by 0.1 m on either side.
  EXPECT_FALSE(physics.Raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), hit, 1.9f));
  EXPECT_TRUE(physics.Raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), hit, 2.1f));
  EXPECT_FALSE(physics.Raycast(Vec3(0, 10, 0), Vec3(0), hit)) << "a zero direction hits nothing";
  EXPECT_FALSE(physics.Raycast(Vec3(0, 10, 0), Vec3(0, 1, 0), hit)) << "nothing above";
}

TEST_F(PhysicsCast, RaycastAllListsEachColliderOnceByDistance) {
  // A static triangle mesh on the way reports one hit, though its ray crosses two triangles.
  GameObject* sheet = world.CreateObject("Sheet");
  // The first two triangles form a flat square at y = 3. The third slopes beneath it and passes x
  // = z = 0 at y = 2.5. The single hit reported must be the nearer one, at 10 - 3 = 7.
  sheet->transform().SetPosition(Vec3(0, 3, 0));
  sheet->AddComponent<MeshCollider>()->SetMesh(
      {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}, {-1, -0.5f, -1}, {1, -0.5f, 1}}, {0, 2, 1, 0, 3, 2, 4, 5, 1});
  std::vector<RaycastHit> hits;
  const int n = physics.RaycastAll(Vec3(0, 10, 0), Vec3(0, -1, 0), hits, 20.0f, kAllLayers, QueryTriggers::Collide);
  // Must hold before the loop below, which indexes `hits` and the five names in `order` by the
  // same count.
  ASSERT_EQ(n, 5);
  const char* order[] = {"Car", "Zone", "Sheet", "Crate", "Ground"};
  for (int i = 0; i < n; ++i) EXPECT_EQ(hits[static_cast<size_t>(i)].collider->gameObject().name, order[i]);
  EXPECT_NEAR(hits[2].distance, 7.0f, 1e-3f);
  const size_t capacity = hits.capacity();
  // Starts far to the side and points up, so nothing is hit. The list must then be emptied of the
  // five old hits, not left as it was.
  physics.RaycastAll(Vec3(50, 10, 50), Vec3(0, 1, 0), hits);
  EXPECT_TRUE(hits.empty());
  EXPECT_EQ(hits.capacity(), capacity) << "the caller's buffer is reused";
}

TEST_F(PhysicsCast, LinecastAndSphereCast) {
  RaycastHit hit;
  // x = 5 is clear of the stack, whose widest upper parts reach x = 1, so just the ground can be
  // met. The first segment stops 0.1 m above it, the second crosses it after 1 m.
  EXPECT_FALSE(physics.Linecast(Vec3(5, 1, 0), Vec3(5, 0.1f, 0), hit)) << "segment ends above the ground";
  ASSERT_TRUE(physics.Linecast(Vec3(5, 1, 0), Vec3(5, -1, 0), hit));
  EXPECT_NEAR(hit.distance, 1.0f, 1e-3f);

  // A 0.25 m sphere dropped 0.1 m beyond the crate's edge catches on that edge.
  ASSERT_TRUE(physics.SphereCast(Vec3(0.6f, 10, 0), 0.25f, Vec3(0, -1, 0), hit, 20.0f, kAllLayers,
                                 QueryTriggers::Ignore, carBody));
  EXPECT_EQ(hit.collider->gameObject().name, "Crate") << "a ray at x = 0.6 would miss it";
  // The sphere stops when its centre is 0.25 from the edge at x = 0.5, y = 2. With 0.1 of that
  // sideways, the centre is sqrt(0.0625 - 0.01) = 0.229 above the edge, giving a travel of about
  // 7.77.
  EXPECT_NEAR(hit.distance, 10.0f - 2.0f - std::sqrt(0.25f * 0.25f - 0.1f * 0.1f), 0.02f);
  EXPECT_NEAR(hit.point.y, 2.0f, 0.02f);
  RaycastHit ray;
  ASSERT_TRUE(
      physics.Raycast(Vec3(0.6f, 10, 0), Vec3(0, -1, 0), ray, 20.0f, kAllLayers, QueryTriggers::Ignore, carBody));
  EXPECT_EQ(ray.collider->gameObject().name, "Ground");
}

TEST_F(PhysicsCast, CastsSeeNewAndMovedThingsRightAway) {
  RaycastHit hit;
  GameObject* post = world.CreateObject("Post");
  post->transform().SetPosition(Vec3(20, 0, 0));
  post->AddComponent<BoxCollider>()->size = Vec3(1, 10, 1);
  // No step has run since the post was created. Its near face is at 20 - 0.5 = 19.5, hence 9.5
  // from x = 10.
  ASSERT_TRUE(physics.Raycast(Vec3(10, 1, 0), Vec3(1, 0, 0), hit)) << "a new collider is there at once";
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
  post->SetActive(false);
  EXPECT_FALSE(physics.Raycast(Vec3(10, 1, 0), Vec3(1, 0, 0), hit)) << "and gone at once";
  post->SetActive(true);
  carBody->SetKinematic(false);
  carBody->SetVelocity(Vec3(10, 0, 0));
  // Ten steps of 0.02 s at 10 m/s carry the car about 2 m, so its roof now spans roughly x = 1 to
  // 3. At its old place it reached x = 1, and the ray at x = 2 would have missed it.
  Steps(10);
  ASSERT_TRUE(physics.Raycast(Vec3(2, 10, 0), Vec3(0, -1, 0), hit));
  EXPECT_EQ(hit.collider->gameObject().name, "Car") << "a moving body is found where it is after the step";
}

}  // namespace
}  // namespace platform::test
