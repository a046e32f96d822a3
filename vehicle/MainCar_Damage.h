#pragma once

#include <vector>

#include "platform/core/Math.h"

namespace platform {
class Mesh;
class Transform;
struct Collision;
}  // namespace platform

class MainCarControllerVV3;

// Body deformation of a vehicle: on a counted impact the vertices of its deformable meshes near each
// contact are pushed along the impact (with a little noise) up to a maximum displacement, sparks fly
// and a crash sounds; a repair request moves the vertices back over a few frames. The data (undamaged
// vertices, limits, spark pool) are the controller's fields.
//
// Distances (damageRadius, maximumDamage, the impact vector) are measured in the vehicle's own axes and
// metres: a body mesh that is scaled or turned under the vehicle dents by the same amount as one at
// unit scale. The physics collider is not changed.
class MainCar_Damage {
 public:
  // Collects the deformable meshes when none are listed (readable meshes not under a wheel model,
  // in hierarchy order), keeps their undamaged vertices and fills the spark pool from the settings'
  // contact-particle template.
  static void InitDamage(MainCarControllerVV3& vehicle);
  // originalMeshData := a copy of each deformable mesh's current vertices.
  static void LoadOriginalMeshData(MainCarControllerVV3& vehicle);
  // The vehicle's collision handler: the player collision event, then sparks, dents and a crash sound
  // for an impact that counts.
  static void OnCollision(MainCarControllerVV3& vehicle, const platform::Collision& collision);
  // Dents one mesh for every contact of the collision; `cos` weighs how square the impact is.
  static void DeformMesh(MainCarControllerVV3& vehicle, platform::Mesh& mesh,
                         const std::vector<platform::Vec3>& originalMesh, const platform::Collision& collision,
                         float cos, const platform::Transform& meshTransform, const platform::Quat& rot);
  // Plays idle spark emitters of the pool at the point, from the first up to the first one still
  // playing, spraying away from the surface whose normal is given.
  static void CollisionParticles(MainCarControllerVV3& vehicle, const platform::Vec3& contactPoint,
                                 const platform::Vec3& normal);
  // Every frame while repairNow: vertices close 2 × frame time of their distance to the undamaged shape.
  static void Repair(MainCarControllerVV3& vehicle);
};
