/*
 * Gathers faces into parallel per-vertex arrays and one index list per sub-mesh, which Build
 * copies into a Mesh and CollisionData flattens into one list. Every shape reaches Vertex, the
 * single place where the arrays grow, then appends indices to the list that SetSubMesh chose, so
 * sub-mesh and colour must be set before the shape they apply to. Except in AddMesh, winding is
 * worked out by comparing the geometric normal with the wanted one, which lets corners arrive in
 * either direction.
 */
#include "platform/render/MeshBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/render/Mesh.h"

namespace platform {

// Even a count of zero or less leaves one list, which keeps the clamp range in SetSubMesh valid
// and every lookup by submesh_ in bounds.
MeshBuilder::MeshBuilder(int submeshCount) : submeshes_(static_cast<size_t>(std::max(1, submeshCount))) {}

// With three sub-meshes, 7 selects 2 and -1 selects 0.
void MeshBuilder::SetSubMesh(int submesh) {
  submesh_ = std::clamp(submesh, 0, static_cast<int>(submeshes_.size()) - 1);
}

// Grows the four arrays together; the setters Build calls refuse arrays of unequal length. The
// index returned counts across all sub-meshes, and the colour is taken now, so a later SetColor
// leaves this vertex as it is.
uint32_t MeshBuilder::Vertex(const Vec3& p, const Vec3& n, const Vec2& uv) {
  vertices_.push_back(p);
  normals_.push_back(n);
  uvs_.push_back(uv);
  colors_.push_back(color_);
  return static_cast<uint32_t>(vertices_.size() - 1);
}

void MeshBuilder::AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& normal) {
  auto& tris = submeshes_[static_cast<size_t>(submesh_)];
  // For a (0,0,0), b (1,0,0), c (0,0,1) the cross product is (0,-1,0); against an up normal the
  // dot is -1, so b and c trade places.
  const bool flip = Dot(Cross(b - a, c - a), normal) < 0.0f;
  const uint32_t ia = Vertex(a, normal, Vec2(0.0f));
  const uint32_t ib = Vertex(flip ? c : b, normal, Vec2(0.0f));
  const uint32_t ic = Vertex(flip ? b : c, normal, Vec2(0.0f));
  tris.insert(tris.end(), {ia, ib, ic});
}

// Splits the quad along a-c into a-b-c and a-c-d. Only a-b-c is tested for winding, so the corners
// must be planar and convex for the second triangle to face the same way.
void MeshBuilder::AddQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& normal,
                          const Vec2& uvA, const Vec2& uvB, const Vec2& uvC, const Vec2& uvD) {
  auto& tris = submeshes_[static_cast<size_t>(submesh_)];
  const uint32_t ia = Vertex(a, normal, uvA);
  const uint32_t ib = Vertex(b, normal, uvB);
  const uint32_t ic = Vertex(c, normal, uvC);
  const uint32_t id = Vertex(d, normal, uvD);
  // The rim order may run either way round; the winding follows the normal.
  if (Dot(Cross(b - a, c - a), normal) >= 0.0f)
    tris.insert(tris.end(), {ia, ib, ic, ia, ic, id});
  else
    tris.insert(tris.end(), {ia, ic, ib, ia, id, ic});
}

void MeshBuilder::AddQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& normal) {
  AddQuad(a, b, c, d, normal, Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1));
}

namespace {

struct BoxFrame {
  Vec3 c, x, z, half;  // centre, unit right and forward after the yaw, half size
  // Takes signs rather than distances: At(1, -1, -1) is the right, bottom, back corner. Height
  // uses world y because the box only yaws.
  Vec3 At(float sx, float sy, float sz) const {
    return c + x * (sx * half.x) + Vec3(0, sy * half.y, 0) + z * (sz * half.z);
  }
};

// At 90 degrees the right axis becomes (0,0,-1) and forward becomes (1,0,0).
BoxFrame Frame(const Vec3& center, const Vec3& size, float yawDegrees) {
  const float r = yawDegrees * kDeg2Rad;
  return {center, Vec3(std::cos(r), 0, -std::sin(r)), Vec3(std::sin(r), 0, std::cos(r)), size * 0.5f};
}

}  // namespace

void MeshBuilder::AddBoxSides(const Vec3& center, const Vec3& size, float yawDegrees, const Vec2& uvPerMetre) {
  const BoxFrame f = Frame(center, size, yawDegrees);
  auto side = [&](const Vec3& a, const Vec3& b, float width, const Vec3& n) {
    // a and b are the bottom corners left to right seen from outside.
    const Vec3 up(0, size.y, 0);
    // A side 12 m wide with uvPerMetre.x of 3 gets u from 0 to 4; zero or less stretches the
    // texture once across.
    const float u = uvPerMetre.x > 0 ? width / uvPerMetre.x : 1.0f;
    const float v = uvPerMetre.y > 0 ? size.y / uvPerMetre.y : 1.0f;
    AddQuad(a, b, b + up, a + up, n, Vec2(0, 0), Vec2(u, 0), Vec2(u, v), Vec2(0, v));
  };
  // Back, right, front, left. Swapping the corners of a pair would mirror its texture, although
  // AddQuad would still turn the face outward.
  side(f.At(-1, -1, -1), f.At(1, -1, -1), size.x, -f.z);
  side(f.At(1, -1, -1), f.At(1, -1, 1), size.z, f.x);
  side(f.At(1, -1, 1), f.At(-1, -1, 1), size.x, f.z);
  side(f.At(-1, -1, 1), f.At(-1, -1, -1), size.z, -f.x);
}

void MeshBuilder::AddBox(const Vec3& center, const Vec3& size, float yawDegrees, const Vec2& uvPerMetre,
                         bool withBottom) {
  AddBoxSides(center, size, yawDegrees, uvPerMetre);
  const BoxFrame f = Frame(center, size, yawDegrees);
  // Top and underside take the plain 0 to 1 uvs, whatever uvPerMetre says.
  AddQuad(f.At(-1, 1, -1), f.At(1, 1, -1), f.At(1, 1, 1), f.At(-1, 1, 1), kUp);
  if (withBottom) AddQuad(f.At(-1, -1, -1), f.At(1, -1, -1), f.At(1, -1, 1), f.At(-1, -1, 1), -kUp);
}

namespace {

/// Unit right vector (in the ground plane) at point i of a polyline.
Vec3 RightAt(const std::vector<Vec3>& p, size_t i) {
  const size_t n = p.size();
  // The last point has no successor and looks back instead, so the polyline needs at least two
  // points.
  Vec3 d = i + 1 < n ? p[i + 1] - p[i] : p[i] - p[i - 1];
  // Inner points use the line between both neighbours. For (0,0,0), (0,0,1), (1,0,1) the middle
  // direction is diagonal, giving right (0.71, 0, -0.71).
  if (i > 0 && i + 1 < n) d = p[i + 1] - p[i - 1];
  d.y = 0;
  const float len = Magnitude(d);
  // Coincident points, or points straight above each other, leave no ground direction to divide
  // by.
  if (len < 1e-6f) return kRight;
  d /= len;
  return Vec3(d.z, 0, -d.x);  // forward z, right x: right = forward turned -90 degrees about up
}

}  // namespace

void MeshBuilder::AddOffsetRibbon(const std::vector<Vec3>& points, float inner, float outer, float lift) {
  if (points.size() < 2) return;
  const Vec3 up(0, lift, 0);
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    // r1 here equals r0 of the next segment, so neighbouring quads meet without a gap.
    const Vec3 r0 = RightAt(points, i), r1 = RightAt(points, i + 1);
    AddQuad(points[i] + r0 * inner + up, points[i] + r0 * outer + up, points[i + 1] + r1 * outer + up,
            points[i + 1] + r1 * inner + up, kUp);
  }
}

void MeshBuilder::AddRibbon(const std::vector<Vec3>& points, float halfWidth, float lift) {
  AddOffsetRibbon(points, -halfWidth, halfWidth, lift);
}

// Uses only x and z of the corners; the heights come from the arguments. The top's uvs are those x
// and z values, so texture runs on across adjoining slabs.
void MeshBuilder::AddConvexSlab(const std::vector<Vec3>& corners, float height, float bottom) {
  const size_t n = corners.size();
  if (n < 3) return;
  auto& tris = submeshes_[static_cast<size_t>(submesh_)];
  const uint32_t first = static_cast<uint32_t>(vertices_.size());
  for (const Vec3& c : corners) Vertex(Vec3(c.x, height, c.z), kUp, Vec2(c.x, c.z));
  // Fans out from corner 0: five corners give (0,1,2), (0,2,3) and (0,3,4).
  for (size_t i = 1; i + 1 < n; ++i) {
    const uint32_t a = first, b = first + static_cast<uint32_t>(i), c = first + static_cast<uint32_t>(i + 1);
    if (Dot(Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]), kUp) >= 0.0f)
      tris.insert(tris.end(), {a, b, c});
    else
      tris.insert(tris.end(), {a, c, b});
  }
  if (bottom >= height) return;
  Vec3 centroid(0.0f);
  for (const Vec3& c : corners) centroid += c / static_cast<float>(n);
  for (size_t i = 0; i < n; ++i) {
    // The modulo closes the rim, joining the last corner to the first.
    const Vec3 a(corners[i].x, bottom, corners[i].z), b(corners[(i + 1) % n].x, bottom, corners[(i + 1) % n].z);
    const Vec3 edge = b - a;
    Vec3 out = Normalized(Vec3(-edge.z, 0, edge.x));
    // Which side the perpendicular falls on depends on the rim's direction. The centroid of a
    // convex shape lies inside, so the way from it to the edge's middle tells outward.
    if (Dot(out, (a + b) * 0.5f - Vec3(centroid.x, bottom, centroid.z)) < 0.0f) out = -out;
    AddQuad(a, b, Vec3(b.x, height, b.z), Vec3(a.x, height, a.z), out);
  }
}

void MeshBuilder::AddEllipsoid(const Vec3& center, const Vec3& radii, int lon, int lat) {
  lon = std::max(3, lon);
  lat = std::max(2, lat);
  auto& tris = submeshes_[static_cast<size_t>(submesh_)];
  const uint32_t first = static_cast<uint32_t>(vertices_.size());
  // Both loops run one step past the facet count, so 8 x 5 facets make 9 x 6 = 54 vertices. The
  // extra column repeats the seam's positions with u = 1; sharing column 0 would run the texture
  // backwards over the last facet.
  for (int j = 0; j <= lat; ++j) {
    const float theta = kPi * static_cast<float>(j) / lat;  // 0 at the bottom
    for (int i = 0; i <= lon; ++i) {
      const float phi = 2.0f * kPi * static_cast<float>(i) / lon;
      const Vec3 unit(std::sin(theta) * std::cos(phi), -std::cos(theta), std::sin(theta) * std::sin(phi));
      // Dividing by the radii keeps the normal perpendicular to a stretched surface, so no radius
      // may be zero.
      Vertex(center + unit * radii, Normalized(unit / radii),
             Vec2(static_cast<float>(i) / lon, static_cast<float>(j) / lat));
    }
  }
  const uint32_t row = static_cast<uint32_t>(lon + 1);
  for (int j = 0; j < lat; ++j)
    for (int i = 0; i < lon; ++i) {
      // a and b lie on one ring, c and d on the ring above. With lon 8, j 1 and i 2 they are first
      // + 11, 12, 20 and 21.
      const uint32_t a = first + static_cast<uint32_t>(j) * row + static_cast<uint32_t>(i), b = a + 1, c = a + row,
                     d = c + 1;
      // Outward faces: the normal of each triangle points away from the centre.
      for (const auto& t : {std::array<uint32_t, 3>{a, c, b}, std::array<uint32_t, 3>{b, c, d}}) {
        const Vec3 n = Cross(vertices_[t[1]] - vertices_[t[0]], vertices_[t[2]] - vertices_[t[0]]);
        const Vec3 mid = (vertices_[t[0]] + vertices_[t[1]] + vertices_[t[2]]) / 3.0f;
        if (Dot(n, mid - center) >= 0.0f)
          tris.insert(tris.end(), {t[0], t[1], t[2]});
        else
          tris.insert(tris.end(), {t[0], t[2], t[1]});
      }
    }
}

void MeshBuilder::AddMesh(const Mesh& mesh, const Mat4& matrix) {
  const auto& v = mesh.vertices();
  const auto& nrm = mesh.normals();
  const auto& uv = mesh.uv();
  // The inverse transpose keeps normals perpendicular under uneven scale: scaling x by 2 turns
  // (1,1,0) into (0.5,1,0) before normalising. The matrix must be invertible.
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(matrix)));
  const uint32_t first = static_cast<uint32_t>(vertices_.size());
  for (size_t i = 0; i < v.size(); ++i)
    Vertex(Vec3(matrix * Vec4(v[i], 1.0f)), nrm.empty() ? kUp : Normalized(normalMatrix * nrm[i]),
           uv.empty() ? Vec2(0.0f) : uv[i]);
  auto& tris = submeshes_[static_cast<size_t>(submesh_)];
  // Indices shift past the vertices already held; winding is copied unchanged.
  for (uint32_t i : mesh.triangles()) tris.push_back(first + i);
}

// Vertices go in first because a new count drops mismatched per-vertex arrays, and the sub-mesh
// count precedes the triangles that address it. The builder keeps its data and can be built again.
std::shared_ptr<Mesh> MeshBuilder::Build(const char* name) const {
  auto mesh = std::make_shared<Mesh>(name);
  mesh->SetVertices(vertices_);
  mesh->SetNormals(normals_);
  mesh->SetUVs(uvs_);
  mesh->SetColors(colors_);
  mesh->SetSubMeshCount(static_cast<int>(submeshes_.size()));
  for (size_t i = 0; i < submeshes_.size(); ++i) mesh->SetTriangles(submeshes_[i], static_cast<int>(i));
  mesh->RecalculateBounds();
  return mesh;
}

void MeshBuilder::CollisionData(std::vector<Vec3>& vertices, std::vector<uint32_t>& triangles) const {
  vertices = vertices_;
  triangles.clear();
  // All sub-meshes index the same vertex array, so their lists join without offsets.
  for (const auto& s : submeshes_) triangles.insert(triangles.end(), s.begin(), s.end());
}

}  // namespace platform
