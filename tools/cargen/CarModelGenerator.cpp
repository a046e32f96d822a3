/*
 * Turns one car's parameters into meshes, one named part at a time. Build picks a private builder
 * by name; each builder fills its own MeshBuilder and reads the parameters without changing them,
 * so parts can be built in any order. Body samples Top, Belt, Bottom and HalfWidth at stations
 * from nose to tail, skins the resulting rings, then adds boxes, quads and cylinders for the
 * details. Glow and Mirrors work out positions again with the same offsets Body uses, so an edit
 * to a lamp, mirror or light bar in one place must be matched in the other. Here +z is forward, +y
 * up and -x the left side.
 */
#include "tools/cargen/CarModelGenerator.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Mesh.h"
#include "tools/cargen/MeshBuilder.h"

namespace cargen {

using platform::Color;
using platform::Vec2;
using platform::Vec3;

namespace {

constexpr float kPi = 3.14159265f;
// Sub-mesh indices within Body, which makes its MeshBuilder with three. The other parts have a
// single sub-mesh and put everything in 0.
constexpr int kPaint = 0, kGlass = 1, kTrim = 2;

// Cubic ease from 0 to 1 with zero slope at both ends, so the underside tuck in Bottom leaves the
// flat floor without a kink. Input outside 0..1 is clamped.
float Smooth(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}
Color Grey(float g) { return Color(g, g, g, 1.0f); }

const Color kBlackPlastic(0.05f, 0.05f, 0.055f, 1.0f);
const Color kChrome(0.78f, 0.79f, 0.8f, 1.0f);
const Color kHeadLens(0.82f, 0.84f, 0.86f, 1.0f);
const Color kTailLens(0.42f, 0.02f, 0.02f, 1.0f);
const Color kReverseLens(0.78f, 0.78f, 0.78f, 1.0f);
const Color kAmber(0.85f, 0.45f, 0.04f, 1.0f);
const Color kPlate(0.9f, 0.9f, 0.86f, 1.0f);
const Color kInterior(0.12f, 0.12f, 0.13f, 1.0f);
const Color kSeat(0.2f, 0.19f, 0.19f, 1.0f);

// Ring points of one station (right side, bottom centre to top centre); the left side mirrors them.
constexpr int kSide = 12;

}  // namespace

// A function-local static, so every call returns the same vector; Build depends on that when it
// takes begin() and end() from separate calls.
const std::vector<std::string>& CarModelGenerator::RimNames() {
  static const std::vector<std::string> names{"FiveSpoke", "Multispoke", "Dish", "Steel"};
  return names;
}

// The conditions here should stay in step with Build. The police light bar is tested in both
// places, while Build makes "SteeringWheel" and "Needle" on request even for a car without an
// interior, which does not list them.
std::vector<std::string> CarModelGenerator::PartNames() const {
  std::vector<std::string> n{"Body",       "Wheel",        "Caliper",         "Mirrors",        "Glow_Head",
                             "Glow_Brake", "Glow_Reverse", "Glow_IndicatorL", "Glow_IndicatorR"};
  if (p_.interior) {
    n.push_back("SteeringWheel");
    n.push_back("Needle");
  }
  if (p_.type == "Police") {
    n.push_back("Glow_BarRed");
    n.push_back("Glow_BarBlue");
  }
  // A new entry in RimNames is listed here and accepted by Build at once, but Wheel draws it as
  // Steel until it gets a branch of its own.
  for (const std::string& r : RimNames()) n.push_back("Wheel_" + r);
  return n;
}

// Tries exact names and the two prefixes in turn. On success error is left untouched, so callers
// should test the returned pointer rather than the string.
std::shared_ptr<platform::Mesh> CarModelGenerator::Build(std::string_view part, std::string& error) const {
  if (part == "Body") return Body();
  if (part == "Wheel") return Wheel(p_.rim);
  // rfind with position 0 can match only at the start, which makes it a prefix test; substr(6)
  // then drops "Wheel_". The rim is checked against the list because Wheel would build a Steel rim
  // for a name it does not know.
  if (part.rfind("Wheel_", 0) == 0) {
    const std::string rim(part.substr(6));
    if (std::find(RimNames().begin(), RimNames().end(), rim) != RimNames().end()) return Wheel(rim);
  }
  if (part == "Caliper") return Caliper();
  if (part == "SteeringWheel") return SteeringWheel();
  if (part == "Needle") return Needle();
  if (part == "Mirrors") return Mirrors();
  if (part.rfind("Glow_", 0) == 0) {
    const std::string_view w = part.substr(5);
    // Names are filtered here because the last branch of Glow takes whatever is left to be half of
    // the light bar.
    if (w == "Head" || w == "Brake" || w == "Reverse" || w == "IndicatorL" || w == "IndicatorR" ||
        (p_.type == "Police" && (w == "BarRed" || w == "BarBlue")))
      return Glow(w);
  }
  error = "car \"" + p_.name + "\" has no part \"" + std::string(part) + "\"";
  return nullptr;
}

// ---- shape ----

float CarModelGenerator::Top(float z) const {
  const float g = p_.groundY, belt = g + p_.beltHeight, roof = g + p_.height, nose = g + p_.noseHeight,
              tail = g + p_.tailHeight;
  // Section boundaries from front to rear: nose, cowl, front of roof, rear of roof, deck. Each
  // section below starts at the height where its neighbour ends, so the profile has no steps.
  const float zf = p_.frontZ(), zc = p_.cowlZ(), zrf = p_.roofFrontZ(), zrr = p_.roofRearZ(), zd = p_.deckZ();
  float t;
  if (z >= zc) {
    // Runs from 0 at the cowl to 1 at the nose. The power 1.7 holds the bonnet high and drops it
    // late: at s = 0.5 it has come down about 31% of the way. The floor on the divisor covers a
    // bonnet of zero length, as it does for the sections below.
    const float s = (z - zc) / std::max(zf - zc, 1e-3f);
    t = belt + (nose - belt) * std::pow(s, 1.7f);
  } else if (z >= zrf) {
    // Runs from 0 at the cowl to 1 at the roof. The curve rises steeply and then flattens into the
    // roof: halfway along, 1 - 0.5 * 0.5 * 0.8 = 0.8 of the climb is done.
    const float s = (zc - z) / std::max(zc - zrf, 1e-3f);
    t = belt + (roof - belt) * (1.0f - (1.0f - s) * (1.0f - s) * (1.0f - s * 0.4f));
  } else if (z >= zrr) {
    const float s = (z - zrr) / std::max(zrf - zrr, 1e-3f);
    // A crown of 1.5 cm in the middle of the roof, zero at both ends so it meets the windscreen
    // and rear window sections.
    t = roof + 0.015f * std::sin(s * kPi);
  } else if (z >= zd) {
    const float s = (zrr - z) / std::max(zrr - zd, 1e-3f);
    t = roof + (tail - roof) * std::pow(s, 1.25f);
  } else {
    // z - zd is negative here, so the deck falls slightly, ending 1.5 cm below tail height at the
    // rear.
    t = tail + 0.015f * (z - zd) / std::max(zd - p_.rearZ(), 1e-3f);
  }
  // Round the nose and tail over their last 15 cm.
  const float e = std::max(z - (zf - 0.15f), (p_.rearZ() + 0.15f) - z);
  // e is the distance into the last 15 cm at either end, and the drop follows a quarter ellipse:
  // about 0.8 cm at e = 0.075 and the full 6 cm at e = 0.15. The inner max keeps the root real for
  // a z at or just past the end.
  if (e > 0.0f) t -= 0.06f * (1.0f - std::sqrt(std::max(0.0f, 1.0f - (e / 0.15f) * (e / 0.15f))));
  return t;
}

float CarModelGenerator::Belt(float z) const {
  // A slight wedge: the beltline rises toward the tail.
  const float wedge = 0.03f * (p_.frontZ() - z) / p_.length;
  // Where the bonnet or deck is lower than the beltline, the belt follows the top. Body relies on
  // this to get a cabin height of zero there instead of a negative one.
  return std::min(p_.groundY + p_.beltHeight + wedge, Top(z));
}

// Starts from ride height, then applies the overhang tuck, the arches and the final cap in that
// order. The cap must come last, since an arch may reach higher than the side panel allows.
float CarModelGenerator::Bottom(float z) const {
  float b = p_.groundY + p_.rideHeight;
  // Overhangs tuck up toward the ends (approach and departure angles).
  const float zfAxle = p_.wheelbaseCenterZ + p_.wheelbase * 0.5f, zrAxle = p_.wheelbaseCenterZ - p_.wheelbase * 0.5f;
  if (z > zfAxle) b += 0.07f * Smooth((z - zfAxle) / std::max(p_.frontZ() - zfAxle, 0.1f));
  if (z < zrAxle) b += 0.07f * Smooth((zrAxle - z) / std::max(zrAxle - p_.rearZ(), 0.1f));
  // Wheel arches.
  const float r = p_.wheelRadius + 0.06f;
  // Each arch is the upper half of a circle 6 cm larger than the wheel. With a 0.30 m wheel r is
  // 0.36, so the edge is 0.36 above the wheel centre at dz = 0 and 0.288 above it at dz = 0.216.
  // Taking the max means an arch can raise the underside but not lower it.
  for (float zw : {zfAxle, zrAxle}) {
    const float dz = z - zw;
    if (std::fabs(dz) < r) b = std::max(b, p_.wheelCenterY + std::sqrt(r * r - dz * dz));
  }
  // Leaves at least 12 cm of side panel below the belt, which keeps the ring points in Body in
  // rising order.
  return std::min(b, Belt(z) - 0.12f);
}

float CarModelGenerator::HalfWidth(float z) const {
  const float half = p_.width * 0.5f;
  // u is 0 at z = 0 and 1 half a car length away. The fourth power leaves the middle almost
  // parallel: the body narrows by about 0.3% at u = 0.5 and by 5% at u = 1.
  const float u = z / (p_.length * 0.5f);
  float w = half * (1.0f - 0.05f * u * u * u * u);
  // Rounds the corners in plan over the last 20 cm, with the same quarter ellipse as in Top but up
  // to 9 cm a side.
  const float e = std::max(z - (p_.frontZ() - 0.2f), (p_.rearZ() + 0.2f) - z);
  if (e > 0.0f) w -= 0.09f * (1.0f - std::sqrt(std::max(0.0f, 1.0f - (e / 0.2f) * (e / 0.2f))));
  return w;
}

// ---- body ----

std::shared_ptr<platform::Mesh> CarModelGenerator::Body() const {
  MeshBuilder mb(3);
  const Color white = Color::White();
  // Must be at least 2, because stations are spaced by length / (S - 1).
  const int S = p_.stations;
  // The bottom and top centre points are shared by both sides, so a ring has 12 + 10 = 22 points.
  const int ringSize = kSide + (kSide - 2);  // right 0..11, then left 10..1
  // Vertex indices by station, then ring point: i * ringSize + k. Neighbouring quads and the end
  // faces reuse these vertices.
  std::vector<uint32_t> idx(static_cast<size_t>(S * ringSize));
  std::vector<float> zs(static_cast<size_t>(S));
  std::vector<Vec2> ring(static_cast<size_t>(ringSize));
  std::vector<float> centerY(static_cast<size_t>(S));

  for (int i = 0; i < S; ++i) {
    const float z = p_.frontZ() - p_.length * static_cast<float>(i) / static_cast<float>(S - 1);
    zs[static_cast<size_t>(i)] = z;
    const float t = Top(z), belt = Belt(z), b = Bottom(z), w = HalfWidth(z);
    // Height of the cabin above the belt, zero over the bonnet and other places where Belt was cut
    // down to Top.
    const float h = std::max(t - belt, 0.0f);
    // Half-width at a height above the belt, narrowing in a straight line from 0.985 of w to the
    // tumblehome fraction at the top. With tumblehome 0.8, halfway up gives 0.8925 of w. Where
    // there is no cabin the division is skipped and the top fraction is used.
    auto xg = [&](float y) {
      const float f = h > 1e-3f ? std::clamp((y - belt) / h, 0.0f, 1.0f) : 1.0f;
      return w * (0.985f - (0.985f - p_.tumblehome) * f);
    };
    // The two side creases are spaced from the gap between belt and underside. At the smallest
    // gap, 0.12, p3 is b + 0.084 and p2 is b + 0.064, so p2 still lies above the sill point at b +
    // 0.005.
    const float p3 = belt - std::min(0.06f, (belt - b) * 0.3f);
    const float p2 = std::min(b + 0.08f, p3 - 0.02f);
    // Each offset is capped by a share of h, so the heights stay in order on a low cabin: h = 0.1
    // gives 0.025, 0.065 and 0.09 above the belt. With h = 0 all three fall on the belt.
    const float y7 = belt + std::min(0.025f, h * 0.3f), y8 = t - std::min(0.09f, h * 0.35f),
                y9 = t - std::min(0.012f, h * 0.1f);
    const Vec2 right[kSide] = {{0.0f, b},
                               {w * 0.5f, b},
                               {w * 0.9f, b + 0.005f},
                               {w, p2},
                               {w * 1.005f, (p2 + p3) * 0.5f},
                               {w, p3},
                               {w * 0.985f, belt},
                               {xg(y7), y7},
                               {xg(y8), y8},
                               {xg(t) * 0.95f, y9},
                               {xg(t) * 0.55f, t + 0.004f},
                               {0.0f, t + 0.008f}};
    for (int k = 0; k < kSide; ++k) ring[static_cast<size_t>(k)] = right[k];
    // Walks the right side back down with x negated: k = 1 writes ring[12] from right[10], and k =
    // 10 writes ring[21] from right[1]. Right point j therefore has its mirror at ring[22 - j],
    // which the glass edge tests below depend on.
    for (int k = 1; k < kSide - 1; ++k)
      ring[static_cast<size_t>(kSide - 1 + k)] = Vec2(-right[kSide - 1 - k].x, right[kSide - 1 - k].y);
    centerY[static_cast<size_t>(i)] = (b + t) * 0.5f;
    for (int k = 0; k < ringSize; ++k) {
      const Vec2 q = ring[static_cast<size_t>(k)];
      idx[static_cast<size_t>(i * ringSize + k)] =
          mb.Vertex(Vec3(q.x, q.y, z), white, Vec2(static_cast<float>(k) / ringSize, static_cast<float>(i) / S));
    }
  }

  // Which ring edges are glass where: side windows (edge 7-8 each side) between the pillars,
  // windscreen and rear window (edges 8-9 .. 11 each side) over their runs.
  const float doorSplit = p_.roofRearZ() + (p_.roofFrontZ() - p_.roofRearZ()) * 0.45f;
  // Asked with the z midway between two stations, so a whole strip is either glass or paint. The
  // margins leave painted pillars at the cowl and deck, and a 10 cm pillar at the door split when
  // there are two or more doors.
  auto sideGlass = [&](float z) {
    if (z > p_.cowlZ() - 0.12f || z < p_.deckZ() + 0.08f) return false;
    if (p_.doors >= 2 && std::fabs(z - doorSplit) < 0.05f) return false;
    if (p_.type == "Van" && z < p_.cowlZ() - 1.15f) return false;  // panel van: glass in the cab doors only
    return true;
  };
  // First the windscreen, then the rear window, each stopping a few centimetres short of its
  // section to leave a painted frame.
  auto topGlass = [&](float z) {
    return (z < p_.cowlZ() - 0.05f && z > p_.roofFrontZ() + 0.04f) ||
           (z < p_.roofRearZ() - 0.04f && z > p_.deckZ() + 0.03f);
  };
  // Edge k joins ring points k and k + 1. The mirror of right edge 7-8 runs from ring[14] to
  // ring[15], hence ringSize - 8.
  auto edgeIsSideWindow = [&](int k) { return k == 7 || k == ringSize - 8; };
  // Right edges 8 to 10 and their mirrors 11 to 13, which meet at the top centre point 11.
  auto edgeIsTop = [&](int k) { return (k >= 8 && k <= 10) || (k >= kSide - 1 && k <= ringSize - 9); };

  for (int i = 0; i + 1 < S; ++i) {
    const float zm = (zs[static_cast<size_t>(i)] + zs[static_cast<size_t>(i + 1)]) * 0.5f;
    for (int k = 0; k < ringSize; ++k) {
      // Wraps the last left point back to the bottom centre, closing the ring.
      const int k2 = (k + 1) % ringSize;
      const uint32_t a = idx[static_cast<size_t>(i * ringSize + k)], b = idx[static_cast<size_t>(i * ringSize + k2)],
                     c = idx[static_cast<size_t>((i + 1) * ringSize + k2)],
                     d = idx[static_cast<size_t>((i + 1) * ringSize + k)];
      const Vec3 mid = (mb.position(a) + mb.position(b) + mb.position(c) + mb.position(d)) * 0.25f;
      // Outward direction for the quad, measured from the middle height of the section. Its z is
      // zero because the skin runs along the car.
      const Vec3 out = Vec3(mid.x, mid.y - centerY[static_cast<size_t>(i)], 0.0f);
      int sub = kPaint;
      if ((edgeIsSideWindow(k) && sideGlass(zm)) || (edgeIsTop(k) && topGlass(zm))) sub = kGlass;
      mb.Quad(a, b, c, d, out, sub);
    }
  }
  // Nose and tail faces: fans from the middle of the end rings.
  for (int end = 0; end < 2; ++end) {
    const int i = end == 0 ? 0 : S - 1;
    const float z = zs[static_cast<size_t>(i)];
    // The ring vertices are reused, so the end faces close the shell without a gap; this centre
    // point is the one extra vertex at each end.
    const uint32_t c = mb.Vertex(Vec3(0.0f, centerY[static_cast<size_t>(i)], z), white);
    for (int k = 0; k < ringSize; ++k) {
      const uint32_t a = idx[static_cast<size_t>(i * ringSize + k)],
                     b = idx[static_cast<size_t>(i * ringSize + (k + 1) % ringSize)];
      mb.Tri(c, a, b, Vec3(0, 0, end == 0 ? 1.0f : -1.0f), kPaint);
    }
  }

  const float g = p_.groundY;
  const float zf = p_.frontZ(), zr = p_.rearZ();
  // Bumpers across the ends.
  for (int end = 0; end < 2; ++end) {
    // sgn points out of the car at this end, so subtracting sgn times a length moves inward.
    const float z = end == 0 ? zf : zr, sgn = end == 0 ? 1.0f : -1.0f;
    // Width and underside are sampled a little way in, since both curve away at the very end and
    // would give a bumper that is too narrow and too high.
    const float w = HalfWidth(z - sgn * 0.06f) + 0.01f, b = Bottom(z - sgn * 0.1f);
    const int sub = p_.paintedBumpers ? kPaint : kTrim;
    mb.Box(Vec3(0, b + 0.13f, z - sgn * 0.1f + sgn * 0.03f), Vec3(w, 0.085f, 0.12f),
           p_.paintedBumpers ? white : kBlackPlastic, sub);
    // Number plate.
    const float plateY = end == 0 ? b + 0.14f : g + p_.tailHeight * 0.62f;
    // The front bumper's face is 5 cm ahead of the nose, so the plate sits 2.5 cm in front of
    // that. The rear plate is mounted higher, on the tail face itself, and needs just a small
    // offset.
    const float plateZ = end == 0 ? z + 0.075f : z - 0.008f;
    mb.FlatQuad(Vec3(-0.25f, plateY - 0.055f, plateZ), Vec3(0.25f, plateY - 0.055f, plateZ),
                Vec3(0.25f, plateY + 0.055f, plateZ), Vec3(-0.25f, plateY + 0.055f, plateZ), Vec3(0, 0, sgn), kPlate,
                kTrim);
  }
  // Lamp lenses and the grille on the end faces.
  auto lens = [&](float cx, float cy, float w, float h, float z, float sgn, const Color& c) {
    mb.FlatQuad(Vec3(cx - w * 0.5f, cy - h * 0.5f, z), Vec3(cx + w * 0.5f, cy - h * 0.5f, z),
                Vec3(cx + w * 0.5f, cy + h * 0.5f, z), Vec3(cx - w * 0.5f, cy + h * 0.5f, z), Vec3(0, 0, sgn), c,
                kTrim);
  };
  // Lenses stand 4 mm off the end faces, and details on top of them 1 mm more, because surfaces in
  // the same plane would flicker against each other.
  const float lensF = zf + 0.004f, lensR = zr - 0.004f;
  for (float s : {-1.0f, 1.0f}) {
    const LampRect& hl = p_.headLamp;
    lens(s * hl.x, g + hl.y, hl.w, hl.h, lensF, 1.0f, kHeadLens);
    lens(s * hl.x, g + hl.y, hl.w * 0.4f, hl.h * 0.6f, lensF + 0.001f, 1.0f, Grey(0.95f));
    // The offset of half the lamp width less 0.045 lines up the outer edge of this 9 cm lamp with
    // that of the headlamp. It hangs 1 cm below. Glow repeats these numbers for the indicators.
    lens(s * (hl.x + hl.w * 0.5f - 0.045f), g + hl.y - hl.h * 0.5f - 0.03f, 0.09f, 0.04f, lensF, 1.0f, kAmber);
    const LampRect& tl = p_.tailLamp;
    // The tail lamp is split into 65% red outboard and 35% reverse light inboard, meeting 0.15 of
    // the width inboard of its centre. For a width of 0.4, red is 0.26 wide and centred 0.07
    // outboard; reverse is 0.14 wide and centred 0.13 inboard.
    lens(s * (tl.x + tl.w * 0.175f), g + tl.y, tl.w * 0.65f, tl.h, lensR, -1.0f, kTailLens);
    lens(s * (tl.x - tl.w * 0.325f), g + tl.y, tl.w * 0.35f, tl.h, lensR, -1.0f, kReverseLens);
    lens(s * tl.x, g + tl.y - tl.h * 0.5f - 0.03f, tl.w * 0.6f, 0.035f, lensR, -1.0f, kAmber);
  }
  {
    const float gy = g + p_.headLamp.y - p_.headLamp.h * 0.15f;
    // Half-width of the grille, ending 5 cm short of the headlamps. A lamp at x = 0.6 and 0.3 wide
    // gives 0.4. The minimum keeps a grille when the lamps sit close together.
    const float gw = std::max(0.2f, p_.headLamp.x - p_.headLamp.w * 0.5f - 0.05f);
    lens(0.0f, gy, gw * 2.0f, p_.headLamp.h * 0.9f, lensF, 1.0f, Grey(0.03f));
    lens(0.0f, gy, gw * 2.0f, 0.012f, lensF + 0.001f, 1.0f, kChrome);
  }
  // Door panel lines and handles on both sides.
  {
    std::vector<float> lines;
    const float front = p_.cowlZ() - 0.06f;
    if (p_.doors == 1) {
      // One long door of 1.15 m, cut short if it would come within 10 cm of the deck.
      lines = {front, std::max(front - 1.15f, p_.deckZ() + 0.1f)};
    } else {
      // Three lines enclose two doors a side, with the middle one on the painted pillar left by
      // sideGlass.
      lines = {front, doorSplit, std::max(p_.roofRearZ() + 0.05f, p_.deckZ() + 0.1f)};
      if (p_.doors >= 3) lines.push_back(p_.deckZ() + 0.25f);
    }
    for (float z : lines) {
      const float b = Bottom(z) + 0.04f, top = Belt(z) - 0.01f, w = HalfWidth(z) + 0.004f;
      for (float s : {-1.0f, 1.0f}) {
        mb.FlatQuad(Vec3(s * w, b, z - 0.006f), Vec3(s * w, b, z + 0.006f), Vec3(s * w, top, z + 0.006f),
                    Vec3(s * w, top, z - 0.006f), Vec3(s, 0, 0), Grey(0.04f), kTrim);
      }
    }
    // One handle for each gap between lines, 20 cm behind the door's front edge. The limit of two
    // keeps a handle off the rear panel that the fourth line closes.
    for (size_t i = 0; i + 1 < lines.size() && i < 2; ++i) {
      const float z = lines[i] - 0.2f, y = Belt(z) - 0.08f, w = HalfWidth(z) + 0.01f;
      for (float s : {-1.0f, 1.0f}) mb.Box(Vec3(s * w, y, z), Vec3(0.012f, 0.012f, 0.06f), kChrome, kTrim);
    }
  }
  // Side mirror housings (painted) on stalks.
  {
    // Mirrors works out the same position for the glass, so change z, y and the width factor in
    // both.
    const float z = p_.cowlZ() - 0.14f, y = Belt(z) + 0.07f, w = HalfWidth(z) * 0.97f;
    for (float s : {-1.0f, 1.0f}) {
      mb.Box(Vec3(s * (w + 0.1f), y, z), Vec3(0.085f, 0.055f, 0.05f), white, kPaint);
      mb.Box(Vec3(s * (w + 0.02f), y - 0.03f, z + 0.01f), Vec3(0.03f, 0.015f, 0.03f), kBlackPlastic, kTrim);
    }
  }
  // Exhaust tail pipe(s).
  for (int k = 0; k < (p_.twinExhaust ? 2 : 1); ++k) {
    // The second pipe is the first one mirrored across the centre line.
    const float x = k == 0 ? p_.exhaust.x : -p_.exhaust.x;
    mb.Cylinder(Vec3(x, g + p_.exhaust.y, zr + 0.12f), Vec3(x, g + p_.exhaust.y, zr - 0.05f), 0.035f, 10, kChrome,
                kTrim);
    // A dark disc 1 mm past the end of the pipe makes the solid cylinder look hollow.
    mb.Disc(Vec3(x, g + p_.exhaust.y, zr - 0.051f), Vec3(0, 0, -1), 0.027f, 10, Grey(0.02f), kTrim);
  }
  // Black sills between the arches.
  {
    // The sill ends 8 cm from the tyre, which is 2 cm clear of the arch edge cut by Bottom.
    const float zfA = p_.wheelbaseCenterZ + p_.wheelbase * 0.5f - p_.wheelRadius - 0.08f;
    const float zrA = p_.wheelbaseCenterZ - p_.wheelbase * 0.5f + p_.wheelRadius + 0.08f;
    const float zm = (zfA + zrA) * 0.5f, w = HalfWidth(zm) + 0.006f, b = Bottom(zm);
    for (float s : {-1.0f, 1.0f})
      mb.Box(Vec3(s * (w - 0.01f), b + 0.035f, zm), Vec3(0.018f, 0.035f, (zfA - zrA) * 0.5f), kBlackPlastic, kTrim);
  }
  // Type extras.
  const float roofZ = (p_.roofFrontZ() + p_.roofRearZ()) * 0.5f, roofY = p_.roofY();
  if (p_.type == "Police") {
    // Three quarters of the half-width at the roof. Glow uses the same formula to place its shells
    // over the two lamps below.
    const float hw = HalfWidth(roofZ) * p_.tumblehome * 0.75f;
    mb.Box(Vec3(0, roofY + 0.035f, roofZ), Vec3(hw, 0.03f, 0.13f), kBlackPlastic, kTrim);
    mb.Box(Vec3(-hw * 0.5f, roofY + 0.09f, roofZ), Vec3(hw * 0.48f, 0.035f, 0.11f), Color(0.5f, 0.04f, 0.04f, 1),
           kTrim);
    mb.Box(Vec3(hw * 0.5f, roofY + 0.09f, roofZ), Vec3(hw * 0.48f, 0.035f, 0.11f), Color(0.04f, 0.1f, 0.55f, 1), kTrim);
    // Blue and white livery band along the doors.
    for (float s : {-1.0f, 1.0f}) {
      const float z0 = p_.cowlZ() + 0.3f, z1 = p_.deckZ() - 0.2f;
      const float y0 = Belt(z0) - 0.26f, y1 = Belt(z0) - 0.12f;
      // The band is cut into short pieces so that it follows the curve of HalfWidth; one flat quad
      // would sink into the body.
      const int n = 12;
      for (int k = 0; k < n; ++k) {
        const float za = z0 + (z1 - z0) * static_cast<float>(k) / n,
                    zb = z0 + (z1 - z0) * static_cast<float>(k + 1) / n;
        // The widest ring point is at 1.005 of the half-width, so the extra 4 mm is what brings
        // the band outside it: for 0.9 the band is at 0.9076 and the body at 0.9045.
        const float wa = HalfWidth(za) * 1.004f + 0.004f, wb = HalfWidth(zb) * 1.004f + 0.004f;
        mb.FlatQuad(Vec3(s * wa, y0, za), Vec3(s * wb, y0, zb), Vec3(s * wb, y1, zb), Vec3(s * wa, y1, za),
                    Vec3(s, 0, 0), Color(0.05f, 0.15f, 0.6f, 1), kTrim);
      }
    }
  } else if (p_.type == "Taxi") {
    mb.Box(Vec3(0, roofY + 0.07f, roofZ), Vec3(0.28f, 0.065f, 0.1f), Color(0.95f, 0.95f, 0.92f, 1), kTrim);
    // Narrower and lower than the sign but 2 mm deeper front and back, so it shows as a dark panel
    // on both faces.
    mb.Box(Vec3(0, roofY + 0.07f, roofZ), Vec3(0.2f, 0.03f, 0.102f), Grey(0.05f), kTrim);
    for (float s : {-1.0f, 1.0f}) {
      const float z0 = p_.cowlZ() - 0.05f, z1 = p_.deckZ(), y = Belt(z0) - 0.1f;
      const int n = 16;
      for (int k = 0; k < n; ++k) {
        const float za = z0 + (z1 - z0) * static_cast<float>(k) / n,
                    zb = z0 + (z1 - z0) * static_cast<float>(k + 1) / n;
        const float wa = HalfWidth(za) * 1.004f + 0.004f, wb = HalfWidth(zb) * 1.004f + 0.004f;
        for (int row = 0; row < 2; ++row) {
          // Skipping odd sums gives the checker pattern: the upper row fills even columns and the
          // lower row odd ones.
          if ((k + row) % 2) continue;
          const float ya = y - 0.04f * static_cast<float>(row + 1), yb = ya + 0.04f;
          mb.FlatQuad(Vec3(s * wa, ya, za), Vec3(s * wb, ya, zb), Vec3(s * wb, yb, zb), Vec3(s * wa, yb, za),
                      Vec3(s, 0, 0), Grey(0.04f), kTrim);
        }
      }
    }
  } else if (p_.type == "SUV") {
    for (float s : {-1.0f, 1.0f}) {
      const float x = HalfWidth(roofZ) * p_.tumblehome * 0.8f;
      // Box takes half sizes, so 0.48 of the roof length gives a rail along 96% of it, with the
      // feet at 0.45 falling under its ends.
      mb.Box(Vec3(s * x, roofY + 0.045f, roofZ), Vec3(0.02f, 0.02f, p_.roofLength * 0.48f), Grey(0.12f), kTrim);
      for (float dz : {-0.45f, 0.45f})
        mb.Box(Vec3(s * x, roofY + 0.02f, roofZ + dz * p_.roofLength), Vec3(0.022f, 0.025f, 0.03f), Grey(0.12f), kTrim);
    }
    // Spare wheel cover on the tailgate.
    mb.Cylinder(Vec3(0, g + p_.tailHeight * 0.55f, p_.rearZ() - 0.002f),
                Vec3(0, g + p_.tailHeight * 0.55f, p_.rearZ() - 0.16f), p_.wheelRadius * 0.95f, 20, kBlackPlastic,
                kTrim);
  } else if (p_.type == "Coupe") {
    // Rear wing on stalks.
    const float z = p_.rearZ() + 0.18f, y = Top(z) + 0.12f, w = HalfWidth(z) * 0.85f;
    // The wing is 12 cm above the deck, and the stalks, with a half-height of 6 cm, reach exactly
    // from it down to Top(z).
    mb.Box(Vec3(0, y, z), Vec3(w, 0.012f, 0.12f), white, kPaint);
    for (float s : {-1.0f, 1.0f})
      mb.Box(Vec3(s * w * 0.7f, y - 0.06f, z), Vec3(0.012f, 0.06f, 0.05f), kBlackPlastic, kTrim);
    // Bonnet vents.
    for (float s : {-1.0f, 1.0f}) {
      const float vz = p_.cowlZ() + p_.bonnetLength * 0.45f;
      mb.Box(Vec3(s * 0.28f, Top(vz) + 0.004f, vz), Vec3(0.12f, 0.006f, 0.14f), Grey(0.04f), kTrim);
    }
  } else if (p_.type == "Bus") {
    // A destination board over the windscreen.
    mb.Box(Vec3(0, roofY - 0.18f, p_.frontZ() + 0.002f), Vec3(p_.width * 0.35f, 0.1f, 0.01f),
           Color(0.9f, 0.6f, 0.1f, 1), kTrim);
  }

  // Interior: dashboard, instrument hood, dial faces, seats, console.
  if (p_.interior) {
    const float zc = p_.cowlZ(), belt = Belt(zc - 0.3f), w = HalfWidth(zc - 0.3f) * 0.9f;
    mb.Box(Vec3(0, belt - 0.08f, zc - 0.22f), Vec3(w, 0.12f, 0.2f), kInterior, kTrim);
    const Vec3 d = p_.dials;
    mb.Box(Vec3(d.x, d.y + 0.075f, d.z + 0.02f), Vec3(0.17f, 0.012f, 0.07f), kInterior, kTrim);
    for (float dx : {-0.075f, 0.075f}) {
      // The driver looks toward +z, so parts of the dial that must be in front have a smaller z:
      // bezel, face and ticks are stacked 1 mm apart.
      const Vec3 c(d.x + dx, d.y, d.z - 0.004f);
      mb.Disc(c, Vec3(0, 0, -1), 0.062f, 24, Grey(0.55f), kTrim);
      mb.Disc(c - Vec3(0, 0, 0.001f), Vec3(0, 0, -1), 0.056f, 24, Grey(0.03f), kTrim);
      // Ticks over a 270 degree sweep from lower left, clockwise.
      for (int t = 0; t <= 9; ++t) {
        // Ten ticks 30 degrees apart, from 225 down to -45. Needle is built pointing at 225 so
        // that it rests on tick 0; keep the two angles equal.
        const float a = (225.0f - 30.0f * static_cast<float>(t)) * kPi / 180.0f;
        const Vec3 dir(std::cos(a), std::sin(a), 0.0f);
        const Vec3 side(-dir.y, dir.x, 0.0f);
        const Vec3 p0 = c - Vec3(0, 0, 0.002f) + dir * 0.042f, p1 = c - Vec3(0, 0, 0.002f) + dir * 0.053f;
        // The last two ticks are red on the dial at negative dx and grey on the other.
        mb.FlatQuad(p0 - side * 0.002f, p0 + side * 0.002f, p1 + side * 0.002f, p1 - side * 0.002f, Vec3(0, 0, -1),
                    t >= 8 && dx < 0 ? Color(0.9f, 0.1f, 0.05f, 1) : Grey(0.9f), kTrim);
      }
    }
    // Seats are placed from the steering wheel, so moving the wheel moves the seats, rear bench
    // and console with it.
    const float seatZ = p_.steeringWheel.z - 0.62f, seatY = Bottom(seatZ) + 0.12f;
    for (float x : {p_.driverX, -p_.driverX}) {
      mb.Box(Vec3(x, seatY + 0.06f, seatZ), Vec3(0.24f, 0.06f, 0.25f), kSeat, kTrim);
      // The backrest leans to the rear by about 11 degrees. The two tilted axes must stay
      // perpendicular: (0, 1, -0.2) and (0, 0.2, 1) have a dot product of zero.
      mb.Box(Vec3(x, seatY + 0.38f, seatZ - 0.26f), Vec3(0.23f, 0.3f, 0.05f), kSeat, kTrim, Vec3(1, 0, 0),
             glm::normalize(Vec3(0, 1, -0.2f)), glm::normalize(Vec3(0, 0.2f, 1)));
      mb.Box(Vec3(x, seatY + 0.74f, seatZ - 0.34f), Vec3(0.12f, 0.08f, 0.04f), kSeat, kTrim);
    }
    if (p_.doors >= 2) {
      const float rz = seatZ - 0.85f;
      // A short cabin has no room for a rear bench, so it is left out when it would lie behind the
      // start of the deck.
      if (rz > p_.deckZ()) {
        mb.Box(Vec3(0, seatY + 0.06f, rz), Vec3(w * 0.85f, 0.06f, 0.24f), kSeat, kTrim);
        mb.Box(Vec3(0, seatY + 0.36f, rz - 0.26f), Vec3(w * 0.85f, 0.28f, 0.05f), kSeat, kTrim);
      }
    }
    // Fills the space between the dashboard and the front seats, reaching 10 cm past both ends so
    // no gap shows.
    mb.Box(Vec3(0, seatY + 0.1f, (zc - 0.4f + seatZ) * 0.5f), Vec3(0.1f, 0.1f, (zc - 0.4f - seatZ) * 0.5f + 0.1f),
           kInterior, kTrim);
    // Steering column.
    mb.Cylinder(p_.steeringWheel + Vec3(0, 0.02f, 0.05f), Vec3(p_.steeringWheel.x, belt - 0.1f, zc - 0.2f), 0.03f, 8,
                kInterior, kTrim);
  }
  return mb.Build("Body");
}

// ---- wheels ----

std::shared_ptr<platform::Mesh> CarModelGenerator::Wheel(const std::string& rim) const {
  MeshBuilder mb(1);
  const float R = p_.wheelRadius, hw = p_.wheelWidth * 0.5f;
  // Rim radius as a share of the wheel: larger on a coupe, smaller on an SUV or bus for a taller
  // tyre. Caliper has its own shares, which must stay small enough to fit inside this rim.
  const float rr = R * (p_.type == "Coupe" ? 0.72f : p_.type == "SUV" || p_.type == "Bus" ? 0.6f : 0.65f);
  const Color tyre = Grey(0.06f), wall = Grey(0.085f), rc = p_.rimColor;
  // Tyre and rim barrel: a closed profile (x across the wheel, rho from the axle) turned about x.
  // Outer face toward -x: left-hand wheels as built, right-hand ones mirrored by their object scale.
  struct P {
    float x, r;
    Color c;
  };
  // Runs from the inner rim edge at +x over the tread to the outer edge at -x. The dips of 1 cm
  // between 0.15 and 0.3 of hw form two grooves around the tyre. Colours belong to the points, so
  // they blend from one to the next.
  const P prof[] = {{hw - 0.012f, rr, rc},          {hw, rr + 0.03f, wall},  {hw, R - 0.055f, wall},
                    {hw - 0.02f, R - 0.008f, tyre}, {hw * 0.45f, R, tyre},   {hw * 0.3f, R - 0.01f, tyre},
                    {hw * 0.15f, R - 0.01f, tyre},  {0.0f, R, tyre},         {-hw * 0.15f, R - 0.01f, tyre},
                    {-hw * 0.3f, R - 0.01f, tyre},  {-hw * 0.45f, R, tyre},  {-hw + 0.02f, R - 0.008f, tyre},
                    {-hw, R - 0.055f, wall},        {-hw, rr + 0.03f, wall}, {-hw + 0.012f, rr, rc}};
  constexpr int np = sizeof(prof) / sizeof(prof[0]);
  // Traffic cars (no interior) are seen from farther off and cost less.
  const int seg = p_.interior ? 36 : 20;
  std::vector<uint32_t> v(static_cast<size_t>(seg * np));
  for (int s = 0; s < seg; ++s) {
    const float a = 2.0f * kPi * static_cast<float>(s) / seg;
    for (int k = 0; k < np; ++k)
      v[static_cast<size_t>(s * np + k)] =
          mb.Vertex(Vec3(prof[k].x, std::cos(a) * prof[k].r, std::sin(a) * prof[k].r), prof[k].c);
  }
  for (int s = 0; s < seg; ++s)
    for (int k = 0; k < np; ++k) {
      // Both directions wrap: s2 joins the last segment to the first, and k2 joins the last
      // profile point to the first, which makes the rim barrel.
      const int s2 = (s + 1) % seg, k2 = (k + 1) % np;
      const uint32_t a = v[static_cast<size_t>(s * np + k)], b = v[static_cast<size_t>(s * np + k2)],
                     c = v[static_cast<size_t>(s2 * np + k2)], d = v[static_cast<size_t>(s2 * np + k)];
      const Vec3 mid = (mb.position(a) + mb.position(b) + mb.position(c) + mb.position(d)) * 0.25f;
      // Outward from the torus' core ring.
      const Vec3 radial = glm::normalize(Vec3(0, mid.y, mid.z));
      // Measuring from the middle of the tyre section turns the barrel toward the axle and the
      // tread away from it. With R = 0.32 and rr = 0.208 the core is at 0.264, so the barrel gets
      // -0.056 and the tread +0.056.
      const Vec3 core = radial * ((R + rr) * 0.5f);
      Vec3 out = mid - core;
      out.x = mid.x;
      mb.Quad(a, b, c, d, out);
    }
  // Brake disc behind the spokes, hub and centre cap.
  const float face = -hw + 0.025f;
  // Two discs 1 mm apart, facing opposite ways, so the brake disc shows from both sides of the
  // wheel. Caliper uses the same -0.2 of hw to sit beside it.
  mb.Disc(Vec3(-hw * 0.2f, 0, 0), Vec3(-1, 0, 0), rr * 0.82f, 24, Grey(0.32f));
  mb.Disc(Vec3(-hw * 0.2f + 0.001f, 0, 0), Vec3(1, 0, 0), rr * 0.82f, 24, Grey(0.2f));
  // Lays n boxes from 22% to 93% of the rim radius. Shifting the centre by depth, which is also
  // the half-thickness, keeps the front of the spokes on the plane of face whatever their
  // thickness.
  auto spokes = [&](int n, float width, float depth, float phase) {
    for (int i = 0; i < n; ++i) {
      const float a = phase + 2.0f * kPi * static_cast<float>(i) / static_cast<float>(n);
      const Vec3 dir(0, std::cos(a), std::sin(a)), tan(0, -std::sin(a), std::cos(a));
      const float r0 = rr * 0.22f, r1 = rr * 0.93f;
      mb.Box(Vec3(face + depth, 0, 0) + dir * ((r0 + r1) * 0.5f), Vec3((r1 - r0) * 0.5f, width, depth), rc, 0, dir, tan,
             Vec3(1, 0, 0));
    }
  };
  if (rim == "FiveSpoke") {
    spokes(5, rr * 0.11f, 0.018f, 0.0f);
  } else if (rim == "Multispoke") {
    spokes(10, rr * 0.035f, 0.014f, 0.0f);
    // A second set turned by 0.12 radians, about 7 degrees, so the spokes appear in pairs.
    spokes(10, rr * 0.035f, 0.012f, 0.12f);
  } else if (rim == "Dish") {
    mb.Disc(Vec3(face, 0, 0), Vec3(-1, 0, 0), rr * 0.95f, 30, rc);
    for (int i = 0; i < 8; ++i) {
      const float a = 2.0f * kPi * static_cast<float>(i) / 8.0f;
      // The holes are dark discs 2 mm in front of the dish, not openings in it.
      mb.Disc(Vec3(face - 0.002f, std::cos(a) * rr * 0.62f, std::sin(a) * rr * 0.62f), Vec3(-1, 0, 0), rr * 0.15f, 12,
              Grey(0.06f));
    }
  } else {  // Steel: painted dish, round holes, chrome hub cap
    mb.Disc(Vec3(face, 0, 0), Vec3(-1, 0, 0), rr * 0.96f, 30, Grey(0.22f));
    for (int i = 0; i < 6; ++i) {
      const float a = 2.0f * kPi * static_cast<float>(i) / 6.0f;
      mb.Disc(Vec3(face - 0.002f, std::cos(a) * rr * 0.66f, std::sin(a) * rr * 0.66f), Vec3(-1, 0, 0), rr * 0.1f, 10,
              Grey(0.04f));
    }
    mb.Cylinder(Vec3(face, 0, 0), Vec3(face - 0.02f, 0, 0), rr * 0.42f, 20, kChrome);
  }
  // Outer lip and hub.
  mb.Cylinder(Vec3(face + 0.005f, 0, 0), Vec3(face - 0.012f, 0, 0), rr * 0.26f, 14, rc);
  mb.Disc(Vec3(face - 0.0125f, 0, 0), Vec3(-1, 0, 0), rr * 0.12f, 12, Grey(0.15f));
  // A chrome ring of 24 sloping quads from 0.92 to 1.01 of the rim radius, overlapping the
  // barrel's edge to cover the seam.
  for (int i = 0; i < 24; ++i) {
    const float a0 = 2.0f * kPi * static_cast<float>(i) / 24.0f, a1 = 2.0f * kPi * static_cast<float>(i + 1) / 24.0f;
    const Vec3 i0(face - 0.004f, std::cos(a0) * rr * 0.92f, std::sin(a0) * rr * 0.92f),
        i1(face - 0.004f, std::cos(a1) * rr * 0.92f, std::sin(a1) * rr * 0.92f),
        o0(-hw + 0.01f, std::cos(a0) * rr * 1.01f, std::sin(a0) * rr * 1.01f),
        o1(-hw + 0.01f, std::cos(a1) * rr * 1.01f, std::sin(a1) * rr * 1.01f);
    mb.FlatQuad(i0, i1, o1, o0, Vec3(-1, 0, 0), kChrome);
  }
  return mb.Build(("Wheel_" + rim).c_str());
}

std::shared_ptr<platform::Mesh> CarModelGenerator::Caliper() const {
  MeshBuilder mb(1);
  const float rr = p_.wheelRadius * (p_.type == "Coupe" ? 0.72f : 0.64f);
  // In radians, about 43 degrees back from straight up.
  const float a = 0.75f;  // behind and above the axle, where a caliper sits on a front wheel
  const Vec3 dir(0, std::cos(a), -std::sin(a)), tan(0, std::sin(a), std::cos(a));
  // Starts from the plane of the brake disc in Wheel. With the further 12 mm shift and
  // half-thickness of 22 mm below, the caliper's inner face clears the disc by 2 mm.
  const float x = -p_.wheelWidth * 0.5f * 0.2f - 0.012f;
  mb.Box(Vec3(x - 0.012f, 0, 0) + dir * (rr * 0.68f), Vec3(0.05f, rr * 0.16f, 0.022f), p_.caliperColor, 0, tan, dir,
         Vec3(1, 0, 0));
  return mb.Build("Caliper");
}

std::shared_ptr<platform::Mesh> CarModelGenerator::SteeringWheel() const {
  MeshBuilder mb(1);
  // In the object's xz plane; the column is its y axis.
  const Color c = Grey(0.05f);
  const float r = 0.17f;
  const int n = 28;
  // The rim is a chain of short cylinders, each ending where the next begins.
  for (int i = 0; i < n; ++i) {
    const float a0 = 2.0f * kPi * static_cast<float>(i) / n, a1 = 2.0f * kPi * static_cast<float>(i + 1) / n;
    mb.Cylinder(Vec3(std::cos(a0) * r, 0, std::sin(a0) * r), Vec3(std::cos(a1) * r, 0, std::sin(a1) * r), 0.016f, 8, c);
  }
  // Three spokes: one to each side and one toward -z. Centre and half-length are both half the
  // radius, so they reach from the hub to the rim.
  for (float a : {0.0f, kPi, kPi * 1.5f})
    mb.Box(Vec3(std::cos(a) * r * 0.5f, -0.01f, std::sin(a) * r * 0.5f), Vec3(r * 0.5f, 0.008f, 0.025f), c, 0,
           Vec3(std::cos(a), 0, std::sin(a)), Vec3(0, 1, 0), Vec3(-std::sin(a), 0, std::cos(a)));
  mb.Cylinder(Vec3(0, -0.03f, 0), Vec3(0, 0.015f, 0), 0.055f, 14, Grey(0.08f));
  return mb.Build("SteeringWheel");
}

std::shared_ptr<platform::Mesh> CarModelGenerator::Needle() const {
  MeshBuilder mb(1);
  // At rest it points to the lower left of its dial (the 0 mark); the dial turns it clockwise.
  const float a = 225.0f * kPi / 180.0f;
  const Vec3 dir(std::cos(a), std::sin(a), 0.0f), side(-dir.y, dir.x, 0.0f);
  // The tip reaches 5 cm from the pivot, over the ticks that span 4.2 to 5.3 cm in Body, and the
  // tail sticks out 1 cm on the other side.
  const Vec3 tip = dir * 0.05f, tail = -dir * 0.01f;
  const Color c(1.0f, 0.35f, 0.08f, 1.0f);
  mb.FlatQuad(tail - side * 0.003f, tail + side * 0.003f, tip + side * 0.001f, tip - side * 0.001f, Vec3(0, 0, -1), c);
  mb.Disc(Vec3(0, 0, -0.001f), Vec3(0, 0, -1), 0.008f, 10, Grey(0.1f));
  return mb.Build("Needle");
}

std::shared_ptr<platform::Mesh> CarModelGenerator::Mirrors() const {
  MeshBuilder mb(1);
  const Color w = Color::White();
  // u0 and u1 choose the slice of the shared mirror image that this glass shows. Corners run
  // bottom left, bottom right, top right, top left, and the glass faces the rear.
  auto quad = [&](Vec3 c, float hw, float hh, float u0, float u1) {
    const uint32_t a = mb.Vertex(c + Vec3(-hw, -hh, 0), w, {u0, 0}), b = mb.Vertex(c + Vec3(hw, -hh, 0), w, {u1, 0}),
                   d = mb.Vertex(c + Vec3(hw, hh, 0), w, {u1, 1}), e = mb.Vertex(c + Vec3(-hw, hh, 0), w, {u0, 1});
    mb.Quad(a, b, d, e, Vec3(0, 0, -1));
  };
  const float z = p_.cowlZ() - 0.14f, y = Belt(z) + 0.07f, sw = HalfWidth(z) * 0.97f + 0.1f;
  // 2 mm behind the rear face of the housing in Body and 1 cm smaller on every side, which leaves
  // a painted border. The outer glasses take 30% of the image each.
  quad(Vec3(-sw, y, z - 0.052f), 0.075f, 0.045f, 0.0f, 0.3f);
  quad(Vec3(sw, y, z - 0.052f), 0.075f, 0.045f, 0.7f, 1.0f);
  if (p_.interior) {
    const float mz = p_.roofFrontZ() - 0.04f;
    // The inside mirror takes the middle 40% of the image. Without an interior that part is not
    // shown by any quad.
    quad(Vec3(0, p_.roofY() - 0.09f, mz), 0.12f, 0.035f, 0.3f, 0.7f);
  }
  return mb.Build("Mirrors");
}

std::shared_ptr<platform::Mesh> CarModelGenerator::Glow(std::string_view which) const {
  MeshBuilder mb(1);
  const Color w = Color::White();
  const float g = p_.groundY;
  // Twice the 4 mm offset of the lenses, and beyond the bright patch at 5 mm, so a glow lies in
  // front of the lamp it lights.
  const float zf = p_.frontZ() + 0.008f, zr = p_.rearZ() - 0.008f;
  auto rect = [&](float cx, float cy, float rw, float rh, float z, float sgn) {
    mb.FlatQuad(Vec3(cx - rw * 0.5f, cy - rh * 0.5f, z), Vec3(cx + rw * 0.5f, cy - rh * 0.5f, z),
                Vec3(cx + rw * 0.5f, cy + rh * 0.5f, z), Vec3(cx - rw * 0.5f, cy + rh * 0.5f, z), Vec3(0, 0, sgn), w);
  };
  const LampRect& hl = p_.headLamp;
  const LampRect& tl = p_.tailLamp;
  if (which == "Head") {
    for (float s : {-1.0f, 1.0f}) rect(s * hl.x, g + hl.y, hl.w, hl.h, zf, 1.0f);
  } else if (which == "Brake") {
    // Same split as the tail lamp in Body, so braking lights the red part and reversing the pale
    // one.
    for (float s : {-1.0f, 1.0f}) rect(s * (tl.x + tl.w * 0.175f), g + tl.y, tl.w * 0.65f, tl.h, zr, -1.0f);
  } else if (which == "Reverse") {
    for (float s : {-1.0f, 1.0f}) rect(s * (tl.x - tl.w * 0.325f), g + tl.y, tl.w * 0.35f, tl.h, zr, -1.0f);
  } else if (which == "IndicatorL" || which == "IndicatorR") {
    // Each indicator part holds the front and rear lamp of one side, so both light together.
    const float s = which == "IndicatorL" ? -1.0f : 1.0f;
    rect(s * (hl.x + hl.w * 0.5f - 0.045f), g + hl.y - hl.h * 0.5f - 0.03f, 0.09f, 0.04f, zf, 1.0f);
    rect(s * tl.x, g + tl.y - tl.h * 0.5f - 0.03f, tl.w * 0.6f, 0.035f, zr, -1.0f);
  } else {  // light bar halves: red on the left, blue on the right
    const float roofZ = (p_.roofFrontZ() + p_.roofRearZ()) * 0.5f;
    const float hw = HalfWidth(roofZ) * p_.tumblehome * 0.75f;
    const float s = which == "BarRed" ? -1.0f : 1.0f;
    // Slightly larger than the coloured box in Body (0.49 against 0.48 of hw, 0.038 against 0.035,
    // 0.115 against 0.11), so it encloses that box.
    mb.Box(Vec3(s * hw * 0.5f, p_.roofY() + 0.09f, roofZ), Vec3(hw * 0.49f, 0.038f, 0.115f), w);
  }
  return mb.Build(("Glow_" + std::string(which)).c_str());
}

}  // namespace cargen
