/*
 * Generates whole cities and checks that traffic can use them: lanes lead on, stay on the road and
 * meet controlled junctions, and the spawn point lies on a lane. Generate builds a fresh world for
 * a seed and a driving hand, and the tests compare the scene's objects with the plan the city was
 * built from. Further tests cover repeatable seeds, the level of detail of distant tiles and the
 * refusal of bad layout files. The asset root and the clock are shared by the process, so the
 * tests set them up and put them back.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "city/CityGenerator.h"
#include "city/CityLod.h"
#include "platform/assets/Resources.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Scene.h"
#include "traffic/BramletWaypointsContainer.h"
#include "traffic/RegisterTrafficTypes.h"
#include "traffic/TFShiftHand2.h"
#include "traffic/TrafficLight.h"
#include "traffic/TrafficLights2.h"
#include "traffic/TrafficSystem.h"

using namespace platform;
using namespace Bramlet;

namespace {

class CityWorld : public ::testing::Test {
 protected:
  // The component types and the asset root are in place before any test generates a city.
  void SetUp() override {
    Time::Reset();
    RegisterPhysicsTypes();
    RegisterRenderTypes();
    RegisterTrafficTypes();
    Resources::SetRoot(CITYDRIVE_ASSETS_DIR);
  }
  void TearDown() override {
    // The world goes before the clock is reset, as it still holds on to the clock while it lives.
    world.reset();
    Time::Reset();
  }

  /// A fresh world holding the city of `seed`, with its network built the way the traffic system
  /// builds it at start for `hand`.
  CityGenerator& Generate(int seed, int hand = 0) {
    // Everything taken from an earlier city, the returned reference and its plan included, ends
    // here; copy what has to outlive the next call.
    world.reset();  // the old world lets go of the clock before the new one takes it
    world = std::make_unique<World>();
    world->Module<PhysicsWorld>();
    GameObject* o = world->CreateObject("City");
    // Kept inactive until the seed is set, because the city is built when it wakes.
    o->SetActive(false);
    auto* city = o->AddComponent<CityGenerator>();
    city->seed = seed;
    o->SetActive(true);  // wakes and builds
    GameObject* ts = world->CreateObject("Traffic System");
    // This object is never switched on. The two calls below do the network part of its start by
    // hand, so no traffic system runs during the checks.
    ts->SetActive(false);
    system = ts->AddComponent<TrafficSystem>();
    system->UpdateAllWayPoints();
    system->DeffineDirection(hand);
    return *city;
  }

  std::unique_ptr<World> world;
  TrafficSystem* system = nullptr;
};

/// Distance from p to the segment a-b in the ground plane.
float SegmentDistance(const Vec3& p, const Vec3& a, const Vec3& b) {
  const Vec3 ab(b.x - a.x, 0, b.z - a.z), ap(p.x - a.x, 0, p.z - a.z);
  // The floor of 1e-6 avoids a division by zero when a and b coincide, and the clamp keeps the
  // nearest point between the ends. For a = (0, 0), b = (10, 0) and p = (5, 3) in x and z, t is
  // 0.5 and the distance 3; for p = (14, 3), t stops at 1 and the distance is 5.
  const float t = std::clamp(Dot(ap, ab) / std::max(1e-6f, Dot(ab, ab)), 0.0f, 1.0f);
  return Magnitude(ap - ab * t);
}

TEST_F(CityWorld, TwentySeedsGiveANetworkTrafficCanDriveEverywhere) {
  for (int seed = 1; seed <= 20; ++seed) {
    // Both hands are tried for each seed, as the hand decides on which side the lanes run and
    // which set of lights stands.
    for (int hand : {0, 1}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", hand " + std::to_string(hand));
      CityGenerator& city = Generate(seed, hand);
      ASSERT_TRUE(city.built);
      const CityPlan& plan = city.plan();
      EXPECT_GE(city.roads, 60);
      EXPECT_GE(city.junctions, 12);
      EXPECT_GE(city.trafficLights, 8);

      const auto roads = world->FindObjectsOfType<BramletWaypointsContainer>();
      ASSERT_EQ(roads.size(), plan.roads.size()) << "one container per road piece";
      for (size_t i = 0; i < roads.size(); ++i) {
        const BramletWaypointsContainer& r = *roads[i];
        // Named after its plan entry; the objects themselves come in a spread order.
        const std::string& name = r.gameObject().name;
        // The plan index is the number after the last space of the name, so a name ending in " 12"
        // belongs to plan.roads[12]. Matching by position in the list would compare unrelated
        // roads.
        const size_t index = std::stoul(name.substr(name.rfind(' ') + 1));
        ASSERT_LT(index, plan.roads.size()) << name;
        const CityRoad& pr = plan.roads[index];
        ASSERT_EQ(r.waypointCount(), static_cast<int>(pr.waypoints.size())) << r.gameObject().name;
        // Every lane goes on somewhere, unless the road is a marked dead end.
        if (!pr.deadEnd) {
          EXPECT_FALSE(r.bloked) << r.gameObject().name << " has a lane without continuation";
          EXPECT_FALSE(r.nextWay0.empty()) << r.gameObject().name << " side 0";
          EXPECT_FALSE(r.nextWay1.empty()) << r.gameObject().name << " side 1";
        }
        // No lane runs into a kerb or a wall on its way to any continuation.
        const int last = r.GetTotalNodes();
        for (int side : {0, 1}) {
          const auto& next = side == 0 ? r.nextWay0 : r.nextWay1;
          const auto& nextSide = side == 0 ? r.nextWaySide0 : r.nextWaySide1;
          // Node takes the side and counts in that side's direction of travel, so the last node is
          // where the lane ends and node 0 of the next lane is where it begins.
          const Vec3 end = r.Node(side, last, 0.0f);
          for (size_t k = 0; k < next.size(); ++k) {
            const BramletWaypointsContainer* n = next[k].get();
            ASSERT_NE(n, nullptr);
            const Vec3 start = n->Node(nextSide[k], 0, 0.0f);
            // Samples lie about half a metre apart: a 7.3 m gap gives 14 steps of 0.52 m. At least
            // one step is kept, since lanes that meet at the same point would otherwise divide by
            // zero.
            const int steps = std::max(1, static_cast<int>(Distance(end, start) / 0.5f));
            for (int s = 0; s <= steps; ++s) {
              // Runs from s = 0 to s = steps, so both ends are tested as well as the straight line
              // between them.
              const Vec3 p = end + (start - end) * (static_cast<float>(s) / steps);
              ASSERT_TRUE(plan.OnRoad(p) && !plan.InBlock(p) && !plan.InBuilding(p))
                  << r.gameObject().name << " side " << side << " to " << n->gameObject().name << " leaves the road at "
                  << p.x << ", " << p.z;
            }
          }
          // The lane itself stays on the carriageway.
          for (int k = 0; k <= last; ++k) {
            const Vec3 p = r.Node(side, k, 0.0f);
            ASSERT_TRUE(plan.OnRoad(p) && !plan.InBlock(p))
                << r.gameObject().name << " side " << side << " node " << k << " at " << p.x << ", " << p.z
                << (plan.OnRoad(p) ? " in a block" : " off the road");
          }
        }
      }

      // Every junction is controlled: lights with a head per arm, or a give-way street.
      const auto shifts = world->FindObjectsOfType<TFShiftHand2>(true);
      EXPECT_EQ(static_cast<int>(shifts.size()), plan.LitJunctionCount());
      for (const CityNode& n : plan.nodes) {
        // Only places where three or four roads meet need control; other kinds of node are passed
        // over.
        if (n.kind != CityNodeKind::T && n.kind != CityNodeKind::Cross) continue;
        ASSERT_NE(n.control, CityJunctionControl::None);
        if (n.control == CityJunctionControl::GiveWay) {
          // A give-way junction has to say which arm yields; a negative index would mean that none
          // was chosen.
          EXPECT_GE(n.minorArm, 0);
        }
      }
      for (const TFShiftHand2* s : shifts) {
        // Hand 0 uses the right-hand assembly and hand 1 the left-hand one. Both exist at each lit
        // junction, and just one may be active.
        const TrafficLights2* active = hand == 0 ? s->rightHandObjects.get() : s->leftHandObjects.get();
        const TrafficLights2* idle = hand == 0 ? s->leftHandObjects.get() : s->rightHandObjects.get();
        ASSERT_TRUE(active && idle);
        EXPECT_TRUE(active->gameObject().activeSelf()) << "the assembly of the chosen hand stands";
        EXPECT_FALSE(idle->gameObject().activeSelf());
        int heads = 0;
        for (const auto* h :
             {&active->trafficLight_N, &active->trafficLight_S, &active->trafficLight_E, &active->trafficLight_W})
          if (const TrafficLight* l = h->get()) {
            ++heads;
            ASSERT_TRUE(l->StopCollider.get());
            EXPECT_EQ(l->StopCollider.get()->name, "Stop") << "traffic stops for objects of this name";
            // The stop volume stands on a lane that arrives at the junction, on the driven side.
            const Vec3 stop = l->StopCollider.get()->transform().position();
            EXPECT_TRUE(plan.OnRoad(stop));
          }
        // A T junction has three arms and a crossing four, and a direction without a road has no
        // head, so three is the least a lit junction may have.
        EXPECT_GE(heads, 3);
      }

      // The spawn point is on a lane of a road.
      ASSERT_GE(plan.spawnRoad, 0);
      EXPECT_TRUE(plan.OnRoad(plan.spawnPosition));
      const CityRoad& sr = plan.roads[static_cast<size_t>(plan.spawnRoad)];
      // Starts far above any real distance, so the first segment replaces it.
      float best = 1e9f;
      for (size_t k = 0; k + 1 < sr.waypoints.size(); ++k)
        best = std::min(best, SegmentDistance(plan.spawnPosition, sr.waypoints[k], sr.waypoints[k + 1]));
      // The waypoints run along the centre line, so a spawn point in the middle of a lane is
      // exactly laneOffset away from it. A result of 0 would put the vehicle between the two
      // directions.
      EXPECT_NEAR(best, plan.layout.laneOffset, 0.01f) << "on a lane centre, not the centre line";
    }
  }
}

TEST_F(CityWorld, ASeedAlwaysGivesTheSameCityAndSeedsDiffer) {
  // The plans are copied, not bound by reference, because each further Generate destroys the world
  // that holds the previous one.
  const CityPlan a = Generate(3).plan();
  const CityPlan b = Generate(3).plan();
  const CityPlan c = Generate(4).plan();
  ASSERT_EQ(a.buildings.size(), b.buildings.size());
  for (size_t i = 0; i < a.buildings.size(); ++i) {
    EXPECT_EQ(a.buildings[i].base, b.buildings[i].base);
    EXPECT_EQ(a.buildings[i].size, b.buildings[i].size);
  }
  bool differs = a.buildings.size() != c.buildings.size() || a.LitJunctionCount() != c.LitJunctionCount();
  // Runs only while no difference has been found, so both cities then have equally many buildings
  // and indexing c with a's count stays in range.
  for (size_t i = 0; !differs && i < a.buildings.size(); ++i) differs = a.buildings[i].size != c.buildings[i].size;
  EXPECT_TRUE(differs);
}

TEST_F(CityWorld, FarTilesDrawPlainBuildingsAndDropStreetFurniture) {
  CityGenerator& city = Generate(1);
  auto* lod = city.gameObject().GetComponent<CityLod>();
  ASSERT_NE(lod, nullptr);
  // The tile needs both buildings and furniture, since the steps below switch each of them in
  // turn.
  const auto it = std::find_if(lod->tiles.begin(), lod->tiles.end(),
                               [](const CityLod::Tile& t) { return t.detail.get() && !t.furniture.empty(); });
  ASSERT_NE(it, lod->tiles.end()) << "some tile has buildings and street furniture";
  const CityLod::Tile& t = *it;
  const Vec3 centre = t.center;
  // Apply takes the viewer's position and switches the renderers at once, so no frame has to run
  // between the steps.
  lod->Apply(centre);
  ASSERT_TRUE(t.simple.get());
  EXPECT_TRUE(t.detail.get()->enabled());
  EXPECT_FALSE(t.simple.get()->enabled());
  // Past the distance for detailed buildings but still within the one for furniture: the plain
  // building takes over while the furniture stays drawn. Both distances have to stay more than 200
  // m apart for this step to hold.
  lod->Apply(centre + Vec3(lod->detailDistance + 200.0f, 0, 0));
  EXPECT_FALSE(t.detail.get()->enabled());
  EXPECT_TRUE(t.simple.get()->enabled());
  for (const auto& f : t.furniture) EXPECT_TRUE(f.get()->enabled());
  lod->Apply(centre + Vec3(lod->furnitureDistance + 200.0f, 0, 0));
  for (const auto& f : t.furniture) EXPECT_FALSE(f.get()->enabled());
}

TEST(CityLayoutLoad, BadFilesAreRefusedByFieldAndLeaveTheLayoutAlone) {
  // The process id in the folder name keeps test processes running side by side from overwriting
  // each other's file.
  const auto root = std::filesystem::temp_directory_path() / ("city_layout_" + std::to_string(getpid()));
  std::filesystem::create_directories(root / "Resources" / "City");
  // Points the shared asset root at the temporary folder, so that Load finds the file written
  // here; the last line of the test sets it back.
  Resources::SetRoot(root);
  struct Case {
    const char* why;
    const char* text;  // nullptr: no file
    const char* mentions;
  } cases[] = {
      {"missing file", nullptr, "cannot be opened"},
      {"not JSON", "{ blocks", "not valid JSON"},
      {"wrong type", R"({"blocksX": "six"})", "blocksX"},
      {"a count no int holds", R"({"blocksZ": 1111111111111111111111111111111111111111111111111116})", "blocksZ"},
      {"a size no float holds", R"({"blockPitch": 1e300})", "blockPitch"},
      {"lanes outside the road", R"({"laneOffset": 9})", "laneOffset"},
      {"no room for blocks", R"({"blockPitch": 20})", "blockPitch"},
      {"negative share", R"({"parkShare": -1})", "parkShare"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const auto file = root / "Resources" / "City" / "Layout.json";
    // Clears what the previous case wrote, so the case without text really meets a missing file.
    // Removing a file that is not there is no error.
    std::filesystem::remove(file);
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before Load reads it.
    if (c.text) std::ofstream(file) << c.text;
    CityLayout l;
    // A marker: if a refused load had written anything to this field, even its default, the 3
    // would be gone.
    l.blocksX = 3;
    const Result<void> r = CityLayout::Load("City/Layout", l);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error().Text().find(c.mentions), std::string::npos) << r.error().Text();
    EXPECT_EQ(l.blocksX, 3) << "nothing is taken from a refused file";
  }
  // Opening the stream empties the file first, so nothing of the last bad case is left in front of
  // the valid text.
  std::ofstream(root / "Resources" / "City" / "Layout.json") << R"({"blocksX": 4, "seed": 11})";
  CityLayout l;
  ASSERT_TRUE(CityLayout::Load("City/Layout", l).ok());
  EXPECT_EQ(l.blocksX, 4);
  EXPECT_EQ(l.seed, 11);
  EXPECT_EQ(l.blocksZ, CityLayout{}.blocksZ) << "fields left out keep their defaults";
  std::filesystem::remove_all(root);
  Resources::SetRoot(CITYDRIVE_ASSETS_DIR);
}

}  // namespace
