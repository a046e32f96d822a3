/*
 * Builds the small worlds that the traffic tests run in: ground, roads, lights, obstacles, a
 * player and cars placed by hand. Setup fixes the clock and the random seed, then registers types
 * and sets the asset root, which template loading relies on. Road helpers create just waypoint
 * objects; the lanes come later, from the network build or the traffic system's own load. The
 * objects belong to the world, so the references handed back are valid until teardown.
 */
#include "tests/traffic/TrafficTestWorld.h"

#include <algorithm>
#include <vector>

#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/RenderTypes.h"
#include "traffic/RegisterTrafficTypes.h"

using namespace platform;
using namespace Bramlet;

void TrafficWorld::SetUp() {
  Time::Reset();
  // A fixed seed gives each test the same sequence of random choices.
  Random::InitState(12345);
  RegisterPhysicsTypes();
  RegisterRenderTypes();
  RegisterTrafficTypes();
  Resources::SetRoot(CITYDRIVE_ASSETS_DIR);
  world.Module<PhysicsWorld>();
  GameObject* ground = world.CreateObject("Ground");
  // The box is 1 m thick, so a centre at -0.5 puts its top face at y = 0, the height of the
  // waypoints.
  ground->transform().SetPosition(Vec3(0.0f, -0.5f, 0.0f));
  ground->AddComponent<BoxCollider>()->size = Vec3(1000.0f, 1.0f, 1000.0f);
}

// Destroying the world frees all that the helpers made, so the world reference and the system
// pointer must not be used after this.
void TrafficWorld::TearDown() {
  worldOwner.reset();
  Time::Reset();
}

// The waypoints become children named wp0, wp1 and so on, created in the order given, which sets
// the driving direction of side 1.
BramletWaypointsContainer& TrafficWorld::Road(const std::string& name, std::initializer_list<Vec3> points, bool oneway,
                                              bool doubleLine, float width) {
  GameObject* road = world.CreateObject(name);
  auto* c = road->AddComponent<BramletWaypointsContainer>();
  c->oneway = oneway;
  c->doubleLine = doubleLine;
  c->width = width;
  int i = 0;
  for (const Vec3& p : points) {
    GameObject* wp = world.CreateObject("wp" + std::to_string(i++), &road->transform());
    wp->transform().SetPosition(p);
  }
  return *c;
}

// The roads follow one another clockwise: north, east, south, west. Each ends 8 m short of the
// next in both x and z; with side 400 the west road ends at (0, 400) and the north road starts at
// (8, 408).
void TrafficWorld::Ring(float side, std::initializer_list<float> westZ) {
  auto make = [&](const char* name, Vec3 from, Vec3 to, bool useWest) {
    GameObject* road = world.CreateObject(name);
    road->AddComponent<BramletWaypointsContainer>();
    std::vector<Vec3> pts;
    if (useWest) {
      for (float z : westZ) pts.push_back(Vec3(0, 0, z));
    } else {
      // Rounds to the nearest whole number of 40 m segments, with at least one. A side of 400
      // gives 10 segments, and 40.5 gives a single segment of 40.5 m instead of a short leftover.
      const int n = std::max(1, static_cast<int>(Distance(from, to) / 40.0f + 0.5f));
      for (int i = 0; i <= n; ++i) pts.push_back(Blend(from, to, static_cast<float>(i) / n));
    }
    int i = 0;
    for (const Vec3& p : pts)
      world.CreateObject("wp" + std::to_string(i++), &road->transform())->transform().SetPosition(p);
  };
  // The west road takes its points from westZ, so the two end positions passed here are ignored.
  make("West", Vec3(0), Vec3(0), true);
  make("North", Vec3(8, 0, side + 8), Vec3(side + 8, 0, side + 8), false);
  make("East", Vec3(side + 16, 0, side), Vec3(side + 16, 0, 0), false);
  make("South", Vec3(side + 8, 0, -8), Vec3(8, 0, -8), false);
}

// Passing null leaves the template list empty, for tests that need the network but no cars. The
// new system is also stored in the fixture, where Build finds it.
TrafficSystem& TrafficWorld::System(const char* templatePath) {
  GameObject* o = world.CreateObject("Traffic System");
  o->SetActive(false);  // started by the test, not by the first frame
  system = o->AddComponent<TrafficSystem>();
  if (templatePath) system->iaCarTemplates.emplace_back(Resources::LoadTemplate(world, templatePath).ValueOr(nullptr));
  return *system;
}

// Uses the system the test has already made, or creates one with the default template. Waypoints
// are updated before the hand is applied.
void TrafficWorld::Build(int hand) {
  if (!system) System();
  system->UpdateAllWayPoints();
  system->DeffineDirection(hand);
}

// The car is set 0.1 m above the lane and turned along it. Since currentNode is the node being
// driven to, node 0 gives 1, and the chosen node needs another after it.
TrafficCar& TrafficWorld::Car(BramletWaypointsContainer& road, int side, int node, float along,
                              const char* templatePath) {
  GameObject* tmpl = Resources::LoadTemplate(world, templatePath).ValueOr(nullptr);
  EXPECT_NE(tmpl, nullptr) << templatePath;
  GameObject* car = world.Instantiate(*tmpl, road.AvanceNode(side, node, along) + Vec3(0.0f, 0.1f, 0.0f),
                                      road.NodeRotation(side, node));
  auto* tc = car->GetComponent<TrafficCar>();
  // These fields tie the car to its road and lane by hand, before a frame has run, because no
  // spawner has filled them in.
  tc->sideAtual = side;
  tc->atualWay = &road.transform();
  tc->atualWayScript = &road;
  tc->currentNode = node + 1;
  return *tc;
}

// No rigid body is added, so the box stays where it is put.
GameObject& TrafficWorld::Block(const Vec3& center, const Vec3& size, const char* name) {
  GameObject* b = world.CreateObject(name);
  b->transform().SetPosition(center);
  b->AddComponent<BoxCollider>()->size = size;
  return *b;
}

// The head stays at the origin and just the stop volume is moved. Lamps are empty objects, enough
// for tests that look at which ones are active.
TrafficLight& TrafficWorld::Head(const std::string& name, const Vec3& stopCenter) {
  GameObject* head = world.CreateObject(name);
  auto* light = head->AddComponent<TrafficLight>();
  auto lamp = [&](const char* n) {
    GameObject* o = world.CreateObject(n, &head->transform());
    return Ref<GameObject>(o);
  };
  light->Green = lamp("Green");
  light->Yellow = lamp("Yellow");
  light->Red = lamp("Red");
  light->Pedestrians = lamp("Pedestrians");
  GameObject* stop = world.CreateObject("Stop", &head->transform());
  stop->transform().SetPosition(stopCenter);
  auto* box = stop->AddComponent<BoxCollider>();
  // The volume is 4 m along x, 2 m high and 1 m along z. As a trigger it can be detected without
  // physically blocking a car.
  box->size = Vec3(4.0f, 2.0f, 1.0f);
  box->isTrigger = true;
  light->StopCollider = stop;
  light->StopPedestrianCollider = lamp("StopPedestrian");
  return *light;
}

GameObject& TrafficWorld::Player(const Vec3& position) {
  GameObject* p = world.CreateObject("Player");
  p->tag = "Player";
  p->transform().SetPosition(position);
  p->AddComponent<BoxCollider>()->size = Vec3(1.8f, 1.4f, 4.0f);
  auto* rb = p->AddComponent<RigidBody>();
  // A kinematic body is not moved by gravity or collisions, so distances measured from the player
  // stay fixed. The box is 1.4 m high, so a position at y = 0.7 rests it on the ground.
  rb->SetKinematic(true);
  return *p;
}
