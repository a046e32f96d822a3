#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

class btCollisionShape;
class btCompoundShape;
class btRigidBody;

namespace platform {

class Collider;
class ConfigurableJoint;
class PhysicsWorld;

/// How AddForce and its siblings read their argument.
enum class ForceMode {
  Force,           // N (or N·m), spread over the step: Δv = F·dt / m
  Acceleration,    // m/s² (or rad/s²), mass ignored: Δv = a·dt
  Impulse,         // N·s, at once: Δv = J / m
  VelocityChange,  // m/s (or rad/s), at once, mass ignored
};

/// A simulated body. Built when enabled from the colliders on its object and its children (one
/// compound; a collider below a deeper body belongs to that body). The Bullet body frame sits at the
/// centre of mass with the object's axes. A body without colliders is a point mass whose inertia is
/// that of a solid sphere of radius 1 m with the body's mass.
///
/// Each physics step, before Bullet runs: a kinematic body, or any body whose Transform was moved by
/// game code, is pushed into Bullet. After it: dynamic bodies write their pose back to the Transform.
/// Forces added during FixedUpdate or a step listener act in the current step; forces added between
/// steps act in the next one.
class RigidBody final : public Component {
 public:
  RigidBody();
  RigidBody(const RigidBody& other);
  ~RigidBody() override;

  float drag = 0.0f;                // 1/s; each step v *= 1 / (1 + drag·dt)
  float angularDrag = 0.05f;        // 1/s; each step ω *= 1 / (1 + angularDrag·dt)
  float maxAngularVelocity = 7.0f;  // rad/s; |ω| is clamped to this after every step
  bool interpolate = false;         // kept for renderers that blend poses; the Transform gets each step's pose
  bool useGravity = true;           // PhysicsWorld::gravity acts on this body
  bool detectCollisions = true;     // false: no contacts or trigger overlaps (casts still hit it)
  bool continuousCollision = true;  // swept tests against tunnelling when it moves far in one step

  /// kg.
  float mass() const { return mass_; }
  /// Sets the mass in kg (> 0); inertia follows. A non-positive or non-finite value is refused.
  void SetMass(float mass);
  /// Centre of mass in the object's local frame (metres, unscaled axes of the object).
  Vec3 centerOfMass() const;
  /// Fixes the centre of mass at a local point; the body's pose and velocities are kept.
  void SetCenterOfMass(const Vec3& local);
  /// Goes back to the automatic centre of mass (volume-weighted centre of the colliders).
  void ResetCenterOfMass();
  /// Centre of mass in world space.
  Vec3 worldCenterOfMass() const;
  /// Principal moments of inertia about the centre of mass, in the object's axes (kg·m²).
  Vec3 inertiaTensor() const;

  /// Velocity of the centre of mass, m/s, world.
  Vec3 velocity() const;
  void SetVelocity(const Vec3& v);
  /// rad/s, world.
  Vec3 angularVelocity() const;
  void SetAngularVelocity(const Vec3& w);
  /// Velocity of a world point moving with the body, m/s.
  Vec3 GetPointVelocity(const Vec3& worldPoint) const;

  bool isKinematic() const { return kinematic_; }
  /// A kinematic body follows its Transform (or MovePosition/MoveRotation), pushes dynamic bodies and
  /// is not pushed back. Switching clears the velocities.
  void SetKinematic(bool kinematic);

  /// True while Bullet has put the body to rest.
  bool IsSleeping() const;
  void WakeUp();
  /// Puts the body to rest now (velocities cleared); contact with a moving body wakes it.
  void Sleep();

  /// World-space force; see ForceMode. Wakes the body.
  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  /// Force in the body's own axes.
  void AddRelativeForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  /// World-space torque (N·m for Force); Acceleration and VelocityChange are in rad/s² and rad/s.
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  /// Torque in the body's own axes.
  void AddRelativeTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  /// World-space force applied at a world point (adds the matching torque about the centre of mass).
  void AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);

  /// Moves the body to `position` in the next step: a kinematic body travels there (pushing what is in
  /// the way), a dynamic one is placed there keeping its velocity.
  void MovePosition(const Vec3& position);
  /// Rotation counterpart of MovePosition.
  void MoveRotation(const Quat& rotation);
  /// Pose of the object's origin as the simulation has it (the Transform's while not simulated).
  Vec3 position() const;
  Quat rotation() const;

  /// Creates the Bullet body from the colliders at and below this object.
  void OnEnable() override;
  /// Removes it; its colliders become static geometry (or join a body further up).
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend class Collider;
  friend class ConfigurableJoint;
  friend class ContactTracker;

  void Create(PhysicsWorld& physics);
  void Destroy();
  void RebuildShape();
  void UpdateMassProperties();
  void UpdateCcd();
  void AddMember(Collider& c);
  void RemoveMember(Collider& c);
  void MoveComTo(const Vec3& local);
  Vec3 AutoCenterOfMass() const;
  Quat bodyRotation() const;

  PhysicsWorld* physics_ = nullptr;  // set while simulated
  std::unique_ptr<btRigidBody> body_;
  std::unique_ptr<btCompoundShape> compound_;
  std::vector<Collider*> members_;   // compound children in child order; nullptr marks one removed
  std::vector<Collider*> triggers_;  // trigger colliders that follow this body as their own objects
  std::vector<std::unique_ptr<btCollisionShape>> retired_;  // removed members' shapes until the rebuild
  std::vector<ConfigurableJoint*> joints_;                  // joints whose constraint uses this body
  RigidBody* parentBody_ = nullptr;  // nearest simulated body above, written back before this one
  int depth_ = 0;
  float mass_ = 1.0f;
  Vec3 com_{0.0f};
  bool comExplicit_ = false;
  bool kinematic_ = false;
  bool shapeDirty_ = false;
  uint64_t syncedVersion_ = 0;  // Transform::version() after our last write or push
  bool hasMovePosition_ = false;
  bool hasMoveRotation_ = false;
  Vec3 movePosition_{0.0f};
  Quat moveRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 preStepVelocity_{0.0f};
  Vec3 preStepCom_{0.0f};
  float ccdRadius_ = 0.0f;   // swept-sphere radius of the continuous test, 0 when off
  Vec3 idleVelocity_{0.0f};  // velocities kept while not simulated
  Vec3 idleAngularVelocity_{0.0f};
  Vec3 appliedGravity_{0.0f};
  uint32_t layerBits_ = 0;    // layers of the members
  uint32_t collideMask_ = 0;  // layers any member collides with
  bool appliedDetect_ = true;
  bool appliedCcd_ = false;
  bool writtenThisStep_ = false;
  int slot_ = -1;  // index in the world's body list
};

}  // namespace platform
