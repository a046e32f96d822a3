#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Object.h"
#include "traffic/WpData.h"

namespace Bramlet {

class BramletWaypointsContainer;

/// The scene's traffic: applies the traffic hand, rebuilds the road network, lays spawn points along
/// every usable lane and keeps the roads around the player filled with traffic cars cloned from
/// `IaCars`, topping up every 5 s out of the player's sight. Traffic cars live under "CarContainer".
class TrafficSystem : public platform::Component {
 public:
  using WpData = Bramlet::WpData;
  /// One spawn point: halfway along a lane segment longer than 20 m.
  struct WpDataSpawn {
    platform::Vec3 position{0.0f};
    platform::Quat rotation{1, 0, 0, 0};  // the lane direction at the node
    float locateZ = 0.0f;                 // m beyond the node along the lane
    int side = 0;
    int node = 0;  // index of the node before the point
    platform::Ref<BramletWaypointsContainer> wayScript;
  };

  platform::Ref<platform::Transform> player;  // traffic lives around this object (the player's car)
  int trafficLightHand = 0;         // 0 traffic keeps right, 1 keeps left, 2 keeps left with the alternative lights
  std::vector<std::string> IaCars;  // resource paths of the traffic car templates, each with a TrafficCar
  /// The templates cloned; filled from IaCars at LoadCars, or set directly (tests, generated scenes).
  std::vector<platform::Ref<platform::GameObject>> iaCarTemplates;
  int nVehicles = 0;                         // traffic cars present (recounted each pass)
  int maxVehiclesWithPlayer = 100;           // cap while a player is set
  float around = 200.0f;                     // m, spawn radius around the player and each car's removal distance
  std::vector<platform::Vec3> spawnsPoints;  // unused
  bool firstTime = true;                     // the first fill has not placed any car yet
  std::shared_ptr<WpData> wpData = std::make_shared<WpData>();
  std::vector<WpDataSpawn> wpDataSpawn;
  platform::Ref<platform::Transform> downTowmPosition;  // the "DTPosition" object, if any

  TrafficSystem() = default;
  TrafficSystem(const TrafficSystem& other);

  void Start() override;

  void LoadCars(int right_Hand);
  void DeffineDirection(int hand_Right);
  /// The network build over every road in the scene.
  void UpdateAllWayPoints();
  void GetWpData();
  void PlaceSpawnPoint(BramletWaypointsContainer& f, int side, int node, float locate);
  /// One spawning pass.
  void LoadCars2();
  /// True when the player at `source` can see `target` (a 4 m high sight line, else a 1 m one).
  bool InTheFieldOfVision(const platform::Vec3& source, const platform::Vec3& target) const;
  void Pause(const platform::Vec3& position) { (void)position; }
  /// Loads the IaCars templates into iaCarTemplates unless it is already filled (LoadCars does this).
  void LoadTemplates();

  /// "CarContainer", created by LoadCars when missing.
  platform::Transform* carContainer() const { return carContainer_.get(); }
  /// Roads seen by the last network build, in scene order.
  const std::vector<platform::Ref<BramletWaypointsContainer>>& roads() const { return roads_; }

 private:
  platform::Ref<platform::Transform> carContainer_;
  std::vector<platform::Ref<BramletWaypointsContainer>> roads_;
  void CollectRoads();
  void SpawnPass();
  int CountVehicles() const;
};

}  // namespace Bramlet
