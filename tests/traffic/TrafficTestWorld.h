#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/scene/Scene.h"
#include "traffic/BramletWaypointsContainer.h"
#include "traffic/TrafficCar.h"
#include "traffic/TrafficLight.h"
#include "traffic/TrafficLights2.h"
#include "traffic/TrafficSystem.h"

// A world with physics and a flat 1 km ground, the traffic types registered and the asset root set to
// the source tree, for hand-made road networks: straights, a T and a four-way junction with lights.
class TrafficWorld : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A road whose waypoints are `points` in driving order (side 1 runs along them).
  Bramlet::BramletWaypointsContainer& Road(const std::string& name, std::initializer_list<platform::Vec3> points,
                                           bool oneway = false, bool doubleLine = false, float width = 2.0f);
  // A closed ring of four two-way roads around a square of side `side` m with its south-west corner at
  // the origin, joined at 8 m corner junctions, so no lane is a dead end. The west road runs north
  // along x = 0 through `westZ` (from 0 to side); the others have waypoints every 40 m.
  void Ring(float side, std::initializer_list<float> westZ);
  // A traffic system with one template (the sedan unless given) and no player; not started.
  Bramlet::TrafficSystem& System(const char* templatePath = "TrafficTest/TrafficCar_Sedan");
  // Builds the network the way the traffic system does at start, without spawning.
  void Build(int hand = 0);
  // A traffic car placed as the spawner does: at node `node` of the lane, heading for node + 1.
  Bramlet::TrafficCar& Car(Bramlet::BramletWaypointsContainer& road, int side, int node, float along = 0.0f,
                           const char* templatePath = "TrafficTest/TrafficCar_Sedan");
  // A static box obstacle (a parked lorry, a wall) with its centre at `center`.
  platform::GameObject& Block(const platform::Vec3& center, const platform::Vec3& size, const char* name = "Block");
  // A light head with lamp objects and a trigger stop volume at `stopCenter`, across a 4 m lane.
  Bramlet::TrafficLight& Head(const std::string& name, const platform::Vec3& stopCenter);
  // A stand-in player: a box body the traffic system and cars treat as the player.
  platform::GameObject& Player(const platform::Vec3& position);

  void Run(float seconds) { world.RunFor(seconds, 0.02f); }
  // Runs until pred holds or `seconds` pass; true when it held.
  template <class P>
  bool RunUntil(P pred, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / 0.02f); ++i) {
      if (pred()) return true;
      world.Frame(0.02f);
    }
    return pred();
  }

  std::unique_ptr<platform::World> worldOwner = std::make_unique<platform::World>();
  platform::World& world = *worldOwner;
  Bramlet::TrafficSystem* system = nullptr;
};
