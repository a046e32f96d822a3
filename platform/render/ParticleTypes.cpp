/*
 * Describes the particle component to the type registry by pairing text names with member
 * pointers, working upwards from the enum through the module records to the component that holds
 * them.
 */
#include "platform/render/ParticleTypes.h"

#include "platform/assets/TypeRegistry.h"
#include "platform/render/ParticleSystem.h"

namespace platform {

void RegisterParticleTypes() {
  TypeRegistry& r = TypeRegistry::Get();
  // The component is registered last, so finding it means an earlier call got through the whole
  // list, and repeated calls change nothing.
  if (r.Find<ParticleSystem>()) return;
  using P = ParticleSystem;
  r.EnumValues<ParticleSimulationSpace>(
      {{"Local", ParticleSimulationSpace::Local}, {"World", ParticleSimulationSpace::World}});
  // The names are plain strings, independent of the C++ identifiers: renaming a member leaves its
  // registered name as it was.
  r.Record<P::MainModule>("ParticleSystem.MainModule")
      .Field("duration", &P::MainModule::duration)
      .Field("loop", &P::MainModule::loop)
      .Field("startLifetime", &P::MainModule::startLifetime)
      .Field("startSpeed", &P::MainModule::startSpeed)
      .Field("startSize", &P::MainModule::startSize)
      .Field("startColor", &P::MainModule::startColor)
      .Field("gravityModifier", &P::MainModule::gravityModifier)
      .Field("maxParticles", &P::MainModule::maxParticles)
      .Field("simulationSpace", &P::MainModule::simulationSpace)
      .Field("playOnAwake", &P::MainModule::playOnAwake);
  r.Record<P::EmissionModule>("ParticleSystem.EmissionModule")
      .Field("enabled", &P::EmissionModule::enabled)
      .Field("rateOverTime", &P::EmissionModule::rateOverTime);
  r.Record<P::ShapeModule>("ParticleSystem.ShapeModule")
      .Field("enabled", &P::ShapeModule::enabled)
      .Field("angle", &P::ShapeModule::angle)
      .Field("radius", &P::ShapeModule::radius);
  r.Component<P>("ParticleSystem")
      .Field("main", &P::main)
      .Field("emission", &P::emission)
      .Field("shape", &P::shape)
      .Field("randomSeed", &P::randomSeed);
}

}  // namespace platform
