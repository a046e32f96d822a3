#pragma once

#include <cstdio>

namespace platform {
class World;
}

namespace Bramlet {

/// Prints the traffic figures of a headless run: "traffic_cars" (cars under "CarContainer") and
/// "stopped_at_lights" (those waiting at a red light). Prints nothing without a traffic system.
void PrintTrafficSummary(const platform::World& world, std::FILE* out);

}  // namespace Bramlet
