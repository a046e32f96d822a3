#pragma once

#include <vector>

#include "platform/core/Math.h"

namespace platform {

class Collider;
class GameObject;
class RigidBody;
class Transform;

/// One point where two colliders touch, seen from the receiving side.
struct ContactPoint {
  Vec3 point{0.0f};         // world point midway between the two surfaces
  Vec3 normal{0.0f};        // unit normal pointing from the other collider towards this one
  float separation = 0.0f;  // metres between the surfaces; negative while they overlap
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

/// A contact between two colliders as told to one side: every field describes the OTHER side except
/// the contacts' thisCollider. Valid only during the callback.
struct Collision {
  GameObject* gameObject = nullptr;  // the other collider's object
  Collider* collider = nullptr;      // the other collider
  RigidBody* rigidbody = nullptr;    // the other collider's body; nullptr when it is static
  /// Other body's velocity minus this body's (m/s, world), both taken before the step that produced
  /// the callback, so an enter carries the closing speed of the impact. Static sides count as still.
  Vec3 relativeVelocity{0.0f};
  /// Sum of the contact impulses the other side applied to this one during the step (N·s, world).
  Vec3 impulse{0.0f};
  std::vector<ContactPoint> contacts;  // empty on exit
  Transform* transform = nullptr;      // the other body's transform, or the other collider's when static
};

}  // namespace platform
