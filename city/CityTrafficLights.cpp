#include "city/CityTrafficLights.h"

#include <memory>
#include <string>

#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "traffic/BramletWaypointsContainer.h"
#include "traffic/TFShiftHand2.h"
#include "traffic/TrafficLight.h"
#include "traffic/TrafficLights2.h"

using namespace platform;

namespace {

Vec3 RightOf(const Vec3& d) { return Vec3(d.z, 0, -d.x); }
float YawOf(const Vec3& d) { return std::atan2(d.x, d.z) * kRad2Deg; }

constexpr float kHousingHeight = 3.4f;  // housing centre above the pavement, metres
constexpr float kLampStep = 0.42f;      // between lamp centres

struct Meshes {
  std::shared_ptr<Mesh> lens;  // a lit lamp face, facing +z
  std::shared_ptr<Mesh> walk;  // the pedestrian panel
};

GameObject* Lamp(World& world, Transform& parent, const char* name, const Vec3& pos, const Vec3& facing,
                 const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& mat) {
  GameObject* o = world.CreateObject(name, &parent);
  o->transform().SetPositionAndRotation(pos, LookRotation(facing));
  o->AddComponent<MeshFilter>()->sharedMesh = mesh;
  auto* r = o->AddComponent<MeshRenderer>();
  r->SetSharedMaterial(mat);
  r->castShadows = false;
  return o;
}

GameObject* StopVolume(World& world, Transform& parent, const char* name, const Vec3& pos, const Vec3& facing,
                       const Vec3& size, bool collider) {
  GameObject* o = world.CreateObject(name, &parent);
  o->transform().SetPositionAndRotation(pos, LookRotation(facing));
  o->transform().SetLocalScale(Vec3(1.0f));
  if (collider) {
    auto* c = o->AddComponent<BoxCollider>();
    c->size = size;
    c->isTrigger = true;  // holds traffic back through its rays; the player drives through
  }
  return o;
}

/// One traffic hand's assembly at a junction: a head per arm with its pole, and the merged poles.
Bramlet::TrafficLights2* Assembly(World& world, Transform& parent, const char* name, const CityNode& n,
                                  const CityLayout& l, int hand, const CityMaterials& mats, const Meshes& meshes) {
  GameObject* set = world.CreateObject(name, &parent);
  auto* controller = set->AddComponent<Bramlet::TrafficLights2>();
  MeshBuilder housings(1);
  const float cw = l.roadHalfWidth, h = l.junctionHalfSize;
  for (const Vec3& a : n.arms) {
    // Arriving traffic heads -a and keeps to its right (hand 0) or left.
    const Vec3 side = RightOf(-a) * (hand == 0 ? 1.0f : -1.0f);
    GameObject* head = world.CreateObject(CityTrafficLights::HeadName(a), &set->transform());
    const Vec3 foot = n.position + a * (h + 1.2f) + side * (cw + 0.9f) + Vec3(0, l.kerbHeight, 0);
    head->transform().SetPositionAndRotation(foot, LookRotation(a));
    const float yaw = YawOf(a);
    const Vec3 box = foot + Vec3(0, kHousingHeight, 0);
    housings.SetColor(Color(0.30f, 0.31f, 0.32f));
    housings.AddBox(foot + Vec3(0, 0.5f * (kHousingHeight - 0.6f), 0), Vec3(0.12f, kHousingHeight - 0.6f, 0.12f), yaw);
    housings.SetColor(Color(0.13f, 0.13f, 0.14f));
    housings.AddBox(box, Vec3(0.54f, 1.36f, 0.3f), yaw);
    housings.AddBox(box - a * 0.02f, Vec3(0.78f, 1.6f, 0.03f), yaw);  // back plate
    // Unlit lamp faces, covered by the lit ones while those show.
    housings.SetColor(Color(0.05f, 0.05f, 0.05f));
    for (int i = -1; i <= 1; ++i)
      housings.AddBox(box + a * 0.155f + Vec3(0, i * kLampStep, 0), Vec3(0.33f, 0.33f, 0.02f), yaw);
    // The pedestrian signal faces across the road, low on the pole.
    const Vec3 across = -side;
    const Vec3 ped = foot + Vec3(0, 2.2f, 0) + across * 0.12f;
    housings.SetColor(Color(0.10f, 0.10f, 0.11f));
    housings.AddBox(ped, Vec3(0.3f, 0.42f, 0.18f), YawOf(across));
    housings.SetColor(Color(0.05f, 0.05f, 0.05f));
    housings.AddBox(ped + across * 0.095f, Vec3(0.22f, 0.32f, 0.02f), YawOf(across));

    Transform& ht = head->transform();
    const Vec3 face = box + a * 0.17f;
    auto* light = head->AddComponent<Bramlet::TrafficLight>();
    light->Green = Lamp(world, ht, "Green", face + Vec3(0, -kLampStep, 0), a, meshes.lens, mats.signalGreen);
    light->Yellow = Lamp(world, ht, "Yellow", face, a, meshes.lens, mats.signalYellow);
    light->Red = Lamp(world, ht, "Red", face + Vec3(0, kLampStep, 0), a, meshes.lens, mats.signalRed);
    light->Pedestrians = Lamp(world, ht, "Pedestrians", ped + across * 0.105f, across, meshes.walk, mats.signalWalk);
    // Vehicle stop volume across the arriving lane only, just behind the stop line. Traffic rays see
    // every trigger, so the crossing's pedestrian volume is a marker without a collider: nothing
    // reacts to pedestrians, and a collider there would hold every lane.
    light->StopCollider =
        StopVolume(world, ht, "Stop", n.position + a * (h + 5.0f) + side * (0.5f * cw) + Vec3(0, 1.0f, 0), a,
                   Vec3(cw - 0.4f, 2.0f, 0.6f), true);
    light->StopPedestrianCollider =
        StopVolume(world, ht, "StopPedestrian", n.position + a * (h + 2.0f) + Vec3(0, 1.0f, 0), a, Vec3(0.0f), false);
    const char* which = CityTrafficLights::HeadName(a);
    if (which[0] == 'N') controller->trafficLight_N = light;
    if (which[0] == 'S') controller->trafficLight_S = light;
    if (which[0] == 'E') controller->trafficLight_E = light;
    if (which[0] == 'W') controller->trafficLight_W = light;
  }
  GameObject* poles = world.CreateObject("Housings", &set->transform());
  poles->transform().SetPositionAndRotation(Vec3(0.0f), IdentityQuat());  // the mesh is in world space
  poles->AddComponent<MeshFilter>()->sharedMesh = housings.Build("Traffic Light Housings");
  poles->AddComponent<MeshRenderer>()->SetSharedMaterial(mats.plain);
  return controller;
}

}  // namespace

const char* CityTrafficLights::HeadName(const Vec3& arm) {
  if (std::abs(arm.z) >= std::abs(arm.x)) return arm.z > 0 ? "North" : "South";
  return arm.x > 0 ? "East" : "West";
}

int CityTrafficLights::Build(World& world, Transform& root, const CityPlan& plan, const CityMaterials& mats) {
  Meshes meshes;
  MeshBuilder lens(1);
  lens.AddBox(Vec3(0, 0, 0), Vec3(0.31f, 0.31f, 0.03f));
  meshes.lens = lens.Build("Signal Lamp");
  MeshBuilder walk(1);
  walk.AddBox(Vec3(0, 0, 0), Vec3(0.2f, 0.3f, 0.02f));
  meshes.walk = walk.Build("Walk Lamp");

  GameObject* junctions = world.CreateObject("Junctions", &root);
  int lit = 0;
  for (size_t i = 0; i < plan.nodes.size(); ++i) {
    const CityNode& n = plan.nodes[i];
    if (n.control != CityJunctionControl::Lights) continue;
    GameObject* j = world.CreateObject("Junction " + std::to_string(i), &junctions->transform());
    j->transform().SetPosition(n.position);
    auto* shift = j->AddComponent<Bramlet::TFShiftHand2>();
    shift->rightHandObjects = Assembly(world, j->transform(), "Right Hand", n, plan.layout, 0, mats, meshes);
    shift->leftHandObjects = Assembly(world, j->transform(), "Left Hand", n, plan.layout, 1, mats, meshes);
    // Until the traffic system picks the hand, the right-hand set stands (it also runs without traffic).
    shift->RightHand(0);
    ++lit;
  }
  return lit;
}

void CityTrafficLights::AttachRoad(GameObject& road, const CityRoad& r, const CityLayout& layout) {
  auto* c = road.AddComponent<Bramlet::BramletWaypointsContainer>();
  c->oneway = r.oneway;
  c->doubleLine = r.doubleLine;
  c->width = layout.laneOffset;
  c->widthToUse = layout.laneOffset;
}
