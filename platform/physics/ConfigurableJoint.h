#pragma once

#include <memory>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

class btGeneric6DofSpring2Constraint;

namespace platform {

class PhysicsWorld;
class RigidBody;

/// What a joint axis allows.
enum class JointMotion { Locked, Limited, Free };

/// A joint limit.
struct SoftJointLimit {
  float limit = 0.0f;            // metres for the linear limit, degrees for angular ones
  float bounciness = 0.0f;       // kept for readers; limits are hard stops
  float contactDistance = 0.0f;  // kept for readers
};

/// Six-axis joint between the RigidBody on this object and connectedBody (the world when empty), on a
/// Bullet generic 6-DoF spring constraint. The joint frame sits at `anchor` with x along `axis` and y
/// along `secondaryAxis`; translations and rotations are measured in that frame from the relative pose
/// the bodies had when the joint was built. Every field may change at run time: motions and limits are
/// re-applied at the next physics step, a new connected body, anchor or axis rebuilds the joint from
/// the bodies' poses at that moment.
class ConfigurableJoint final : public Component {
 public:
  ConfigurableJoint();
  ConfigurableJoint(const ConfigurableJoint& other);
  ~ConfigurableJoint() override;

  Ref<RigidBody> connectedBody;          // empty: fixed to the world
  Vec3 anchor{0.0f};                     // joint point in this object's local space
  Vec3 axis{1.0f, 0.0f, 0.0f};           // joint x axis, local (world when configuredInWorldSpace)
  Vec3 secondaryAxis{0.0f, 1.0f, 0.0f};  // joint y axis (made orthogonal to axis)
  /// Joint point in the connected body's local space (world space without one). Filled in when the
  /// joint is built while autoConfigureConnectedAnchor is set.
  Vec3 connectedAnchor{0.0f};
  bool autoConfigureConnectedAnchor = true;
  bool configuredInWorldSpace = false;  // axis and secondaryAxis are world directions
  bool enableCollision = false;         // the two bodies also collide with each other

  JointMotion xMotion = JointMotion::Free;
  JointMotion yMotion = JointMotion::Free;
  JointMotion zMotion = JointMotion::Free;
  JointMotion angularXMotion = JointMotion::Free;
  JointMotion angularYMotion = JointMotion::Free;
  JointMotion angularZMotion = JointMotion::Free;
  SoftJointLimit linearLimit;        // Limited linear axes move within ±limit metres
  SoftJointLimit lowAngularXLimit;   // degrees, lower bound of a Limited angular x
  SoftJointLimit highAngularXLimit;  // degrees, upper bound of a Limited angular x
  SoftJointLimit angularYLimit;      // ±degrees for a Limited angular y (at most 90)
  SoftJointLimit angularZLimit;      // ±degrees for a Limited angular z

  /// True while the Bullet constraint exists.
  bool isBuilt() const { return constraint_ != nullptr; }

  /// Builds the constraint once both bodies are simulated.
  void OnEnable() override;
  /// Removes the constraint.
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend class RigidBody;

  struct Applied {
    JointMotion motion[6];
    float limits[5];
  };
  void Build();
  void Teardown();
  void ApplyLimits();
  Applied Snapshot() const;
  bool NeedsRebuild() const;
  void ShiftFrame(const RigidBody& body, const Vec3& comDelta);

  PhysicsWorld* physics_ = nullptr;
  std::unique_ptr<btGeneric6DofSpring2Constraint> constraint_;
  RigidBody* bodyA_ = nullptr;
  RigidBody* bodyB_ = nullptr;
  RigidBody* builtConnected_ = nullptr;
  Vec3 builtAnchor_{0.0f};
  Vec3 builtAxis_{0.0f};
  Vec3 builtSecondary_{0.0f};
  Vec3 builtConnectedAnchor_{0.0f};
  bool builtWorldSpace_ = false;
  bool builtAuto_ = true;
  bool builtCollision_ = false;
  Applied applied_{};
  bool dirty_ = true;
  int slot_ = -1;
};

}  // namespace platform
