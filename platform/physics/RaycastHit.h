#pragma once

#include <cstdint>

#include "platform/core/Math.h"

namespace platform {

class Collider;
class RigidBody;

/// Layer mask that hits every layer; bit n of a mask stands for layer n.
inline constexpr uint32_t kAllLayers = 0xffffffffu;

/// Whether a cast reports trigger colliders.
enum class QueryTriggers { Ignore, Collide };

/// What a ray, line or sphere cast hit.
struct RaycastHit {
  Vec3 point{0.0f};                // world point of impact, on the surface hit
  Vec3 normal{0.0f};               // unit surface normal there, world
  float distance = 0.0f;           // metres travelled along the cast direction (a sphere: by its centre)
  Collider* collider = nullptr;    // collider hit
  RigidBody* rigidbody = nullptr;  // body that collider belongs to; nullptr for static geometry
};

}  // namespace platform
