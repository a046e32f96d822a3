#include "city/CityGenerator.h"

#include <chrono>
#include <cmath>
#include <map>
#include <numeric>
#include <utility>

#include "city/CityLod.h"
#include "city/CityTrafficLights.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

using namespace platform;

namespace {

constexpr float kPaint = 0.03f;  // road paint above the asphalt, metres (clear of depth fighting)

const Color kJunction(0.94f, 0.94f, 0.96f);  // a shade off the street asphalt
const Color kKerb(0.80f, 0.79f, 0.76f);
const Color kPath(0.74f, 0.68f, 0.55f);
const Color kPaintWhite(0.92f, 0.92f, 0.90f);
const Color kRoof(0.36f, 0.36f, 0.38f);
const Color kPole(0.24f, 0.25f, 0.27f);
const Color kTrunk(0.36f, 0.26f, 0.17f);

// Sub-meshes of a tile's ground: vertex-coloured details, then the world-tiled surfaces.
enum GroundPart { kDetail = 0, kRoadSurface = 1, kPavementSurface = 2, kLawn = 3, kGroundParts = 4 };

Vec3 RightOf(const Vec3& d) { return Vec3(d.z, 0, -d.x); }
float YawOf(const Vec3& d) { return std::atan2(d.x, d.z) * kRad2Deg; }

/// Road paint in a local frame: `o` origin, `f` along the road, `r` across it.
void Paint(MeshBuilder& b, const Vec3& o, const Vec3& f, const Vec3& r, float a0, float a1, float l0, float l1) {
  const Vec3 up(0, kPaint, 0);
  b.AddQuad(o + f * a0 + r * l0 + up, o + f * a1 + r * l0 + up, o + f * a1 + r * l1 + up, o + f * a0 + r * l1 + up,
            kUp);
}

/// A lane arrow pointing along `f`, its tip at `tip`.
void Arrow(MeshBuilder& b, const Vec3& tip, const Vec3& f) {
  const Vec3 r = RightOf(f), up(0, kPaint, 0);
  Paint(b, tip, f, r, -5.0f, -1.4f, -0.15f, 0.15f);
  b.AddTriangle(tip + up, tip - f * 1.5f + r * 0.6f + up, tip - f * 1.5f - r * 0.6f + up, kUp);
}

/// Slab with its top on the pavement surface and kerb faces in the kerb colour.
void Slab(MeshBuilder& b, const std::vector<Vec3>& outline, float height, const Color& side) {
  b.SetSubMesh(kPavementSurface);
  b.SetColor(Color::White());
  b.AddConvexSlab(outline, height, height);
  b.SetSubMesh(kDetail);
  b.SetColor(side);
  Vec3 centroid(0.0f);
  for (const Vec3& c : outline) centroid += c / static_cast<float>(outline.size());
  for (size_t i = 0; i < outline.size(); ++i) {
    const Vec3 a(outline[i].x, 0, outline[i].z),
        c(outline[(i + 1) % outline.size()].x, 0, outline[(i + 1) % outline.size()].z);
    Vec3 out = Normalized(Vec3(-(c - a).z, 0, (c - a).x));
    if (Dot(out, (a + c) * 0.5f - Vec3(centroid.x, 0, centroid.z)) < 0.0f) out = -out;
    b.AddQuad(a, c, c + Vec3(0, height, 0), a + Vec3(0, height, 0), out);
  }
}

struct TileBuild {
  MeshBuilder streets{kGroundParts};  // ground level: roads, pavements, paint (casts no shadow)
  MeshBuilder props{1};               // what stands on it: trees, poles, fountains
  MeshBuilder lamps{1};
  MeshBuilder buildings{kCityBuildingStyles + 1};  // facades by style, then roofs
  MeshBuilder simple{1};
  MeshBuilder marks{1};     // paint and signs for traffic on the right
  MeshBuilder marksRev{1};  // the same for traffic on the left
  MeshBuilder collision{1};
  Vec3 center{0.0f};
};

class Builder {
 public:
  Builder(World& world, Transform& root, const CityPlan& plan, const CityMaterials& mats)
      : world_(world), root_(root), plan_(plan), l_(plan.layout), mats_(mats) {
    asphalt_ = Resources::Load<PhysicMaterial>("MainCar Assets/Ground Materials/Asphalt").ValueOr(nullptr);
    grass_ = Resources::Load<PhysicMaterial>("MainCar Assets/Ground Materials/Grass").ValueOr(nullptr);
  }

  int Run() {
    Roads();
    Junctions();
    Blocks();
    Buildings();
    Lamps();
    Trees();
    Ground();
    const int lit = CityTrafficLights::Build(world_, root_, plan_, mats_);
    Emit();
    return lit;
  }

 private:
  TileBuild& Tile(const Vec3& p) {
    const auto key = std::make_pair(static_cast<int>(std::floor(p.x / CityGenerator::kTileSize)),
                                    static_cast<int>(std::floor(p.z / CityGenerator::kTileSize)));
    auto [it, fresh] = tiles_.try_emplace(key);
    if (fresh)
      it->second.center =
          Vec3((key.first + 0.5f) * CityGenerator::kTileSize, 0, (key.second + 0.5f) * CityGenerator::kTileSize);
    return it->second;
  }

  GameObject* Child(Transform& parent, std::string name) { return world_.CreateObject(std::move(name), &parent); }

  // ---- roads and their paint ----

  /// 0..n-1 in golden-ratio strides. The plan lists roads row by row, and traffic fills its spawn points
  /// in road order up to its cap, so roads made in plan order put the first cars all in one corner.
  static std::vector<size_t> SpreadOrder(size_t n) {
    std::vector<size_t> order(n);
    size_t stride = std::max<size_t>(1, static_cast<size_t>(static_cast<double>(n) * 0.618034));
    while (n > 1 && std::gcd(stride, n) != 1) ++stride;
    for (size_t i = 0; i < n; ++i) order[i] = i * stride % n;
    return order;
  }

  void Roads() {
    GameObject* roads = Child(root_, "Roads");
    const float cw = l_.roadHalfWidth;
    for (size_t i : SpreadOrder(plan_.roads.size())) {
      const CityRoad& r = plan_.roads[i];
      GameObject* road = Child(roads->transform(), (r.curve ? "Curve " : "Road ") + std::to_string(i));
      for (size_t k = 0; k < r.waypoints.size(); ++k) {
        GameObject* wp = Child(road->transform(), "WP " + std::to_string(k));
        wp->transform().SetPosition(r.waypoints[k]);
      }
      CityTrafficLights::AttachRoad(*road, r, l_);

      const Vec3 mid = r.surface[r.surface.size() / 2];
      TileBuild& t = Tile(mid);
      t.streets.SetSubMesh(kRoadSurface);
      t.streets.SetColor(Color::White());
      t.streets.AddRibbon(r.surface, cw);
      t.collision.AddRibbon(r.surface, cw);
      // Edge lines all along; a dashed centre line on straights, a solid one round curves.
      t.streets.SetSubMesh(kDetail);
      t.streets.SetColor(kPaintWhite);
      t.streets.AddOffsetRibbon(r.surface, cw - 0.55f, cw - 0.4f, kPaint);
      t.streets.AddOffsetRibbon(r.surface, -cw + 0.4f, -cw + 0.55f, kPaint);
      if (r.curve) {
        t.streets.AddRibbon(r.surface, 0.08f, kPaint);
        continue;
      }
      const Vec3 s = r.surface.front(), e = r.surface.back();
      const float len = Distance(s, e);
      const Vec3 f = Normalized(e - s), right = RightOf(f);
      for (float a = 1.5f; a + 3.0f <= len - 1.5f; a += 6.0f) Paint(t.streets, s, f, right, a, a + 3.0f, -0.08f, 0.08f);
      // Lane arrows a little before each lane's end, for either traffic hand.
      if (len > 30.0f) {
        const float lane = l_.laneOffset;
        t.marks.SetColor(kPaintWhite);
        t.marksRev.SetColor(kPaintWhite);
        Arrow(t.marks, e - f * 12.0f + right * lane, f);
        Arrow(t.marks, s + f * 12.0f - right * lane, -f);
        Arrow(t.marksRev, e - f * 12.0f - right * lane, f);
        Arrow(t.marksRev, s + f * 12.0f + right * lane, -f);
      }
    }
  }

  // ---- junction boxes: surface, crossings, stop and give-way lines ----

  void Junctions() {
    const float cw = l_.roadHalfWidth, h = l_.junctionHalfSize;
    for (const CityNode& n : plan_.nodes) {
      if (n.kind != CityNodeKind::T && n.kind != CityNodeKind::Cross) continue;
      TileBuild& t = Tile(n.position);
      const Vec3 up(0, 0.001f, 0);
      Vec3 lo(-h, 0, -h), hi(h, 0, h);
      if (n.kind == CityNodeKind::T) {
        const Vec3 closed = -n.arms[static_cast<size_t>(n.minorArm)];
        if (closed.x > 0.5f) hi.x = cw;
        if (closed.x < -0.5f) lo.x = -cw;
        if (closed.z > 0.5f) hi.z = cw;
        if (closed.z < -0.5f) lo.z = -cw;
      }
      const Vec3 p = n.position + up;
      const Vec3 c0 = p + Vec3(lo.x, 0, lo.z), c1 = p + Vec3(hi.x, 0, lo.z), c2 = p + Vec3(hi.x, 0, hi.z),
                 c3 = p + Vec3(lo.x, 0, hi.z);
      t.streets.SetSubMesh(kRoadSurface);
      t.streets.SetColor(kJunction);
      t.streets.AddQuad(c0, c1, c2, c3, kUp);
      t.streets.SetSubMesh(kDetail);
      t.collision.AddQuad(c0, c1, c2, c3, kUp);

      for (size_t k = 0; k < n.arms.size(); ++k) {
        const Vec3 a = n.arms[k];
        // Traffic arriving on this arm heads -a; its lane lies to the driver's right (or left).
        const Vec3 rightIn = RightOf(-a);
        const Vec3 o = n.position;
        if (n.control == CityJunctionControl::Lights) {
          t.streets.SetColor(kPaintWhite);
          for (float x = -cw + 0.6f; x + 0.5f <= cw - 0.4f; x += 1.0f)
            Paint(t.streets, o, a, rightIn, h + 0.5f, h + 3.5f, x, x + 0.5f);
          t.marks.SetColor(kPaintWhite);
          t.marksRev.SetColor(kPaintWhite);
          Paint(t.marks, o, a, rightIn, h + 4.0f, h + 4.4f, 0.1f, cw - 0.4f);
          Paint(t.marksRev, o, a, rightIn, h + 4.0f, h + 4.4f, -cw + 0.4f, -0.1f);
        } else if (n.control == CityJunctionControl::GiveWay && GivesWay(n, k)) {
          for (MeshBuilder* b : {&t.marks, &t.marksRev}) {
            const float side = b == &t.marks ? 1.0f : -1.0f;
            b->SetColor(kPaintWhite);
            for (float x = 0.3f; x + 0.6f <= cw - 0.3f; x += 1.2f) {
              Paint(*b, o, a, rightIn * side, h + 0.3f, h + 0.6f, x, x + 0.6f);
              Paint(*b, o, a, rightIn * side, h + 0.9f, h + 1.2f, x, x + 0.6f);
            }
            // The triangle warns ahead of the line.
            const Vec3 c = o + a * (h + 6.0f) + rightIn * side * l_.laneOffset + Vec3(0, kPaint, 0);
            b->AddTriangle(c - a * 1.2f, c + a * 1.8f + rightIn * 0.7f, c + a * 1.8f - rightIn * 0.7f, kUp);
            // The sign on the kerb beside the lane.
            const Vec3 foot = o + a * (h + 1.5f) + rightIn * side * (cw + 0.6f) + Vec3(0, l_.kerbHeight, 0);
            b->SetColor(kPole);
            b->AddBox(foot + Vec3(0, 1.1f, 0), Vec3(0.08f, 2.2f, 0.08f));
            GiveWaySign(*b, foot + Vec3(0, 2.3f, 0) + a * 0.06f, a);
          }
        }
      }
    }
  }

  static bool GivesWay(const CityNode& n, size_t arm) {
    if (n.minorArm < 0) return false;
    const Vec3 minor = n.arms[static_cast<size_t>(n.minorArm)];
    return std::abs(Dot(n.arms[arm], minor)) > 0.9f;  // the minor street, both ways where it crosses
  }

  static void GiveWaySign(MeshBuilder& b, const Vec3& centre, const Vec3& facing) {
    const Vec3 r = RightOf(facing), up(0, 1, 0);
    b.SetColor(Color(0.85f, 0.1f, 0.1f));
    b.AddTriangle(centre + up * 0.45f - r * 0.5f, centre + up * 0.45f + r * 0.5f, centre - up * 0.42f, facing);
    b.SetColor(Color(0.95f, 0.95f, 0.95f));
    const Vec3 in = centre + facing * 0.01f;
    b.AddTriangle(in + up * 0.33f - r * 0.33f, in + up * 0.33f + r * 0.33f, in - up * 0.22f, facing);
  }

  // ---- blocks, pavements, parks ----

  void Blocks() {
    for (const CityBlock& b : plan_.blocks) {
      TileBuild& t = Tile(0.5f * (b.min + b.max));
      Slab(t.streets, b.outline, l_.kerbHeight, kKerb);
      Slab(t.collision, b.outline, l_.kerbHeight, kKerb);
      if (!b.park) continue;
      const float y = l_.kerbHeight + 0.02f;
      const Vec3 lo(b.min.x, y, b.min.z), hi(b.max.x, y, b.max.z);
      t.streets.SetSubMesh(kLawn);
      t.streets.SetColor(Color::White());
      t.streets.AddQuad(lo, Vec3(hi.x, y, lo.z), hi, Vec3(lo.x, y, hi.z), kUp);
      t.streets.SetSubMesh(kDetail);
      const Vec3 mid = 0.5f * (lo + hi);
      t.streets.SetColor(kPath);
      const Vec3 lift(0, 0.01f, 0);
      t.streets.AddQuad(Vec3(lo.x, y, mid.z - 1.5f) + lift, Vec3(hi.x, y, mid.z - 1.5f) + lift,
                        Vec3(hi.x, y, mid.z + 1.5f) + lift, Vec3(lo.x, y, mid.z + 1.5f) + lift, kUp);
      t.streets.AddQuad(Vec3(mid.x - 1.5f, y, lo.z) + lift, Vec3(mid.x + 1.5f, y, lo.z) + lift,
                        Vec3(mid.x + 1.5f, y, hi.z) + lift, Vec3(mid.x - 1.5f, y, hi.z) + lift, kUp);
      // A fountain basin where the paths cross.
      t.props.SetColor(kKerb);
      t.props.AddBox(mid + Vec3(0, 0.3f, 0), Vec3(5.0f, 0.6f, 5.0f));
      t.props.SetColor(Color(0.25f, 0.45f, 0.6f));
      t.props.AddBox(mid + Vec3(0, 0.61f, 0), Vec3(4.2f, 0.02f, 4.2f));
      t.collision.AddBox(mid + Vec3(0, 0.3f, 0), Vec3(5.0f, 0.6f, 5.0f));
    }
    for (const CityPavement& p : plan_.pavements) {
      Vec3 c(0.0f);
      for (const Vec3& q : p.outline) c += q / static_cast<float>(p.outline.size());
      TileBuild& t = Tile(c);
      Slab(t.streets, p.outline, l_.kerbHeight, kKerb);
      Slab(t.collision, p.outline, l_.kerbHeight, kKerb);
    }
  }

  void Buildings() {
    const Vec2 bay(l_.bayWidth, l_.floorHeight);
    for (const CityBuilding& bl : plan_.buildings) {
      TileBuild& t = Tile(bl.base);
      const Vec3 base = bl.base + Vec3(0, l_.kerbHeight, 0);
      const Vec3 centre = base + Vec3(0, 0.5f * bl.size.y, 0);
      t.buildings.SetSubMesh(static_cast<int>(bl.style));
      t.buildings.SetColor(bl.color);
      t.buildings.AddBoxSides(centre, bl.size, 0.0f, bay);
      t.buildings.SetSubMesh(kCityBuildingStyles);
      t.buildings.SetColor(kRoof);
      const Vec3 top = base + Vec3(0, bl.size.y, 0);
      const float hx = 0.5f * bl.size.x, hz = 0.5f * bl.size.z;
      t.buildings.AddQuad(top + Vec3(-hx, 0, -hz), top + Vec3(hx, 0, -hz), top + Vec3(hx, 0, hz),
                          top + Vec3(-hx, 0, hz), kUp);
      // A low parapet round the roof edge.
      t.buildings.SetColor(Color(bl.color.r * 0.8f, bl.color.g * 0.8f, bl.color.b * 0.8f));
      t.buildings.AddBox(top + Vec3(0, 0.3f, -hz + 0.15f), Vec3(bl.size.x, 0.6f, 0.3f));
      t.buildings.AddBox(top + Vec3(0, 0.3f, hz - 0.15f), Vec3(bl.size.x, 0.6f, 0.3f));
      t.buildings.AddBox(top + Vec3(-hx + 0.15f, 0.3f, 0), Vec3(0.3f, 0.6f, bl.size.z - 0.6f));
      t.buildings.AddBox(top + Vec3(hx - 0.15f, 0.3f, 0), Vec3(0.3f, 0.6f, bl.size.z - 0.6f));
      if (bl.rooftop) {
        t.buildings.SetColor(Color(0.55f, 0.55f, 0.56f));
        t.buildings.AddBox(top + Vec3(hx * 0.2f, 1.6f, -hz * 0.1f), Vec3(bl.size.x * 0.35f, 3.2f, bl.size.z * 0.3f));
      }
      t.simple.SetColor(Color(bl.color.r * 0.75f, bl.color.g * 0.75f, bl.color.b * 0.78f));
      t.simple.AddBox(centre, bl.size);
      t.collision.AddBox(centre, bl.size);
    }
  }

  void Lamps() {
    for (const CityLamp& lamp : plan_.lamps) {
      TileBuild& t = Tile(lamp.position);
      const Vec3 foot = lamp.position + Vec3(0, l_.kerbHeight, 0);
      const float yaw = YawOf(lamp.facing);
      t.props.SetColor(kPole);
      t.props.AddBox(foot + Vec3(0, 3.0f, 0), Vec3(0.16f, 6.0f, 0.16f), yaw);
      t.props.AddBox(foot + lamp.facing * 0.75f + Vec3(0, 5.95f, 0), Vec3(0.1f, 0.1f, 1.5f), yaw);
      t.lamps.AddBox(foot + lamp.facing * 1.45f + Vec3(0, 5.85f, 0), Vec3(0.32f, 0.14f, 0.7f), yaw, Vec2(0.0f), true);
    }
  }

  void Trees() {
    uint32_t h = 2166136261u;
    for (const CityTree& tree : plan_.trees) {
      TileBuild& t = Tile(tree.position);
      const float ground = plan_.InBlock(tree.position) ? l_.kerbHeight + 0.02f : 0.0f;
      const Vec3 foot = tree.position + Vec3(0, ground, 0);
      t.props.SetColor(kTrunk);
      t.props.AddBox(foot + Vec3(0, tree.height * 0.25f, 0), Vec3(0.3f, tree.height * 0.5f, 0.3f));
      // Through int32: a negative float converted straight to unsigned is undefined.
      h = (h ^ static_cast<uint32_t>(static_cast<int32_t>(tree.position.x * 13.0f + tree.position.z * 7.0f))) *
          16777619u;
      const float shade = static_cast<float>(h % 1000u) / 1000.0f;
      t.props.SetColor(Color(0.16f + 0.1f * shade, 0.38f + 0.14f * shade, 0.13f + 0.05f * shade));
      const float crown = tree.height * 0.55f;
      t.props.AddEllipsoid(foot + Vec3(0, tree.height * 0.62f, 0), Vec3(crown, crown * 1.1f, crown) * 0.5f, 9, 6);
    }
  }

  void Ground() {
    GameObject* g = Child(root_, "Ground");
    const Bounds& b = plan_.bounds;
    const Vec3 size(b.size().x + 4000.0f, 1.0f, b.size().z + 4000.0f);  // past the fog, no edge in sight
    g->transform().SetPosition(Vec3(b.center.x, -0.52f, b.center.z));
    g->transform().SetLocalScale(size);
    auto* filter = g->AddComponent<MeshFilter>();
    MeshBuilder q(1);
    // Drawn a little below the collider's top, so far away the depth buffer still puts it under the roads.
    const float y = 0.5f - 0.2f;
    q.AddQuad(Vec3(-0.5f, y, -0.5f), Vec3(0.5f, y, -0.5f), Vec3(0.5f, y, 0.5f), Vec3(-0.5f, y, 0.5f), kUp);
    filter->sharedMesh = q.Build("City Ground");
    auto* r = g->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(Surface("Grass"));
    r->castShadows = false;
    // Two triangles 2 cm under the roads rather than a box: every wheel ray in the city reaches this
    // far, and Bullet's exact ray against a box is a GJK cast, against triangles a plain hit test.
    auto* c = g->AddComponent<MeshCollider>();
    c->SetMesh({Vec3(-0.5f, 0.5f, -0.5f), Vec3(0.5f, 0.5f, -0.5f), Vec3(0.5f, 0.5f, 0.5f), Vec3(-0.5f, 0.5f, 0.5f)},
               {0, 2, 1, 0, 3, 2});
    c->material = grass_;
  }

  // ---- merged tiles ----

  /// A shared world-tiled surface of the look, or the plain material where the look has none.
  std::shared_ptr<Material> Surface(const char* name) const {
    auto m = MaterialLibrary::Get(name);
    return m ? m : mats_.plain;
  }

  Renderer* Draw(Transform& parent, const char* name, const MeshBuilder& b,
                 std::vector<std::shared_ptr<Material>> materials, bool shadows) {
    if (b.empty()) return nullptr;
    GameObject* o = Child(parent, name);
    o->AddComponent<MeshFilter>()->sharedMesh = b.Build(name);
    auto* r = o->AddComponent<MeshRenderer>();
    r->SetSharedMaterials(std::move(materials));
    r->castShadows = shadows;
    return r;
  }

  void Emit() {
    GameObject* tilesRoot = Child(root_, "Tiles");
    auto* lod = root_.gameObject().AddComponent<CityLod>();
    for (auto& [key, t] : tiles_) {
      GameObject* tile =
          Child(tilesRoot->transform(), "Tile " + std::to_string(key.first) + " " + std::to_string(key.second));
      Transform& tt = tile->transform();
      CityLod::Tile lt;
      lt.center = t.center;
      lt.radius = CityGenerator::kTileSize * 0.75f;
      Draw(tt, "Streets", t.streets, {mats_.plain, Surface("Asphalt"), Surface("Pavement"), Surface("Grass")}, false);
      if (Renderer* r = Draw(tt, "Props", t.props, {mats_.plain}, true)) lt.furniture.emplace_back(r);
      if (Renderer* r = Draw(tt, "Lamps", t.lamps, {mats_.lampGlow}, false)) lt.furniture.emplace_back(r);
      lt.detail =
          Draw(tt, "Buildings", t.buildings, {mats_.facade[0], mats_.facade[1], mats_.facade[2], mats_.plain}, true);
      lt.simple = Draw(tt, "Buildings LOD", t.simple, {mats_.plain}, true);
      // The traffic system shows one set of hand-specific paint and hides the other.
      if (!t.marks.empty()) {
        GameObject* mark = Child(tt, "Road-Mark");
        if (Renderer* r = Draw(mark->transform(), "RoadMark", t.marks, {mats_.plain}, false))
          lt.furniture.emplace_back(r);
        GameObject* rev = Child(tt, "Road-Mark-Rev");
        if (Renderer* r = Draw(rev->transform(), "RoadMarkRev", t.marksRev, {mats_.plain}, false)) {
          lt.furniture.emplace_back(r);
          r->gameObject().SetActive(false);  // right-hand traffic until the traffic system says otherwise
        }
      }
      if (!t.collision.empty()) {
        GameObject* col = Child(tt, "Collision");
        std::vector<Vec3> v;
        std::vector<uint32_t> tri;
        t.collision.CollisionData(v, tri);
        auto* mc = col->AddComponent<MeshCollider>();
        mc->SetMesh(std::move(v), std::move(tri));
        mc->material = asphalt_;
      }
      if (lt.simple.get()) lt.simple.get()->SetEnabled(false);
      lod->tiles.push_back(std::move(lt));
    }
  }

  World& world_;
  Transform& root_;
  const CityPlan& plan_;
  const CityLayout& l_;
  const CityMaterials& mats_;
  std::shared_ptr<PhysicMaterial> asphalt_, grass_;
  std::map<std::pair<int, int>, TileBuild> tiles_;
};

}  // namespace

void CityGenerator::Start() {
  // A scene being loaded is not searchable while it wakes, so the spawn point moves here, before its
  // own Start clones the car (Starts run in scene order and the city comes first in GameScene).
  if (!built) return;
  if (GameObject* spawn = gameObject().world().Find("City_Spawn"))
    spawn->transform().SetPositionAndRotation(plan_.spawnPosition + Vec3(0, 0.5f, 0), LookRotation(plan_.spawnForward));
}

void CityGenerator::Awake() {
  const auto t0 = std::chrono::steady_clock::now();
  CityLayout l;
  if (auto loaded = CityLayout::Load(layout, l); !loaded) return;  // logged with the file and field
  if (seed >= 0) l.seed = seed;
  plan_ = CityPlan::Build(l);
  materials_ = CityMaterials::Create();
  World& world = gameObject().world();
  trafficLights = Builder(world, transform(), plan_, materials_).Run();

  if (GameObject* dt = world.CreateObject("DTPosition", &transform())) dt->transform().SetPosition(plan_.downtown);

  roads = static_cast<int>(plan_.roads.size());
  lanes = plan_.LaneCount();
  junctions = plan_.JunctionCount();
  buildings = static_cast<int>(plan_.buildings.size());
  built = true;
  generationMs = std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - t0).count();
  Log::Info("City: " + std::to_string(roads) + " roads, " + std::to_string(junctions) + " junctions, " +
            std::to_string(trafficLights) + " with lights, " + std::to_string(buildings) + " buildings in " +
            std::to_string(static_cast<int>(generationMs)) + " ms");
}
