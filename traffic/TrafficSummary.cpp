/*
 * Takes one snapshot of the world: each TrafficCar the search returns adds one to the total, and
 * the status comparison adds 0 or 1 to the second count.
 */
#include "traffic/TrafficSummary.h"

#include "platform/scene/World.h"
#include "traffic/TrafficCar.h"
#include "traffic/TrafficSystem.h"

namespace Bramlet {

void PrintTrafficSummary(const platform::World& world, std::FILE* out) {
  const TrafficSystem* system = world.FindObjectOfType<TrafficSystem>();
  if (!system) return;
  int cars = 0, atLights = 0;
  for (const TrafficCar* c : world.FindObjectsOfType<TrafficCar>()) {
    ++cars;
    atLights += c->status == StatusCar::stoppedAtTrafficLights;
  }
  std::fprintf(out, "traffic_cars: %d\nstopped_at_lights: %d\n", cars, atLights);
}

}  // namespace Bramlet
