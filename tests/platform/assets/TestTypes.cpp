/*
 * Ties members of the test types to the names used in the tests' JSON, and gives Probe its shared
 * log. RegisterTestTypes must run before files using these types are loaded, while Probe::Awake
 * runs later, when a loaded object wakes.
 */
#include "tests/platform/assets/TestTypes.h"

#include "platform/assets/TypeRegistry.h"

namespace platform::testing {

std::vector<std::string> Probe::log;

void Probe::Awake() {
  // Records how many roots had joined by the time this object woke, which a test reads afterwards.
  rootsAtAwake = world().roots().size();
  log.push_back(tag + ".Awake");
}

// The fixtures call this before each test on one registry, so registering the same names again has
// to work.
void RegisterTestTypes() {
  TypeRegistry& r = TypeRegistry::Get();
  r.EnumValues<Drive>({{"FWD", Drive::FWD}, {"RWD", Drive::RWD}, {"AWD", Drive::AWD}});
  r.Record<Gear>("Gear").Field("ratio", &Gear::ratio).Field("label", &Gear::label);
  r.Record<Axle>("Axle").Field("left", &Axle::left).Field("right", &Axle::right).Field("antiRoll", &Axle::antiRoll);
  r.Record<Tuning>("Tuning")
      .Field("grip", &Tuning::grip)
      .Field("gears", &Tuning::gears)
      .Field("drive", &Tuning::drive)
      .Field("fallback", &Tuning::fallback);
  r.Component<Wheel>("Wheel").Field("radius", &Wheel::radius);
  r.Component<Lamp>("Lamp").Field("on", &Lamp::on);
  r.Component<Probe>("Probe").Field("tag", &Probe::tag);
  r.Component<Ticker>("Ticker");
  // mode gets its value names right here, and mass goes through SetMass instead of being written
  // to a member.
  r.Component<Sink>("Sink")
      .Field("flag", &Sink::flag)
      .Field("count", &Sink::count)
      .Field("mask", &Sink::mask)
      .Field("speed", &Sink::speed)
      .Field("label", &Sink::label)
      .Field("uv", &Sink::uv)
      .Field("offset", &Sink::offset)
      .Field("tilt", &Sink::tilt)
      .Field("spin", &Sink::spin)
      .Field("paint", &Sink::paint)
      .Field("trim", &Sink::trim)
      .Field("drive", &Sink::drive)
      .Enum("mode", &Sink::mode, {{"Eco", 0}, {"Sport", 1}})
      .Field("curve", &Sink::curve)
      .Field("gears", &Sink::gears)
      .Field("top", &Sink::top)
      .Field("body", &Sink::body)
      .Field("com", &Sink::com)
      .Field("front", &Sink::front)
      .Field("wheels", &Sink::wheels)
      .Field("self", &Sink::self)
      .Field("tuning", &Sink::tuning)
      .Field("axle", &Sink::axle)
      .Property("mass", &Sink::mass, &Sink::SetMass);
}

}  // namespace platform::testing
