/*
 * Binds the JSON keys of the physics components and their nested records to C++ members through
 * builder calls on the shared type registry. Plain data is bound as a field, while mass and the
 * kinematic flag go through their setters, so loading runs the same code as a call at run time.
 * Box, sphere and capsule add their own dimensions first and then pass the builder to one helper
 * for the keys they share. The wheel is bound separately. Records and enum names are registered
 * ahead of the components whose members use them.
 */
#include "platform/physics/PhysicsTypes.h"

#include <cmath>
#include <memory>

#include "platform/assets/AssetRef.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics/WheelFrictionCurve.h"

namespace platform {
namespace {

// Every collider names its surface material by resource path ("MainCar Assets/Ground Materials/Asphalt").
template <class C>
void AddColliderFields(TypeBuilder<C> b) {
  b.Field("center", &C::center)
      .Field("isTrigger", &C::isTrigger)
      .Property(
          "material",
          [](const C& c) {
            // A property rather than a field, because the member is a bare shared pointer while
            // the registry works with an AssetRef: reading wraps the pointer, writing keeps just
            // the loaded asset.
            return AssetRef<PhysicMaterial>{"", c.material};
          },
          [](C& c, const AssetRef<PhysicMaterial>& m) { c.material = m.asset; });
}

}  // namespace

void RegisterPhysicsTypes() {
  // The flag is set before the registrations, so a repeated call returns without touching the
  // registry.
  static bool registered = false;
  if (registered) return;
  registered = true;
  TypeRegistry& r = TypeRegistry::Get();

  r.Record<PhysicMaterial>("PhysicMaterial")
      .Field("name", &PhysicMaterial::name)
      .Field("dynamicFriction", &PhysicMaterial::dynamicFriction)
      .Field("staticFriction", &PhysicMaterial::staticFriction)
      .Field("bounciness", &PhysicMaterial::bounciness);
  r.Record<WheelFrictionCurve>("WheelFrictionCurve")
      .Field("extremumSlip", &WheelFrictionCurve::extremumSlip)
      .Field("extremumValue", &WheelFrictionCurve::extremumValue)
      .Field("asymptoteSlip", &WheelFrictionCurve::asymptoteSlip)
      .Field("asymptoteValue", &WheelFrictionCurve::asymptoteValue)
      .Field("stiffness", &WheelFrictionCurve::stiffness);
  r.Record<WheelCollider::Spring>("WheelCollider.Spring")
      .Field("spring", &WheelCollider::Spring::spring)
      .Field("damper", &WheelCollider::Spring::damper)
      .Field("targetPosition", &WheelCollider::Spring::targetPosition);

  // The requirement guards the value read for mass. Zero, negatives and NaN fail the comparison
  // with 0; positive infinity passes that and is stopped by isfinite.
  r.Component<RigidBody>("RigidBody")
      .Property("mass", &RigidBody::mass, &RigidBody::SetMass)
      .Require<float>([](float kg) { return kg > 0.0f && std::isfinite(kg); }, "must be a positive number of kg")
      .Field("drag", &RigidBody::drag)
      .Field("angularDrag", &RigidBody::angularDrag)
      .Field("maxAngularVelocity", &RigidBody::maxAngularVelocity)
      .Field("interpolate", &RigidBody::interpolate)
      .Field("useGravity", &RigidBody::useGravity)
      .Field("detectCollisions", &RigidBody::detectCollisions)
      .Field("continuousCollision", &RigidBody::continuousCollision)
      .Property("isKinematic", &RigidBody::isKinematic, &RigidBody::SetKinematic);

  AddColliderFields(r.Component<BoxCollider>("BoxCollider").Field("size", &BoxCollider::size));
  AddColliderFields(r.Component<SphereCollider>("SphereCollider").Field("radius", &SphereCollider::radius));
  AddColliderFields(r.Component<CapsuleCollider>("CapsuleCollider")
                        .Field("radius", &CapsuleCollider::radius)
                        .Field("height", &CapsuleCollider::height)
                        .Field("direction", &CapsuleCollider::direction));

  // Gives the registry the text form of the enum, so castMode in JSON is written as "Ray" or
  // "Sphere".
  r.EnumValues<WheelCollider::CastMode>(
      {{"Ray", WheelCollider::CastMode::Ray}, {"Sphere", WheelCollider::CastMode::Sphere}});
  // Does not use AddColliderFields: the wheel binds its own center and has no isTrigger or
  // material key.
  r.Component<WheelCollider>("WheelCollider")
      .Field("radius", &WheelCollider::radius)
      .Field("mass", &WheelCollider::mass)
      .Field("suspensionDistance", &WheelCollider::suspensionDistance)
      .Field("suspensionSpring", &WheelCollider::suspensionSpring)
      .Field("forceAppPointDistance", &WheelCollider::forceAppPointDistance)
      .Field("wheelDampingRate", &WheelCollider::wheelDampingRate)
      .Field("forwardFriction", &WheelCollider::forwardFriction)
      .Field("sidewaysFriction", &WheelCollider::sidewaysFriction)
      .Field("center", &WheelCollider::center)
      .Field("castMode", &WheelCollider::castMode);
}

}  // namespace platform
