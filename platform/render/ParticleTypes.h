#pragma once

namespace platform {

/// Registers ParticleSystem and its modules with the type registry so emitter templates (sparks,
/// dust, smoke) can be authored as object trees. Safe to call more than once.
void RegisterParticleTypes();

}  // namespace platform
