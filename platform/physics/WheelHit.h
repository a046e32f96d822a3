#pragma once

#include "platform/core/Math.h"

namespace platform {

class Collider;

/// What a suspension wheel found under it in the last physics step.
struct WheelHit {
  Vec3 point{0};                 // contact point on the ground, world
  Vec3 normal{0};                // ground normal at the contact, world
  Vec3 forwardDir{0};            // rolling direction in the ground plane (steer applied), world
  Vec3 sidewaysDir{0};           // right of forwardDir in the ground plane, world
  Collider* collider = nullptr;  // ground collider under the wheel
  float force = 0.0f;            // suspension force, N
  float forwardSlip = 0.0f;      // + wheel surface faster than the ground (spin), - slower (lock)
  float sidewaysSlip = 0.0f;     // slip angle, radians; + when the contact slides towards sidewaysDir
};

}  // namespace platform
