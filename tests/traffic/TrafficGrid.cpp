/*
 * Builds a rectangular town of two-way roads, buildings and traffic lights in code, and measures
 * how far a point lies from its lanes. The builder walks the junctions once, adding to each the
 * roads that lead on to its +x and +z neighbours, then lights where enough roads meet. It only
 * places the roads. The distance function also follows the links between them, so it takes in the
 * paths across junctions only once the roads have been linked.
 */
#include "tests/traffic/TrafficGrid.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/assets/Resources.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "traffic/BramletWaypointsContainer.h"
#include "traffic/TFShiftHand2.h"
#include "traffic/TrafficLight.h"
#include "traffic/TrafficLights2.h"

using namespace platform;
using namespace Bramlet;

namespace {

constexpr float kHalfJunction = 8.0f;  // m from a junction centre to where its roads begin

BramletWaypointsContainer* MakeRoad(World& w, const std::string& name, const Vec3& from, const Vec3& to) {
  GameObject* road = w.CreateObject(name);
  auto* c = road->AddComponent<BramletWaypointsContainer>();
  c->width = 2.0f;
  const int segments = 4;
  // Four segments need five waypoints, hence <=. The first and last lie exactly on `from` and
  // `to`; a road of 84 m gets one every 21 m.
  for (int i = 0; i <= segments; ++i) {
    GameObject* wp = w.CreateObject("wp" + std::to_string(i), &road->transform());
    wp->transform().SetPosition(Blend(from, to, static_cast<float>(i) / segments));
  }
  return c;
}

TrafficLight* MakeHead(World& w, Transform& parent, const char* name, const Vec3& stop, bool alongX) {
  GameObject* head = w.CreateObject(name, &parent);
  auto* light = head->AddComponent<TrafficLight>();
  // The lamps are bare objects with nothing to draw, enough for the light to have something to
  // refer to.
  light->Green = w.CreateObject("Green", &head->transform());
  light->Yellow = w.CreateObject("Yellow", &head->transform());
  light->Red = w.CreateObject("Red", &head->transform());
  light->Pedestrians = w.CreateObject("Pedestrians", &head->transform());
  GameObject* s = w.CreateObject("Stop", &head->transform());
  s->transform().SetPosition(stop + Vec3(0, 1, 0));
  auto* box = s->AddComponent<BoxCollider>();
  // One metre along the direction of travel and 3.6 m across it, so the box is turned for roads
  // that run along x.
  box->size = alongX ? Vec3(1.0f, 2.0f, 3.6f) : Vec3(3.6f, 2.0f, 1.0f);
  // A trigger is detected without being solid, so a car can pass through it on green.
  box->isTrigger = true;
  light->StopCollider = s;
  light->StopPedestrianCollider = w.CreateObject("StopPedestrians", &head->transform());
  return light;
}

float SegmentDistance(const Vec3& p, const Vec3& a, const Vec3& b) {
  const Vec3 ab = b - a;
  const float len2 = Dot(ab, ab);
  // The projection is clamped to the segment: for a = (0, 0, 0) and b = (10, 0, 0), a point at x =
  // 12 gives t = 1 and a distance of 2. When a and b coincide, t is 0 and the distance is to a,
  // which avoids a division by zero.
  const float t = len2 > 1e-8f ? std::clamp(Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  const Vec3 q = a + ab * t;
  // Height is left out of the result, so a car's ride height does not count as being off its lane.
  return std::sqrt((p.x - q.x) * (p.x - q.x) + (p.z - q.z) * (p.z - q.z));
}

}  // namespace

TrafficGrid BuildTrafficGrid(World& w, const TrafficGridOptions& o) {
  TrafficGrid g;
  const float sx = (o.junctionsX - 1) * o.spacing, sz = (o.junctionsZ - 1) * o.spacing;
  GameObject* ground = w.CreateObject("Ground");
  auto* mesh = ground->AddComponent<MeshCollider>();
  const float m = 200.0f;
  // Reaches 200 m past the outer junctions on each side. Both triangles wind the same way, so the
  // whole quad faces up.
  mesh->SetMesh({{-m, 0, -m}, {sx + m, 0, -m}, {sx + m, 0, sz + m}, {-m, 0, sz + m}}, {0, 2, 1, 0, 3, 2});
  // If the material cannot be loaded the ground is still built, with none set.
  mesh->material = Resources::Load<PhysicMaterial>("MainCar Assets/Ground Materials/Asphalt").ValueOr(nullptr);

  auto at = [&](int i, int j) { return Vec3(i * o.spacing, 0.0f, j * o.spacing); };
  for (int j = 0; j < o.junctionsZ; ++j)
    for (int i = 0; i < o.junctionsX; ++i) {
      const Vec3 c = at(i, j);
      // Looking only towards +x and +z makes each road once. A grid of 3 by 3 gets 6 along x and 6
      // along z.
      if (i + 1 < o.junctionsX)
        g.roads.push_back(MakeRoad(w, "Road-X-" + std::to_string(i) + "-" + std::to_string(j),
                                   c + Vec3(kHalfJunction, 0, 0), at(i + 1, j) - Vec3(kHalfJunction, 0, 0)));
      if (j + 1 < o.junctionsZ)
        g.roads.push_back(MakeRoad(w, "Road-Z-" + std::to_string(i) + "-" + std::to_string(j),
                                   c + Vec3(0, 0, kHalfJunction), at(i, j + 1) - Vec3(0, 0, kHalfJunction)));
      // Buildings fill the block to the north-east of this junction.
      if (i + 1 < o.junctionsX && j + 1 < o.junctionsZ) {
        GameObject* b = w.CreateObject("Building");
        // Varies from 12 to 30 m by position and not by chance, so each build is the same: i = 1,
        // j = 1 gives 10 % 4 = 2 and 24 m.
        const float h = 12.0f + static_cast<float>((i * 7 + j * 3) % 4) * 6.0f;
        b->transform().SetPosition(c + Vec3(o.spacing * 0.5f, h * 0.5f, o.spacing * 0.5f));
        // Leaves 20 m between the walls and the road centre lines, so the spacing must be more
        // than 40 m.
        b->AddComponent<BoxCollider>()->size = Vec3(o.spacing - 40.0f, h, o.spacing - 40.0f);
      }
      // Lights where three or more roads meet.
      const bool n = j + 1 < o.junctionsZ, s = j > 0, e = i + 1 < o.junctionsX, wst = i > 0;
      // The flags add up as 0 or 1. In a grid of 3 by 3 the corners have two roads and are
      // skipped, leaving five junctions with lights. Code added below this line would not run for
      // the corners.
      if (n + s + e + wst < 3) continue;
      GameObject* shift = w.CreateObject("Junction-Lights");
      GameObject* set = w.CreateObject("Lights-R", &shift->transform());
      auto* ctl = set->AddComponent<TrafficLights2>();
      shift->AddComponent<TFShiftHand2>()->rightHandObjects = ctl;
      const float d = kHalfJunction + 1.0f;
      // Each head stands in the lane that enters the junction under right-hand traffic: cars from
      // the north drive south at x = -2, those from the south drive north at x = 2.
      if (n) ctl->trafficLight_N = MakeHead(w, set->transform(), "Head-N", c + Vec3(-2, 0, d), false);
      if (s) ctl->trafficLight_S = MakeHead(w, set->transform(), "Head-S", c + Vec3(2, 0, -d), false);
      if (e) ctl->trafficLight_E = MakeHead(w, set->transform(), "Head-E", c + Vec3(d, 0, 2), true);
      if (wst) ctl->trafficLight_W = MakeHead(w, set->transform(), "Head-W", c + Vec3(-d, 0, -2), true);
      ++g.lights;
    }
  const int ci = o.junctionsX / 2, cj = o.junctionsZ / 2;
  g.centre = at(ci, cj);
  g.parkingSpot = g.centre + Vec3(12.0f, 0.0f, 14.0f);
  return g;
}

std::vector<GameObject*> TrafficTemplates(World& w) {
  std::vector<GameObject*> out;
  for (const char* p : {"TrafficTest/TrafficCar_Sedan", "TrafficTest/TrafficCar_Taxi", "TrafficTest/TrafficCar_Van",
                        "TrafficTest/TrafficCar_Hatch"})
    if (GameObject* t = Resources::LoadTemplate(w, p).ValueOr(nullptr)) out.push_back(t);
  return out;
}

float DistanceToNetwork(const TrafficGrid& g, const Vec3& p) {
  // Also the answer when there are no roads, so callers see a huge distance and not zero.
  float best = 1e30f;
  for (const BramletWaypointsContainer* r : g.roads) {
    const int n = r->waypointCount();
    for (int side = 0; side <= 1; ++side) {
      for (int k = 0; k + 1 < n; ++k)
        best = std::min(best, SegmentDistance(p, r->Node(side, k, 0), r->Node(side, k + 1, 0)));
      const auto& ways = r->NextWaysOf(side);
      const auto& sides = r->NextSidesOf(side);
      // The way across a junction is taken as a straight line from the lane's last node to the
      // first node of the lane it leads to. ways[i] and sides[i] belong together, so the loop
      // stops at the shorter list, and empty references are passed over.
      for (size_t i = 0; i < ways.size() && i < sides.size(); ++i)
        if (ways[i]) best = std::min(best, SegmentDistance(p, r->Node(side, n - 1, 0), ways[i]->Node(sides[i], 0, 0)));
    }
  }
  return best;
}
