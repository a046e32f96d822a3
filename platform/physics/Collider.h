#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/Bounds.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/scene/Component.h"

class btCollisionObject;
class btCollisionShape;

namespace platform {

class PhysicsWorld;
class RigidBody;

/// Base of every collision shape component. A collider joins the compound of the nearest enabled
/// RigidBody on its object or above it; with none it is static geometry. A trigger never pushes
/// anything: it reports overlaps (OnTriggerEnter/Stay/Exit) instead, and is kept as its own Bullet
/// object that follows its body. Field changes (size, isTrigger, material, the object's layer) are
/// picked up at the next physics step.
class Collider : public Component {
 public:
  Collider();
  Collider(const Collider& other);
  ~Collider() override;

  bool isTrigger = false;                    // overlaps are reported, nothing collides
  std::shared_ptr<PhysicMaterial> material;  // nullptr: friction 0.6, no bounce

  /// The body this collider moves with, or nullptr for static geometry.
  RigidBody* attachedRigidbody() const;
  /// World-space box around the shape (empty at the object's position while not simulated).
  Bounds bounds() const;

  /// Joins the simulation (as static geometry, a body's part or a trigger).
  void OnEnable() override;
  /// Leaves it; every pair it was in ends with an exit.
  void OnDisable() override;

 protected:
  /// Builds the shape for an object of world scale `scale`; `inBody` when it joins a body's compound.
  /// nullptr (after logging what is wrong) when the settings cannot make a shape.
  virtual std::unique_ptr<btCollisionShape> BuildShape(const Vec3& scale, bool inBody) = 0;
  /// Where the shape's origin sits in the object's frame, in world-scale metres.
  virtual Vec3 ShapeOffset(const Vec3& scale) const = 0;
  /// True when a field BuildShape read has changed since it last ran.
  virtual bool ShapeChanged() const = 0;
  /// Volume in m³, weighting the automatic centre of mass.
  virtual float Volume(const Vec3& scale) const = 0;
  /// Height fields stay static even below a body.
  virtual bool StaticOnly() const { return false; }

 private:
  friend class PhysicsWorld;
  friend class RigidBody;
  friend class ContactTracker;

  PhysicsWorld* physics_ = nullptr;  // set while registered
  std::unique_ptr<btCollisionShape> shape_;
  std::unique_ptr<btCollisionObject> object_;  // own Bullet object when static or a trigger
  RigidBody* body_ = nullptr;                  // body holding it as a member or a following trigger
  int childIndex_ = -1;                        // position in the body's compound
  uint64_t serial_ = 0;                        // registration order, for a stable event order
  Vec3 builtScale_{1.0f};
  bool builtTrigger_ = false;
  int builtLayer_ = 0;
  Vec3 relPos_{0.0f};  // shape pose relative to the body's object (or in the world when static)
  Quat relRot_{1.0f, 0.0f, 0.0f, 0.0f};
  uint64_t syncedVersion_ = 0;  // Transform::version() when relPos_/relRot_ were taken
  bool homePending_ = false;    // waiting for the world to decide where it belongs
  int slot_ = -1;               // index in the world's collider list
};

}  // namespace platform
