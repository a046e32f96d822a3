/*
 * Tests mesh data first on its own and then through the renderer. The data tests cover computed
 * normals, the winding of the primitives, refused edits and the private copy a MeshFilter makes
 * when its mesh is to be changed. The last test deforms such a copy between frames and follows the
 * change into the lighting, where new positions and new normals arrive in separate steps.
 */
#include "RenderFixture.h"

namespace platform::testing {
namespace {

::testing::AssertionResult SameVec(const Vec3& got, const Vec3& want, float tol = 1e-4f) {
  // The tolerance limits the straight-line distance between the two points, not each component.
  if (Distance(got, want) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.z << ") want (" << want.x
                                       << ", " << want.y << ", " << want.z << ")";
}

TEST(RenderMeshData, RecalculateNormalsAveragesSharedVerticesByArea) {
  // Both components of a unit vector at 45 degrees, about 0.707.
  const float s = std::sqrt(0.5f);
  struct Case {
    std::vector<Vec3> vertices;
    std::vector<uint32_t> triangles;
    std::vector<Vec3> want;
    const char* why;
  };
  // A face looks along Cross(b - a, c - a). For the first triangle that is (0, 1, 0) x (1, 1, 0) =
  // (0, 0, -1). In the valley the faces give (0, 1, -1) and (0, 1, 1); at the shared edge these
  // add to (0, 2, 0), which normalizes to straight up.
  const Case cases[] = {
      {{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}},
       {0, 1, 2, 0, 2, 3},
       {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}},
       "a flat quad wound clockwise from -z faces -z"},
      {{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}},
       {0, 2, 1, 0, 3, 2},
       {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}},
       "reversed winding flips the normal"},
      // Two equal faces at right angles share the edge 0-1.
      {{{0, 0, 0}, {1, 0, 0}, {0, 1, 1}, {1, 1, 1}, {0, 1, -1}, {1, 1, -1}},
       {0, 2, 3, 0, 3, 1, 0, 1, 5, 0, 5, 4},
       {{0, 1, 0}, {0, 1, 0}, {0, s, -s}, {0, s, -s}, {0, s, s}, {0, s, s}},
       "a valley: the shared bottom edge averages both faces, the top edges keep their own face"},
  };
  for (const Case& c : cases) {
    Mesh m;
    // Vertices go in before triangles, because indices are checked against the vertices present.
    ASSERT_TRUE(m.SetVertices(c.vertices)) << c.why;
    ASSERT_TRUE(m.SetTriangles(c.triangles)) << c.why;
    m.RecalculateNormals();
    // Stops here on a wrong count, since the loop below indexes both arrays.
    ASSERT_EQ(m.normals().size(), c.want.size()) << c.why;
    for (size_t i = 0; i < c.want.size(); ++i) {
      EXPECT_TRUE(SameVec(m.normals()[i], c.want[i])) << c.why << ", vertex " << i;
    }
  }
}

TEST(RenderMeshData, AreaWeightingFavoursTheLargerFace) {
  // Vertex 0 is shared by a big face looking -z and a small face looking -y.
  Mesh m;
  m.SetVertices({{0, 0, 0}, {0, 4, 0}, {4, 0, 0}, {0, 0, 1}});
  m.SetTriangles({0, 1, 2, 0, 2, 3});
  m.RecalculateNormals();
  const Vec3 n = m.normals()[0];
  // The cross products are (0, 0, -16) and (0, -4, 0), twice the face areas. Their sum normalizes
  // to (0, -0.24, -0.97), while an unweighted average would give -0.71 for both y and z and fail
  // this check.
  EXPECT_LT(n.z, -0.9f) << "the 8 m^2 face outweighs the 2 m^2 one";
  EXPECT_LT(n.y, -0.1f) << "but the small face still tilts it";
}

TEST(RenderMeshData, PrimitivesAreClosedOutwardAndOfTheDocumentedSize) {
  struct Case {
    PrimitiveType type;
    Vec3 size;
    bool closed;
    Vec3 facing;  // for open shapes: the side every face looks to
    const char* why;
  };
  const Case cases[] = {
      {PrimitiveType::Box, {1, 1, 1}, true, {}, "unit cube"},
      {PrimitiveType::Sphere, {1, 1, 1}, true, {}, "1 m across"},
      {PrimitiveType::Cylinder, {1, 2, 1}, true, {}, "1 m across, 2 m tall"},
      {PrimitiveType::Plane, {10, 0, 10}, false, {0, 1, 0}, "10 x 10 m ground facing up"},
      {PrimitiveType::Quad, {1, 1, 0}, false, {0, 0, -1}, "1 m quad facing -z, toward a camera looking +z"},
  };
  for (const Case& c : cases) {
    auto m = Mesh::CreatePrimitive(c.type);
    EXPECT_TRUE(SameVec(m->bounds().size(), c.size, 1e-3f)) << c.why;
    EXPECT_TRUE(SameVec(m->bounds().center, Vec3(0.0f), 1e-3f)) << c.why;
    const auto& v = m->vertices();
    const auto& n = m->normals();
    const auto& t = m->triangles();
    ASSERT_EQ(n.size(), v.size()) << c.why;
    ASSERT_EQ(t.size() % 3, 0u) << c.why;
    int wrong = 0, disagree = 0;
    for (size_t i = 0; i < t.size(); i += 3) {
      const Vec3 a = v[t[i]], b = v[t[i + 1]], d = v[t[i + 2]];
      const Vec3 face = Cross(b - a, d - a);
      // A triangle with almost no area has no usable direction, so it is left out of both counts.
      if (Magnitude(face) < 1e-8f) continue;
      // For a closed convex shape around the origin, the centre of a face points outward from the
      // middle. This relies on the bounds being centred, as checked above.
      const Vec3 out = c.closed ? (a + b + d) / 3.0f : c.facing;
      if (Dot(face, out) <= 0.0f) ++wrong;
      // Only the sign counts: smooth normals on a sphere or cylinder may lean away from the flat
      // face but must stay on its side.
      if (Dot(face, n[t[i]] + n[t[i + 1]] + n[t[i + 2]]) <= 0.0f) ++disagree;
    }
    EXPECT_EQ(wrong, 0) << c.why << ": faces wound inward";
    EXPECT_EQ(disagree, 0) << c.why << ": stored normals disagree with the winding";
  }
}

TEST(RenderMeshData, BadEditsAreRefusedAndTheOldDataKept) {
  auto m = Mesh::CreatePrimitive(PrimitiveType::Quad);
  const auto tris = m->triangles();
  const auto normals = m->normals();
  struct Case {
    std::function<bool(Mesh&)> edit;
    const char* message;
    const char* why;
  };
  // The edits run on the same quad one after another, so a refused edit that left damage would
  // also show in later rows. The quad has 4 vertices, which makes 3 the highest valid index.
  const Case cases[] = {
      {[](Mesh& x) {
         return x.SetTriangles({0, 1, 9});
       },
       "out of range", "index past the vertices"},
      {[](Mesh& x) {
         return x.SetTriangles({0, 1});
       },
       "whole number of triangles", "not a multiple of three"},
      {[](Mesh& x) {
         return x.SetNormals({{0, 1, 0}});
       },
       "1 values for 4 vertices", "normals of the wrong length"},
      {[](Mesh& x) {
         return x.SetTriangles({0, 1, 2}, 3);
       },
       "sub-mesh 3 does not exist", "no such sub-mesh"},
  };
  for (const Case& c : cases) {
    // A new capture per row keeps an earlier row's message from satisfying this one.
    LogCapture log;
    EXPECT_FALSE(c.edit(*m)) << c.why;
    EXPECT_TRUE(log.Contains(c.message, LogLevel::Error)) << c.why;
    EXPECT_EQ(m->triangles(), tris) << c.why;
    EXPECT_EQ(m->normals().size(), normals.size()) << c.why;
  }
  // Comes after the edit cases because the mesh gives no access to its data from here on, and
  // those cases compare triangles and normals.
  m->UploadMeshData(true);
  LogCapture log;
  EXPECT_FALSE(m->isReadable());
  EXPECT_TRUE(m->vertices().empty()) << "a non-readable mesh hides its data";
  EXPECT_FALSE(m->SetVertices({{0, 0, 0}}));
  EXPECT_TRUE(log.Contains("not readable", LogLevel::Error));
}

TEST(RenderMeshData, FilterInstanceLeavesTheSharedMeshAlone) {
  World world;
  auto shared = Mesh::CreatePrimitive(PrimitiveType::Box);
  GameObject* a = world.CreateObject("A");
  GameObject* b = world.CreateObject("B");
  auto* fa = a->AddComponent<MeshFilter>(shared);
  auto* fb = b->AddComponent<MeshFilter>(shared);
  // Asking for mesh() gives this filter its own copy, while sharedMesh still names the common one
  // in the other filter.
  Mesh* own = fa->mesh();
  std::vector<Vec3> v = own->vertices();
  v[0] += Vec3(0, 5, 0);
  // The edit was made on a local copy of the vertices, so the mesh changes only with this call.
  own->SetVertices(v);
  EXPECT_EQ(fb->sharedMesh, shared);
  // A newly made box serves as the reference for untouched data.
  EXPECT_EQ(shared->vertices()[0], Mesh::CreatePrimitive(PrimitiveType::Box)->vertices()[0]);
  EXPECT_EQ(fa->mesh(), own) << "the instance is made once";
  GameObject* clone = world.Instantiate(*a);
  EXPECT_NE(clone->GetComponent<MeshFilter>()->sharedMesh.get(), own) << "a clone deforms its own copy";
  // The clone starts from the deformed vertices, not from the original box, although it holds a
  // different mesh object.
  EXPECT_EQ(clone->GetComponent<MeshFilter>()->sharedMesh->vertices()[0], v[0]);
}

using RenderMesh = RenderTest;

TEST_F(RenderMesh, DeformedMeshIsUploadedAgainAndItsNormalsDriveLighting) {
  settings().ambientLight = Color::Black();
  Camera* cam = AddCamera({0, 0, -3}, {0, 0, 0});
  GameObject* sun = world.CreateObject("Sun");
  sun->transform().SetRotation(IdentityQuat());  // shining along +z, onto faces looking -z
  sun->AddComponent<Light>()->type = LightType::Directional;
  GameObject* quad = AddShape(PrimitiveType::Quad, {0, 0, 0}, Vec3(1.0f), Flat(Color::White(), ShaderKind::Lit));
  Mesh* mesh = quad->GetComponent<MeshFilter>()->mesh();
  const Vec3 mid = cam->WorldToScreenPoint({0, 0, 0});
  const float flat = Luma(Frame().AverageAtScreen(mid.x, mid.y, 2));
  EXPECT_NEAR(flat, 1.0f, 0.03f) << "facing the light square on";

  // Lean the top edge back by 60 degrees around the bottom edge; the middle moves too.
  std::vector<Vec3> v = mesh->vertices();
  // The quad is 1 m tall, so its top edge moves from y = 0.5 to -0.5 + 0.5 = 0 and back to z =
  // 0.87, still 1 m from the bottom edge. The size is kept and only the angle changes.
  for (auto& p : v)
    if (p.y > 0) p = {p.x, -0.5f + std::cos(60 * kDeg2Rad), std::sin(60 * kDeg2Rad)};
  mesh->SetVertices(v);
  // Half way up the leaning quad, at y = -0.25 and z = 0.43, is where the old middle has moved on
  // screen.
  const Vec3 lean =
      cam->WorldToScreenPoint({0, -0.5f + 0.5f * std::cos(60 * kDeg2Rad), 0.5f * std::sin(60 * kDeg2Rad)});
  const float stale = Luma(Frame().AverageAtScreen(lean.x, lean.y, 2));
  EXPECT_NEAR(stale, 1.0f, 0.03f) << "new positions are drawn, but the old normals still face the light";

  // SetVertices left the normals alone, so they are recomputed here. The new normal is (0, 0.87,
  // -0.5) and the direction to the light (0, 0, -1), which gives a brightness of 0.5.
  mesh->RecalculateNormals();
  const float lit = Luma(Frame().AverageAtScreen(lean.x, lean.y, 2));
  EXPECT_NEAR(lit, std::cos(60 * kDeg2Rad), 0.04f) << "Lambert: N.L = cos 60";
}

}  // namespace
}  // namespace platform::testing
