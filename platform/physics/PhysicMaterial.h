#pragma once

#include <string>

namespace platform {

/// Surface material shared by colliders (held by std::shared_ptr). Its identity is what ground lookups
/// compare. Two touching surfaces combine by the average of each value.
struct PhysicMaterial {
  std::string name;
  float dynamicFriction = 0.6f;  // Coulomb coefficient; the one the solver uses
  float staticFriction = 0.6f;   // kept for readers; the solver has a single coefficient
  float bounciness = 0.0f;       // restitution, 0 (no bounce) to 1
};

}  // namespace platform
