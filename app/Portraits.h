#pragma once

#include <string>

namespace platform {
class RenderModule;
class World;
}  // namespace platform

/// --portraits DIR: a three-quarter front view of every car template (0_Car .. 4_Car and the traffic
/// cars) in a plain studio, one PNG each named after the template. Returns the process exit code.
int WritePortraits(platform::World& world, platform::RenderModule& render, const std::string& dir);
