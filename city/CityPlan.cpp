/*
 * Works out the whole city as plain data from a layout: a street graph first, then roads, blocks,
 * pavements, buildings, lamps and trees. Planner does this in one fixed sequence, in which each
 * step reads what earlier ones put into the plan; pavements and belt trees even query the
 * half-built plan through InBlock and OnRoad. All random choices come from one generator seeded by
 * the layout, so adding, removing or reordering a draw changes everything drawn after it. The
 * finished CityPlan then answers point queries and counts from its own lists.
 */
#include "city/CityPlan.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <utility>

using namespace platform;

namespace {

// Used for the outline of blocks and for the open corners in BuildPavements, which have to match
// where they meet the same junction.
constexpr float kFillet = 3.0f;  // kerb radius at junction corners, metres

struct Grid {
  int district = 0;
  int nx = 0, nz = 0;  // blocks
  Vec3 origin{0.0f};   // node (0, 0)
  int firstNode = 0;
  // Nodes are numbered row by row with i running fastest. In a 6 by 6 grid a row has 7 nodes, so
  // Node(6, 3) is 3 * 7 + 6 = 27; a second grid continues at firstNode = 49.
  int Node(int i, int j) const { return firstNode + j * (nx + 1) + i; }
};

class Planner {
 public:
  // Keeps a reference to the layout, which must outlive the planner. The plan gets its own copy
  // because OnRoad needs the measures later.
  explicit Planner(const CityLayout& l) : l_(l), rng_(static_cast<uint32_t>(l.seed)) { plan_.layout = l; }

  // Usable once per planner, since the plan is moved out at the end. Node kinds must be known
  // before roads and blocks, blocks must exist before pavements, and the belt trees need all of
  // these.
  CityPlan Run() {
    // Centres the main district on the world origin: 6 blocks of 64 m put its nodes between -192
    // and 192 on both axes.
    const Grid main = AddGrid(0, l_.blocksX, l_.blocksZ,
                              Vec3(-0.5f * l_.blocksX * l_.blockPitch, 0, -0.5f * l_.blocksZ * l_.blockPitch));
    grids_.push_back(main);
    plan_.downtown = Vec3(0.0f);
    if (l_.satellite) {
      const int s = l_.satelliteBlocks;
      const Vec3 joinMain = plan_.nodes[main.Node(main.nx, main.nz / 2)].position;
      // Half the district's depth falls between nodes when the count is odd, and the snap below
      // corrects that. With s = 3 the origin is at z = -96 and the middle node at -32, so
      // everything shifts by 32; with s = 2 the shift is 0.
      const Vec3 origin = joinMain + Vec3(l_.satelliteRoadLength, 0, -0.5f * s * l_.blockPitch);
      // The joining node of the satellite lies on the same z as the main one.
      const float snap = plan_.nodes[main.Node(main.nx, main.nz / 2)].position.z - (origin.z + (s / 2) * l_.blockPitch);
      const Grid sat = AddGrid(1, s, s, origin + Vec3(0, 0, snap));
      grids_.push_back(sat);
      // Must come before ClassifyNodes: the extra arm turns the two joined nodes from edge nodes
      // into larger junctions.
      edges_.emplace_back(main.Node(main.nx, main.nz / 2), sat.Node(0, s / 2));
    }
    ClassifyNodes();
    BuildRoads();
    BuildBlocks();
    BuildPavements();
    BuildBuildings();
    BuildLamps();
    BuildTrees();
    ChooseSpawn();
    ComputeBounds();
    return std::move(plan_);
  }

 private:
  // The standard leaves the algorithm of these distributions to the library, so one seed may give
  // different cities on different toolchains.
  float Rand() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng_); }
  int RandInt(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  Grid AddGrid(int district, int nx, int nz, const Vec3& origin) {
    Grid g{district, nx, nz, origin, static_cast<int>(plan_.nodes.size())};
    for (int j = 0; j <= nz; ++j)
      for (int i = 0; i <= nx; ++i) {
        CityNode n;
        n.position = origin + Vec3(i * l_.blockPitch, 0, j * l_.blockPitch);
        n.district = district;
        plan_.nodes.push_back(n);
      }
    for (int j = 0; j <= nz; ++j)
      for (int i = 0; i <= nx; ++i) {
        // Each street is stored once, pointing towards +x or +z. ChooseSpawn relies on this when
        // it looks for a road that starts at the centre and heads east.
        if (i < nx) edges_.emplace_back(g.Node(i, j), g.Node(i + 1, j));
        if (j < nz) edges_.emplace_back(g.Node(i, j), g.Node(i, j + 1));
      }
    return g;
  }

  // Collects for each node the unit directions of its streets, pointing away from it, and derives
  // its kind and right of way from their number and layout.
  void ClassifyNodes() {
    for (const auto& [a, b] : edges_) {
      const Vec3 d = Normalized(plan_.nodes[b].position - plan_.nodes[a].position);
      plan_.nodes[a].arms.push_back(d);
      plan_.nodes[b].arms.push_back(-d);
    }
    const Grid& main = grids_[0];
    for (size_t k = 0; k < plan_.nodes.size(); ++k) {
      CityNode& n = plan_.nodes[k];
      switch (n.arms.size()) {
        case 0:
        case 1:
          n.kind = CityNodeKind::DeadEnd;
          break;
        case 2:
          // Two arms occur only at the corners of a grid, so they are at right angles, as the arc
          // in BuildRoads requires.
          n.kind = CityNodeKind::Curve;
          break;
        case 3:
          n.kind = CityNodeKind::T;
          break;
        default:
          n.kind = CityNodeKind::Cross;
          break;
      }
      if (n.kind == CityNodeKind::T) {
        // The stem is the arm without an opposite; its traffic gives way.
        n.control = CityJunctionControl::GiveWay;
        for (size_t a = 0; a < n.arms.size(); ++a) {
          bool opposite = false;
          for (const Vec3& o : n.arms) opposite |= Dot(o, n.arms[a]) < -0.9f;
          if (!opposite) n.minorArm = static_cast<int>(a);
        }
      } else if (n.kind == CityNodeKind::Cross) {
        // The main grid comes first, so `local` splits into column and row. In a 6 by 6 grid node
        // 24 gives 24 % 7 = 3 and 24 / 7 = 3, the crossing of both avenues.
        const int local = static_cast<int>(k) - main.firstNode;
        const bool avenue =
            n.district == 0 && (local % (main.nx + 1) == main.nx / 2 || local / (main.nx + 1) == main.nz / 2);
        const bool join = n.district != 0 || local % (main.nx + 1) == main.nx;
        // The middle row and column, the satellite's crossings and a four-way joining node are
        // always lit. Rand is drawn only for the rest, so widening these conditions also shifts
        // the later random choices.
        if (avenue || join || Rand() < l_.litJunctionShare) {
          n.control = CityJunctionControl::Lights;
        } else {
          n.control = CityJunctionControl::GiveWay;
          // Both z arms match and the later one stays, standing for the whole street.
          for (size_t a = 0; a < n.arms.size(); ++a)
            if (std::abs(n.arms[a].z) > 0.5f) n.minorArm = static_cast<int>(a);  // the north-south street yields
        }
      }
    }
  }

  // Distance from a node at which straight road pieces stop. A 64 m street between two crossings
  // keeps 64 - 8 - 8 = 48 m; from a curve to a T it keeps 64 - 14 - 8 = 42 m.
  float Trim(int node) const {
    return plan_.nodes[node].kind == CityNodeKind::Curve ? l_.cornerRadius : l_.junctionHalfSize;
  }

  // Returns segments + 1 evenly spaced points including both ends. `segments` must be at least 1,
  // because it is the divisor.
  static std::vector<Vec3> Line(const Vec3& a, const Vec3& b, int segments) {
    std::vector<Vec3> p;
    for (int s = 0; s <= segments; ++s) p.push_back(a + (b - a) * (static_cast<float>(s) / segments));
    return p;
  }

  void BuildRoads() {
    for (const auto& [a, b] : edges_) {
      const Vec3 pa = plan_.nodes[a].position, pb = plan_.nodes[b].position;
      const Vec3 d = Normalized(pb - pa);
      const Vec3 s = pa + d * Trim(a), e = pb - d * Trim(b);
      const float len = Distance(s, e);
      // Long streets are split into pieces that meet end to end (direct continuations).
      const int pieces = std::max(1, static_cast<int>(std::ceil(len / 60.0f)));
      // The 48 m street stays whole. The joining road has 190 - 16 = 174 m, which makes three
      // pieces of 58 m with two waypoint segments each.
      for (int p = 0; p < pieces; ++p) {
        CityRoad r;
        const Vec3 ps = s + (e - s) * (static_cast<float>(p) / pieces);
        const Vec3 pe = s + (e - s) * (static_cast<float>(p + 1) / pieces);
        // Waypoints a little over 20 m apart, so traffic finds a spawn point on every segment.
        const int segs = std::max(1, static_cast<int>(Distance(ps, pe) / 21.0f));
        r.waypoints = Line(ps, pe, segs);
        r.surface = Line(ps, pe, 1);
        // Only the outer ends of a street carry a node. Ends that meet another piece or a curve
        // get -1, since no junction lies there.
        r.startNode = p == 0 && plan_.nodes[a].kind != CityNodeKind::Curve ? a : -1;
        r.endNode = p == pieces - 1 && plan_.nodes[b].kind != CityNodeKind::Curve ? b : -1;
        // The joining road starts at a main node, so it belongs to district 0.
        r.district = plan_.nodes[a].district;
        plan_.roads.push_back(std::move(r));
      }
    }
    for (const CityNode& n : plan_.nodes) {
      if (n.kind != CityNodeKind::Curve) continue;
      const Vec3 d1 = n.arms[0], d2 = n.arms[1];
      const float R = l_.cornerRadius;
      // The arc starts at n + d1 * R and ends at n + d2 * R, exactly where Trim cut the two
      // streets. For a corner at (-192, -192) with R = 14 the centre is (-178, -178), and the arc
      // runs from (-178, -192) to (-192, -178).
      const Vec3 c = n.position + (d1 + d2) * R;
      auto arc = [&](int segments) {
        std::vector<Vec3> p;
        for (int s = 0; s <= segments; ++s) {
          const float t = 0.5f * kPi * static_cast<float>(s) / segments;
          p.push_back(c - (d2 * std::cos(t) + d1 * std::sin(t)) * R);
        }
        return p;
      };
      CityRoad r;
      r.curve = true;
      r.waypoints = arc(4);  // about 5.5 m apart: traffic steers node to node
      // The drawn surface needs finer steps than the waypoints to look round; OnRoad and the
      // pavements follow it as well.
      r.surface = arc(12);
      r.district = n.district;
      plan_.roads.push_back(std::move(r));
    }
  }

  // ---- blocks ----

  /// Convex outline of a rectangle whose corners are rounded about the given centres.
  static std::vector<Vec3> RoundedRect(float x0, float z0, float x1, float z1, const float radius[4]) {
    std::vector<Vec3> pts;
    const float cx[4] = {x0, x1, x1, x0}, cz[4] = {z0, z0, z1, z1};
    // Signs that point from each corner into the rectangle, in the same corner order as `radius`.
    const float sx[4] = {1, -1, -1, 1}, sz[4] = {1, 1, -1, -1};
    for (int k = 0; k < 4; ++k) {
      const float r = radius[k];
      const Vec3 centre(cx[k] + sx[k] * r, 0, cz[k] + sz[k] * r);
      constexpr int kSteps = 6;
      for (int s = 0; s <= kSteps; ++s) {
        const float t = 0.5f * kPi * static_cast<float>(s) / kSteps;
        pts.push_back(centre - Vec3(sx[k] * std::cos(t), 0, sz[k] * std::sin(t)) * r);
      }
    }
    const Vec3 mid(0.5f * (x0 + x1), 0, 0.5f * (z0 + z1));
    // The arcs run in opposite directions at neighbouring corners. Sorting by angle about the
    // middle puts all points in one turning order, which works because the shape is convex and
    // contains that middle.
    std::sort(pts.begin(), pts.end(), [&](const Vec3& a, const Vec3& b) {
      return std::atan2(a.z - mid.z, a.x - mid.x) < std::atan2(b.z - mid.z, b.x - mid.x);
    });
    // A zero radius would put the seven points of a corner on one spot; points within 1 mm of
    // their predecessor are dropped.
    pts.erase(std::unique(pts.begin(), pts.end(), [](const Vec3& a, const Vec3& b) { return Distance(a, b) < 1e-3f; }),
              pts.end());
    return pts;
  }

  void BuildBlocks() {
    const float cw = l_.roadHalfWidth, pw = l_.pavementWidth;
    for (const Grid& g : grids_) {
      int parks = 0;
      const size_t first = plan_.blocks.size();
      for (int j = 0; j < g.nz; ++j)
        for (int i = 0; i < g.nx; ++i) {
          // The order must match RoundedRect, and entries 0 and 2 must stay the low and high
          // corners.
          const int corner[4] = {g.Node(i, j), g.Node(i + 1, j), g.Node(i + 1, j + 1), g.Node(i, j + 1)};
          const Vec3 lo = plan_.nodes[corner[0]].position, hi = plan_.nodes[corner[2]].position;
          CityBlock b;
          b.district = g.district;
          float radius[4];
          for (int k = 0; k < 4; ++k) {
            const CityNode& n = plan_.nodes[corner[k]];
            if (n.kind == CityNodeKind::Curve) {
              // The block's kerb shares its centre with the road curve, so the carriageway keeps
              // its width through the bend: 14 - 5 = 9 m at the defaults.
              radius[k] = l_.cornerRadius - cw;
              const float sx = k == 0 || k == 3 ? 1.0f : -1.0f, sz = k < 2 ? 1.0f : -1.0f;
              b.cornerCentres.push_back(n.position + Vec3(sx, 0, sz) * l_.cornerRadius);
            } else {
              radius[k] = kFillet;
            }
          }
          // Building line radius about the same centre, 14 - 5 - 3 = 6 m. The outline ends at the
          // kerb (54 m across for a 64 m pitch), while min and max bound the building area behind
          // the pavement (48 m).
          b.cornerLimit = l_.cornerRadius - cw - pw;
          b.outline = RoundedRect(lo.x + cw, lo.z + cw, hi.x - cw, hi.z - cw, radius);
          b.min = Vec3(lo.x + cw + pw, 0, lo.z + cw + pw);
          b.max = Vec3(hi.x - cw - pw, 0, hi.z - cw - pw);
          b.park = Rand() < l_.parkShare;
          parks += b.park;
          plan_.blocks.push_back(std::move(b));
        }
      // Every district has at least one park, away from its edge where there is room.
      if (parks == 0 && plan_.blocks.size() > first + 1) {
        // Picks a block near the middle when the draws gave no park: 6 by 6 uses column 2, row 2,
        // which is index 14. A district with a single block is left as drawn, so it can still have
        // buildings.
        const int gx = g.nx / 2 - (g.nx > 2 ? 1 : 0), gz = g.nz / 2 - (g.nz > 2 ? 1 : 0);
        plan_.blocks[first + static_cast<size_t>(gz * g.nx + gx)].park = true;
      }
    }
  }

  // ---- pavements outside the blocks ----

  static Vec3 RightOf(const Vec3& d) { return Vec3(d.z, 0, -d.x); }

  // Adds pavement only where no block already supplies it, mainly along the outer edges and the
  // joining road. Needs finished roads and blocks.
  void BuildPavements() {
    const float cw = l_.roadHalfWidth, pw = l_.pavementWidth, h = l_.junctionHalfSize;
    for (const CityRoad& r : plan_.roads) {
      const auto& p = r.surface;
      for (float side : {1.0f, -1.0f}) {
        const size_t m = p.size() / 2;
        const Vec3 dir = Normalized(p[std::min(m + 1, p.size() - 1)] - p[m == p.size() - 1 ? m - 1 : m]);
        // One probe in the middle of the would-be pavement, 5 + 1.5 = 6.5 m from the centre line,
        // decides for the whole side of this road piece.
        if (plan_.InBlock(p[m] + RightOf(dir) * side * (cw + 0.5f * pw))) continue;
        for (size_t i = 0; i + 1 < p.size(); ++i) {
          const Vec3 di = Normalized(p[i + 1] - p[i]);
          // Neighbouring quads take the same direction at their shared point, so the strip has no
          // gaps or overlaps round a curve.
          const Vec3 r0 = RightAt(p, i) * side, r1 = RightAt(p, i + 1) * side;
          (void)di;
          plan_.pavements.push_back(
              {{p[i] + r0 * cw, p[i + 1] + r1 * cw, p[i + 1] + r1 * (cw + pw), p[i] + r0 * (cw + pw)}});
        }
      }
    }
    for (const CityNode& n : plan_.nodes) {
      if (n.kind != CityNodeKind::T && n.kind != CityNodeKind::Cross) continue;
      // Listed in turning order, so each axis and the next one enclose one corner of the junction.
      const Vec3 axes[4] = {Vec3(1, 0, 0), Vec3(0, 0, 1), Vec3(-1, 0, 0), Vec3(0, 0, -1)};
      auto has = [&](const Vec3& d) {
        for (const Vec3& a : n.arms)
          if (Dot(a, d) > 0.9f) return true;
        return false;
      };
      for (int k = 0; k < 4; ++k) {
        const Vec3 a = axes[k], t = axes[(k + 1) % 4];
        if (!has(a)) {
          // The closed side of a T: the kerb runs straight across.
          const Vec3 c = n.position + a * cw;
          plan_.pavements.push_back({{c - t * h, c + t * h, c + t * h + a * pw, c - t * h + a * pw}});
          continue;
        }
        // The probe lies 1 m past both kerb lines. That is 2 * 1.41 = 2.83 m from the centre of a
        // block's 3 m fillet and so just inside its outline, which makes the test reliable for
        // rounded corners too.
        if (!has(t) || plan_.InBlock(n.position + (a + t) * (cw + 1.0f))) continue;
        // An open corner (where the joining road leaves a district): a rounded kerb.
        const Vec3 f = n.position + (a + t) * (cw + kFillet);
        // The fillet centre followed by seven arc points gives a convex quarter disc, the form
        // InConvex needs.
        std::vector<Vec3> q{f};
        for (int s = 0; s <= 6; ++s) {
          const float ang = 0.5f * kPi * static_cast<float>(s) / 6;
          q.push_back(f - (a * std::cos(ang) + t * std::sin(ang)) * kFillet);
        }
        plan_.pavements.push_back({q});
      }
    }
  }

  // Uses the chord between both neighbours at inner points and the single adjoining segment at the
  // ends. The line needs at least two points.
  static Vec3 RightAt(const std::vector<Vec3>& p, size_t i) {
    Vec3 d = i + 1 < p.size() ? p[i + 1] - p[i] : p[i] - p[i - 1];
    if (i > 0 && i + 1 < p.size()) d = p[i + 1] - p[i - 1];
    return RightOf(Normalized(d));
  }

  // ---- buildings ----

  bool FootprintFits(const CityBlock& b, const Vec3& c, float w, float d) const {
    // Checking the four corners is enough, because the building area is a rectangle with rounded
    // corners and therefore convex.
    const float xs[2] = {c.x - 0.5f * w, c.x + 0.5f * w}, zs[2] = {c.z - 0.5f * d, c.z + 0.5f * d};
    for (float x : xs)
      for (float z : zs) {
        // The 1 mm tolerance lets through footprints that lie exactly on the building line despite
        // float rounding.
        if (x < b.min.x - 1e-3f || x > b.max.x + 1e-3f || z < b.min.z - 1e-3f || z > b.max.z + 1e-3f) return false;
        for (const Vec3& cc : b.cornerCentres) {
          const Vec3 p(x, 0, z);
          // Only the corner zone nearer the street than the curve's centre is limited.
          const Vec3 mid = 0.5f * (b.min + b.max);
          // A negative product means the point and the block's middle are on opposite sides of the
          // curve's centre. Both axes must agree for the point to be in the corner zone.
          const bool inZone = (x - cc.x) * (mid.x - cc.x) < 0.0f && (z - cc.z) * (mid.z - cc.z) < 0.0f;
          if (inZone && Distance(p, cc) > b.cornerLimit) return false;
        }
      }
    return true;
  }

  // Draws one colour at random from the style's table. The upper bounds in the switch are the last
  // index of each table and have to change with its length.
  Color Palette(CityBuildingStyle style) {
    static const Color office[] = {{0.55f, 0.62f, 0.70f},
                                   {0.42f, 0.50f, 0.58f},
                                   {0.62f, 0.66f, 0.68f},
                                   {0.38f, 0.46f, 0.50f},
                                   {0.70f, 0.72f, 0.74f}};
    static const Color homes[] = {{0.66f, 0.36f, 0.28f}, {0.82f, 0.74f, 0.58f}, {0.74f, 0.56f, 0.40f},
                                  {0.86f, 0.66f, 0.56f}, {0.58f, 0.40f, 0.34f}, {0.80f, 0.80f, 0.72f}};
    static const Color shops[] = {{0.90f, 0.88f, 0.84f},
                                  {0.76f, 0.80f, 0.84f},
                                  {0.88f, 0.80f, 0.66f},
                                  {0.72f, 0.82f, 0.74f},
                                  {0.84f, 0.72f, 0.72f}};
    switch (style) {
      case CityBuildingStyle::Office:
        return office[RandInt(0, 4)];
      case CityBuildingStyle::Residential:
        return homes[RandInt(0, 5)];
      default:
        return shops[RandInt(0, 4)];
    }
  }

  // Cuts each block that is not a park into a grid of lots and puts at most one building on each.
  // Lots too small for two bays each way stay empty.
  void BuildBuildings() {
    const float bay = l_.bayWidth;
    // Distance from downtown at which heights bottom out, 0.5 * 6 * 64 * 1.2 = 230.4 m at the
    // defaults.
    const float reach = 0.5f * std::max(l_.blocksX, l_.blocksZ) * l_.blockPitch * 1.2f;
    for (size_t bi = 0; bi < plan_.blocks.size(); ++bi) {
      const CityBlock& b = plan_.blocks[bi];
      if (b.park) continue;
      const float W = b.max.x - b.min.x, D = b.max.z - b.min.z;
      // A 48 m block gets two or three columns at random, one of 24 to 40 m gets two, and a
      // narrower one gets one.
      const int cols = W > 40.0f ? RandInt(2, 3) : 1 + (W > 24.0f);
      const int rows = D > 24.0f ? 2 : 1;
      for (int rz = 0; rz < rows; ++rz)
        for (int cx = 0; cx < cols; ++cx) {
          const float x0 = b.min.x + W * cx / cols, x1 = b.min.x + W * (cx + 1) / cols;
          const float z0 = b.min.z + D * rz / rows, z1 = b.min.z + D * (rz + 1) / rows;
          // Gaps between neighbours; the street fronts stay on the building line.
          const float gx0 = cx > 0 ? 1.0f : 0.0f, gx1 = cx < cols - 1 ? 1.0f : 0.0f;
          const float gz0 = rz > 0 ? 1.0f : 0.0f, gz1 = rz < rows - 1 ? 1.0f : 0.0f;
          // Shortens the building at the back by up to 6 m, leaving a yard of varying depth
          // between the two rows.
          const float courtyard = rows > 1 ? Rand() * 6.0f : 0.0f;
          // Rounds down to whole bays so that window patterns are not cut off. Two columns in 48 m
          // give lots of 24 m; less the 1 m gap, 23 m becomes 7 bays or 21 m.
          float w = std::floor((x1 - x0 - gx0 - gx1) / bay) * bay;
          float d = std::floor((z1 - z0 - gz0 - gz1 - courtyard) / bay) * bay;
          if (w < bay * 2 || d < bay * 2) continue;
          // Hold the street side: a row's outer edge, a column's outer edge.
          const float cxm = cx == 0 ? x0 + 0.5f * w : cx == cols - 1 ? x1 - 0.5f * w : 0.5f * (x0 + x1);
          const float czm = rz == 0 ? z0 + 0.5f * d : z1 - 0.5f * d;
          Vec3 c(cxm, 0, czm);
          int tries = 0;
          // Shrinks about a fixed centre, so each try draws every side back by half a bay. After
          // four tries the lot is given up if the footprint still breaks the corner limit.
          while (!FootprintFits(b, c, w, d) && tries < 4) {
            w -= bay;
            d -= bay;
            ++tries;
          }
          if (w < bay * 2 || d < bay * 2 || !FootprintFits(b, c, w, d)) continue;
          CityBuilding bl;
          // Height falls with distance from downtown. At the centre `tall` lies between 0.35 and
          // 1, giving 6 to 14 floors at the defaults; at half of `reach` 0.5 to the power 1.3 is
          // 0.41, giving 4 to 7. The satellite's fixed 0.15 yields 2 or 3.
          const float near = b.district == 0 ? 1.0f - std::min(1.0f, Distance(c, plan_.downtown) / reach) : 0.15f;
          const float tall = std::pow(near, 1.3f) * (0.35f + 0.65f * Rand());
          int floors = l_.minFloors + static_cast<int>(std::round((l_.maxFloors - l_.minFloors) * tall));
          if (b.district != 0) floors = std::min(floors, l_.minFloors + 3);
          // Holds the result within the layout's range, whatever the steps above produced.
          floors = std::clamp(floors, l_.minFloors, l_.maxFloors);
          if (floors >= 8)
            bl.style = Rand() < 0.8f ? CityBuildingStyle::Office : CityBuildingStyle::Residential;
          else if (floors >= 4)
            bl.style = Rand() < 0.7f ? CityBuildingStyle::Residential : CityBuildingStyle::Office;
          else
            bl.style = Rand() < 0.6f ? CityBuildingStyle::Shops : CityBuildingStyle::Residential;
          bl.base = c;
          bl.size = Vec3(w, floors * l_.floorHeight, d);
          bl.color = Palette(bl.style);
          bl.rooftop = floors >= 6 && Rand() < 0.6f;
          // Index into plan_.blocks, valid only while that list keeps its order.
          bl.block = static_cast<int>(bi);
          plan_.buildings.push_back(bl);
        }
    }
  }

  // ---- lamps and trees ----

  void BuildLamps() {
    const float off = l_.roadHalfWidth + 0.5f;
    for (const CityRoad& r : plan_.roads) {
      if (r.curve) continue;
      const Vec3 s = r.waypoints.front(), e = r.waypoints.back();
      const float len = Distance(s, e);
      const Vec3 d = Normalized(e - s), right = RightOf(d);
      int k = 0;
      // Lamps alternate sides and keep 6 m from both ends. A 48 m road with 30 m spacing gets them
      // at 6 and 36 m; a piece shorter than 12 m gets none.
      for (float t = 6.0f; t <= len - 6.0f; t += l_.lampSpacing, ++k) {
        const float side = k % 2 == 0 ? 1.0f : -1.0f;
        // The second value points from the lamp back to the road.
        plan_.lamps.push_back({s + d * t + right * side * off, -right * side});
      }
    }
  }

  void BuildTrees() {
    for (const CityBlock& b : plan_.blocks) {
      if (!b.park) continue;
      // A 48 m park has six positions each way, at 4, 12, 20, 28, 36 and 44 m. The shifts of up to
      // 1.5 m below keep trees at least 2.5 m from the edge.
      for (float x = b.min.x + 4.0f; x <= b.max.x - 4.0f; x += 8.0f)
        for (float z = b.min.z + 4.0f; z <= b.max.z - 4.0f; z += 8.0f) {
          // Keep the cross-paths through the middle clear.
          const Vec3 mid = 0.5f * (b.min + b.max);
          if (std::abs(x - mid.x) < 3.0f || std::abs(z - mid.z) < 3.0f) continue;
          // Leaves out about three spots in ten, so the planting grid is less visible.
          if (Rand() < 0.3f) continue;
          plan_.trees.push_back(
              {Vec3(x + (Rand() - 0.5f) * 3.0f, 0, z + (Rand() - 0.5f) * 3.0f), 5.0f + Rand() * 4.0f});
        }
    }
    // A belt of trees on the grass round each district hides the edge of the world.
    for (const Grid& g : grids_) {
      const Vec3 lo = plan_.nodes[g.Node(0, 0)].position, hi = plan_.nodes[g.Node(g.nx, g.nz)].position;
      // The belt runs 5 + 3 + 6 = 14 m outside the outermost centre lines, which is 6 m beyond the
      // pavement.
      const float m = l_.roadHalfWidth + l_.pavementWidth + 6.0f;
      for (float x = lo.x; x <= hi.x; x += 16.0f)
        for (float z : {lo.z - m, hi.z + m}) AddBeltTree(Vec3(x, 0, z));
      for (float z = lo.z; z <= hi.z; z += 16.0f)
        for (float x : {lo.x - m, hi.x + m}) AddBeltTree(Vec3(x, 0, z));
    }
  }

  // Shifts the spot by up to 2 m on each axis and drops the tree if it lands on a road, block or
  // pavement. The probes reach 8 m along the axes, so with a 5 m half width nothing grows within
  // 13 m of the joining road's centre line.
  void AddBeltTree(const Vec3& p) {
    const Vec3 q = p + Vec3((Rand() - 0.5f) * 4.0f, 0, (Rand() - 0.5f) * 4.0f);
    if (plan_.OnRoad(q) || plan_.InBlock(q)) return;
    // Stay clear of roads by a margin (the joining road crosses the belt).
    for (const Vec3& o : {Vec3(4, 0, 0), Vec3(-4, 0, 0), Vec3(0, 0, 4), Vec3(0, 0, -4)})
      if (plan_.OnRoad(q + o + o)) return;
    plan_.trees.push_back({q, 6.0f + Rand() * 5.0f});
  }

  // Looks for the eastbound road out of the main district's middle node. At the defaults it starts
  // at x = 8 and is 48 m long, so the spawn is at x = 8 + 0.35 * 48 = 24.8 and z = -2, the
  // right-hand lane.
  void ChooseSpawn() {
    const Grid& g = grids_[0];
    const int centre = g.Node(g.nx / 2, g.nz / 2);
    for (size_t i = 0; i < plan_.roads.size(); ++i) {
      const CityRoad& r = plan_.roads[i];
      if (r.startNode != centre) continue;
      const Vec3 d = Normalized(r.waypoints.back() - r.waypoints.front());
      if (d.x < 0.9f) continue;
      plan_.spawnRoad = static_cast<int>(i);
      plan_.spawnForward = d;
      plan_.spawnPosition = r.waypoints.front() + d * (0.35f * r.Length()) + RightOf(d) * l_.laneOffset;
      return;
    }
    // Reached when the middle node is a curve, as in a 1 by 1 district, because no road then names
    // it as its start. The spawn is on the centre line and spawnForward keeps its initial value.
    plan_.spawnRoad = 0;
    plan_.spawnPosition = plan_.roads[0].waypoints[0];
  }

  void ComputeBounds() {
    Bounds b(plan_.nodes[0].position, Vec3(0.0f));
    for (const CityNode& n : plan_.nodes) b.Encapsulate(n.position);
    for (const CityBuilding& bl : plan_.buildings) b.Encapsulate(bl.base + Vec3(0, bl.size.y, 0));
    // Widens the box by cornerRadius + 20 m on each side, 34 m at the defaults, to take in what
    // lies outside the nodes, such as outer pavements and the tree belt. Height is unaffected.
    b.Encapsulate(
        Bounds(b.center, b.size() + Vec3(2.0f * (l_.cornerRadius + 20.0f), 0, 2.0f * (l_.cornerRadius + 20.0f))));
    plan_.bounds = b;
  }

  const CityLayout& l_;
  std::mt19937 rng_;
  CityPlan plan_;
  std::vector<Grid> grids_;
  // Pairs of node indices, from the lower to the higher x or z. Filled by AddGrid and Run, read by
  // ClassifyNodes and BuildRoads.
  std::vector<std::pair<int, int>> edges_;
};

// The point is inside when it lies on the same side of all edges, so either winding works; the
// pavement quads left and right of a road differ in that. Height is ignored, points on the border
// count as inside, and fewer than three points contain nothing.
bool InConvex(const std::vector<Vec3>& poly, const Vec3& p) {
  const size_t n = poly.size();
  if (n < 3) return false;
  float sign = 0.0f;
  for (size_t i = 0; i < n; ++i) {
    const Vec3& a = poly[i];
    const Vec3& b = poly[(i + 1) % n];
    const float c = (b.x - a.x) * (p.z - a.z) - (b.z - a.z) * (p.x - a.x);
    if (std::abs(c) < 1e-6f) continue;
    if (sign == 0.0f)
      sign = c;
    else if (c * sign < 0.0f)
      return false;
  }
  return true;
}

}  // namespace

// Sums the waypoint chords, so a curve comes out slightly shorter than its true arc. Fewer than
// two waypoints give 0.
float CityRoad::Length() const {
  float len = 0.0f;
  for (size_t i = 0; i + 1 < waypoints.size(); ++i) len += Distance(waypoints[i], waypoints[i + 1]);
  return len;
}

// Does not call Validate, so the layout should have passed it beforehand.
CityPlan CityPlan::Build(const CityLayout& layout) { return Planner(layout).Run(); }

int CityPlan::JunctionCount() const {
  return static_cast<int>(std::count_if(nodes.begin(), nodes.end(), [](const CityNode& n) {
    return n.kind == CityNodeKind::T || n.kind == CityNodeKind::Cross;
  }));
}

int CityPlan::LitJunctionCount() const {
  return static_cast<int>(std::count_if(nodes.begin(), nodes.end(),
                                        [](const CityNode& n) { return n.control == CityJunctionControl::Lights; }));
}

// Counts per road piece, not per street: a two-way street split into three pieces adds six lanes.
int CityPlan::LaneCount() const {
  int lanes = 0;
  for (const CityRoad& r : roads) lanes += r.oneway && !r.doubleLine ? 1 : 2;
  return lanes;
}

// Tests the road strips first and then the junction squares, which the strips do not reach into
// fully. Height is ignored.
bool CityPlan::OnRoad(const Vec3& p) const {
  const float cw = layout.roadHalfWidth, h = layout.junctionHalfSize;
  for (const CityRoad& r : roads)
    for (size_t i = 0; i + 1 < r.surface.size(); ++i) {
      const Vec3 a(r.surface[i].x, 0, r.surface[i].z), b(r.surface[i + 1].x, 0, r.surface[i + 1].z);
      const Vec3 q(p.x, 0, p.z);
      const Vec3 ab = b - a;
      // Clamped to the segment: outside a bend the neighbouring segments leave wedges between them.
      const float t = std::clamp(Dot(q - a, ab) / std::max(1e-6f, Dot(ab, ab)), 0.0f, 1.0f);
      // The lower bound on the divisor above keeps a zero-length segment from dividing by zero; it
      // then acts as a disc round its point.
      if (Distance(q, a + ab * t) <= cw) return true;
    }
  for (const CityNode& n : nodes) {
    if (n.kind != CityNodeKind::T && n.kind != CityNodeKind::Cross) continue;
    const Vec3 d = p - n.position;
    bool inside = std::abs(d.x) <= h && std::abs(d.z) <= h;
    // The closed side of a T ends at the kerb.
    if (inside && n.kind == CityNodeKind::T) {
      const Vec3 stem = n.arms[static_cast<size_t>(std::max(0, n.minorArm))];
      // `-stem` points to the closed side, where road ends 5 m from the centre although the square
      // extends to 8 m.
      if (Dot(Vec3(d.x, 0, d.z), -stem) > cw) inside = false;
    }
    if (inside) return true;
  }
  return false;
}

bool CityPlan::InBlock(const Vec3& p) const {
  for (const CityBlock& b : blocks)
    if (InConvex(b.outline, p)) return true;
  // Pavements outside the blocks count too. BuildPavements calls this while still filling the
  // list, so its result there depends on the pieces added so far.
  for (const CityPavement& v : pavements)
    if (InConvex(v.outline, p)) return true;
  return false;
}

// Footprints are aligned with the axes, so comparing half sizes is enough. Walls count as inside
// and height is ignored.
bool CityPlan::InBuilding(const Vec3& p) const {
  for (const CityBuilding& b : buildings)
    if (std::abs(p.x - b.base.x) <= 0.5f * b.size.x && std::abs(p.z - b.base.z) <= 0.5f * b.size.z) return true;
  return false;
}
