/*
 * Builds the lane network, turns long lane segments into spawn points and clones cars onto them.
 * Start defers to LoadCars, which prepares templates, roads and traffic hand in that order before
 * the first spawning pass. With a player, passes then repeat and fill up to the cap; without one,
 * a single pass places cars at the spawn points. The roads share one lane table, and firstTime
 * switches between the unrestricted first fill and later passes that keep new cars out of view.
 */
#include "traffic/TrafficSystem.h"

#include <string_view>

#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/World.h"
#include "traffic/BramletWaypointsContainer.h"
#include "traffic/TFShiftHand2.h"
#include "traffic/TrafficCar.h"

using namespace platform;

namespace Bramlet {

namespace {

constexpr Vec3 kUp1{0.0f, 1.0f, 0.0f};

/// Every object named `name` in the scene, active or not (set-up only: walks the whole tree).
void FindAllNamed(Transform& t, std::string_view name, std::vector<Transform*>& out) {
  if (t.gameObject().name == name) out.push_back(&t);
  for (Transform* c : t.children()) FindAllNamed(*c, name, out);
}

std::vector<Transform*> FindAllNamed(const World& w, std::string_view name) {
  std::vector<Transform*> out;
  for (Transform* r : w.roots()) FindAllNamed(*r, name, out);
  return out;
}

/// Shows the child `childName` of every object named `name`.
void ShowMarks(const World& w, std::string_view name, std::string_view childName, bool show) {
  for (Transform* t : FindAllNamed(w, name))
    for (Transform* c : t->children())
      if (c->gameObject().name == childName) c->gameObject().SetActive(show);
}

}  // namespace

// Members are copied by hand, so a new field must be added here as well. The container and the
// road list are left empty in the copy, and LoadCars fills them.
TrafficSystem::TrafficSystem(const TrafficSystem& other)
    : Component(other),
      player(other.player),
      trafficLightHand(other.trafficLightHand),
      IaCars(other.IaCars),
      nVehicles(other.nVehicles),
      maxVehiclesWithPlayer(other.maxVehiclesWithPlayer),
      around(other.around),
      spawnsPoints(other.spawnsPoints),
      firstTime(other.firstTime),
      wpData(std::make_shared<WpData>()),  // each system owns its own table
      wpDataSpawn(other.wpDataSpawn),
      downTowmPosition(other.downTowmPosition) {
  iaCarTemplates = other.iaCarTemplates;
}

// A list that already has entries is kept whole. A path that fails is logged and skipped, so the
// remaining templates can still be used.
void TrafficSystem::LoadTemplates() {
  if (!iaCarTemplates.empty()) return;
  for (const std::string& path : IaCars) {
    if (Result<GameObject*> t = Resources::LoadTemplate(world(), path))
      iaCarTemplates.emplace_back(*t);
    else
      Log::Error("Traffic System: the vehicle template \"" + path + "\" could not be loaded: " + t.error().Text());
  }
}

void TrafficSystem::Start() {
  // Deferred to this frame's timers, after every Start of the scene has run: a city generated at
  // start-up and a player car cloned at its spawn point are then in place.
  Invoke(
      [this] {
        GameObject* dt = world().Find("DTPosition");
        downTowmPosition = dt ? &dt->transform() : nullptr;
        if (!player)
          if (GameObject* p = world().FindWithTag("Player")) player = &p->transform();
        LoadCars(trafficLightHand);
      },
      0.0f);
}

void TrafficSystem::CollectRoads() {
  roads_.clear();
  for (BramletWaypointsContainer* r : world().FindObjectsOfType<BramletWaypointsContainer>()) roads_.emplace_back(r);
}

void TrafficSystem::LoadCars(int right_Hand) {
  if (maxVehiclesWithPlayer == 0) {
    Log::Error("You need to set the maximum number of vehicles in the Traffic System");
    return;
  }
  // Roads without child nodes are removed at once, before the build below collects the roads, so
  // they get no place in the road list or lane table.
  for (BramletWaypointsContainer* r : world().FindObjectsOfType<BramletWaypointsContainer>())
    if (r->transform().childCount() == 0) world().DestroyImmediate(&r->gameObject());
  LoadTemplates();
  UpdateAllWayPoints();
  if (!player)
    Log::Warning(
        "You have not set the player in the Traffic System on Inspector. This drastically decreases performance in "
        "big cities");
  if (GameObject* c = world().Find("CarContainer")) {
    carContainer_ = &c->transform();
  } else {
    carContainer_ = &world().CreateObject("CarContainer")->transform();
  }
  nVehicles = CountVehicles();

  trafficLightHand = right_Hand;
  DeffineDirection(right_Hand);

  // Points from an earlier call are dropped first, because the hand may have changed the lanes. A
  // 50 m segment gets one point 25 m past its first node; one of exactly 20 m gets none.
  wpDataSpawn.clear();
  for (const auto& ref : roads_) {
    BramletWaypointsContainer* road = ref.get();
    if (!road || road->bloked || road->waypointCount() < 2) continue;
    const int n = road->waypointCount();
    for (int side = 0; side <= 1; ++side) {
      // A single-line one-way road has one usable lane, so only one side gets points: side 0 under
      // a non-zero hand, side 1 under hand 0.
      if (road->OnewaySingleLine() && side != (trafficLightHand != 0 ? 0 : 1)) continue;
      for (int k = 0; k + 1 < n; ++k) {
        const float d = Distance(road->Node(side, k, 0.0f), road->Node(side, k + 1, 0.0f));
        if (d > 20.0f) PlaceSpawnPoint(*road, side, k, d * 0.5f);
      }
    }
  }

  if (player)
    SpawnPass();
  else
    LoadCars2();
}

// The hand goes to the shift objects first, then to the roads, and the network is rebuilt last
// because links and lane starts depend on node direction. In a city with the earlier lights and no
// shift objects, roads and marks stay as they are, but the rebuild still runs.
void TrafficSystem::DeffineDirection(int hand_Right) {
  trafficLightHand = hand_Right;
  const auto shifts = world().FindObjectsOfType<TFShiftHand2>(true);
  for (TFShiftHand2* s : shifts) s->RightHand(trafficLightHand);
  if (shifts.empty() && world().Find("Traffic-Light-T")) {
    Log::Error(
        "It is not compatible with the previous traffic system.\nTo use the new system you need to generate the "
        "city again");
  } else {
    CollectRoads();
    for (const auto& r : roads_)
      if (r) r->InvertNodesDirection(trafficLightHand);
    ShowMarks(world(), "Road-Mark", "RoadMark", trafficLightHand == 0);
    ShowMarks(world(), "Road-Mark-Rev", "RoadMarkRev", trafficLightHand != 0);
  }
  UpdateAllWayPoints();
}

// Each stage finishes for the whole network before the next begins: waypoints are read on every
// road, then the table is filled from them, then handed out, and only then are continuations
// linked. Merging the loops would let a road search lanes that are not ready. The close-only pass
// likewise completes before the general one. Roads with fewer than two children take no part in
// linking.
void TrafficSystem::UpdateAllWayPoints() {
  CollectRoads();
  for (const auto& r : roads_) {
    r->ResetWay();
    r->GetWaypoints();
  }
  GetWpData();
  for (const auto& r : roads_)
    if (r->transform().childCount() >= 2) r->wpData = wpData;
  for (const auto& r : roads_)
    if (r->transform().childCount() >= 2) r->NextWaysCloseOnly();
  for (const auto& r : roads_)
    if (r->transform().childCount() >= 2) r->NextWays();
}

// Each road owns two neighbouring slots, at twice its index plus the side, so side 1 of road 3 is
// slot 7. The index follows the order of roads_, so the table must be refilled whenever that list
// is collected again.
void TrafficSystem::GetWpData() {
  WpData& t = *wpData;
  t.Resize(roads_.size() * 2);
  for (size_t i = 0; i < roads_.size(); ++i) {
    BramletWaypointsContainer* r = roads_[i].get();
    if (!r || r->waypointCount() < 2) continue;
    for (int side = r->OnewaySingleLine() ? 1 : 0; side <= 1; ++side) {
      const size_t e = 2 * i + static_cast<size_t>(side);
      t.tsActive[e] = true;
      t.tf01[e] = r->Node(side, 0, 0.0f);
      t.tsParent[e] = r;
      t.tsOneway[e] = r->oneway;
      t.tsOnewayDoubleLine[e] = r->oneway && r->doubleLine;
      t.tsSide[e] = side;
    }
  }
}

void TrafficSystem::PlaceSpawnPoint(BramletWaypointsContainer& f, int side, int node, float locate) {
  WpDataSpawn p;
  p.locateZ = locate;
  p.position = f.AvanceNode(side, node, locate);
  p.rotation = f.NodeRotation(side, node);
  p.side = side;
  p.node = node;
  p.wayScript = &f;
  wpDataSpawn.push_back(std::move(p));
}

// Counts the container's direct children, whatever components they carry. The lookup by name
// covers calls made before LoadCars has stored the container.
int TrafficSystem::CountVehicles() const {
  const Transform* c = carContainer_.get();
  if (!c)
    if (GameObject* g = world().Find("CarContainer")) c = &g->transform();
  return c ? c->childCount() : 0;
}

// One clear sight line is enough to count as seen; both must be blocked for a target to be hidden.
// Without physics everything counts as visible, which stops later spawns near a player.
bool TrafficSystem::InTheFieldOfVision(const Vec3& source, const Vec3& target) const {
  const PhysicsWorld* physics = world().GetModule<PhysicsWorld>();
  if (!physics) return true;
  // The player's own body does not block its view.
  const RigidBody* self = player ? player->gameObject().GetComponentInParent<RigidBody>() : nullptr;
  RaycastHit hit;
  if (!physics->Linecast(source + kUp1 * 4.0f, target + kUp1 * 4.0f, hit, kAllLayers, QueryTriggers::Ignore, self))
    return true;
  return !physics->Linecast(source + kUp1, target + kUp1, hit, kAllLayers, QueryTriggers::Ignore, self);
}

void TrafficSystem::SpawnPass() {
  LoadCars2();
  // Re-armed after each pass rather than repeating: the cars' own 5 s removal checks were armed
  // before it, so in a frame where both fall due the leavers go first and the pass refills after them.
  Invoke([this] { SpawnPass(); }, 5.0f);
}

void TrafficSystem::LoadCars2() {
  // Without a player only the first fill may run, so calling this again adds nothing once cars
  // exist.
  if (!player && !firstTime) return;
  // Cars already in the scene at the first pass are adopted: they get the player, the removal
  // distance and their removal checks. The pass then ends without spawning, and topping up starts
  // with the next one.
  if (firstTime && player && nVehicles >= 1) {
    for (TrafficCar* car : world().FindObjectsOfType<TrafficCar>()) {
      car->distanceToSelfDestroy = around;
      car->player = player;
      car->tSystem = this;
      car->SelfDestructWhenAwayFromThePlayerInit();
    }
  }
  nVehicles = CountVehicles();
  if (firstTime && nVehicles >= 1) {
    firstTime = false;
    return;
  }
  if (player && nVehicles >= maxVehiclesWithPlayer) return;

  // The list is walked from either end at random, so reaching the cap midway does not always
  // favour the same roads. Walking backwards through 5 points, i = 0 takes index 4.
  const int r = Random::Range(1, 20);
  const int count = static_cast<int>(wpDataSpawn.size());
  const PhysicsWorld* physics = world().GetModule<PhysicsWorld>();
  for (int i = 0; i < count; ++i) {
    const WpDataSpawn& p = wpDataSpawn[static_cast<size_t>(r < 10 ? count - 1 - i : i)];
    if (player && nVehicles >= maxVehiclesWithPlayer) break;
    BramletWaypointsContainer* road = p.wayScript.get();
    if (!road) continue;
    if (player) {
      const Vec3 pp = player->position();
      const float d = Distance(p.position, pp);
      if (d > around) continue;
      // With the default radius of 200 m, later passes use points 80 to 200 m away that the player
      // cannot see. The first fill also accepts near and visible ones.
      if (!firstTime && (d < 80.0f || InTheFieldOfVision(pp, p.position))) continue;
    }
    if (!firstTime && physics) {
      // The lane segment must be free of cars.
      RaycastHit hit;
      if (physics->Linecast(road->Node(p.side, p.node + 1, 0.0f) + kUp1, road->Node(p.side, p.node, 0.0f) + kUp1, hit))
        continue;
    }
    if (iaCarTemplates.empty()) {
      Log::Error("The Traffic System has no vehicle templates in IaCars");
      break;
    }
    GameObject* tmpl = iaCarTemplates[static_cast<size_t>(Random::Range(0, static_cast<int>(iaCarTemplates.size())))];
    if (!tmpl) continue;
    // The small lift places the clone just above the lane point rather than level with it.
    GameObject* clone = world().Instantiate(*tmpl, p.position + kUp1 * 0.1f, p.rotation, carContainer_.get());
    if (!clone) continue;
    if (TrafficCar* car = clone->GetComponent<TrafficCar>()) {
      // AvanceNode puts a two-lane one-way spawn under a non-zero hand on the other lane.
      car->sideAtual = (road->oneway && road->doubleLine && road->rightHand != 0) ? 1 - p.side : p.side;
      car->atualWay = &road->transform();
      car->atualWayScript = road;
      // The car starts between two nodes and drives to the segment's end. That index exists
      // because points are laid only where a following node does.
      car->currentNode = p.node + 1;
      if (player) {
        car->distanceToSelfDestroy = around;
        car->player = player;
        car->tSystem = this;
        car->ActivateSelfDestructWhenAwayFromThePlayer();
      }
    }
    // Counted even when the clone has no TrafficCar, in line with CountVehicles. The cap test at
    // the top of the loop relies on this running total.
    nVehicles += 1;
  }
  // When nothing could be placed, firstTime stays set, so a later pass is again free of the
  // distance, sight and free-lane tests.
  if (nVehicles >= 1)
    firstTime = false;
  else if (world().FindObjectOfType<BramletWaypointsContainer>() == nullptr)
    Log::Info("Need to generate the city again to use the updated traffic system");
}

}  // namespace Bramlet
