#pragma once

namespace platform {

// Registers the physics components (RigidBody, BoxCollider, SphereCollider, CapsuleCollider,
// WheelCollider) and records (PhysicMaterial, WheelFrictionCurve, WheelCollider.Spring) with the type
// registry, so object trees and data assets using them load from JSON. Safe to call more than once.
void RegisterPhysicsTypes();

}  // namespace platform
