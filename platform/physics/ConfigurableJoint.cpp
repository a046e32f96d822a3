/*
 * Turns the joint's settings into a Bullet 6-DoF constraint and keeps the two in step. Build notes
 * the settings it used in the built fields, derives one world-space joint frame and expresses it
 * relative to both bodies, then has ApplyLimits load the ranges. NeedsRebuild separates changes
 * that call for a new constraint from those ApplyLimits can handle on the existing one. The world
 * and the bodies refer to the joint by raw pointer, so Teardown unhooks it before the constraint
 * is freed.
 */
#include "platform/physics/ConfigurableJoint.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Result.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace platform {
namespace {

// Bullet's rotation order puts the y angle in the middle, where it must stay short of ±90°.
constexpr float kMaxAngularY = 89.0f;

// lower > upper frees an axis in Bullet's 6-DoF constraint; lower == upper locks it.
void Range(JointMotion m, float lo, float hi, float& outLo, float& outHi) {
  switch (m) {
    case JointMotion::Locked:
      outLo = outHi = 0.0f;
      break;
    // Reversed bounds are swapped, since lower > upper would free the axis: lo 30 and hi -10 give
    // -10 to 30.
    case JointMotion::Limited:
      outLo = std::min(lo, hi);
      outHi = std::max(lo, hi);
      break;
    case JointMotion::Free:
      outLo = 1.0f;
      outHi = -1.0f;
      break;
  }
}

}  // namespace

ConfigurableJoint::ConfigurableJoint() = default;

// Copies settings only. The constraint, bodies and built values keep their defaults, so the copy
// starts dirty and needs a Build of its own.
ConfigurableJoint::ConfigurableJoint(const ConfigurableJoint& other)
    : Component(other),
      connectedBody(other.connectedBody),
      anchor(other.anchor),
      axis(other.axis),
      secondaryAxis(other.secondaryAxis),
      connectedAnchor(other.connectedAnchor),
      autoConfigureConnectedAnchor(other.autoConfigureConnectedAnchor),
      configuredInWorldSpace(other.configuredInWorldSpace),
      enableCollision(other.enableCollision),
      xMotion(other.xMotion),
      yMotion(other.yMotion),
      zMotion(other.zMotion),
      angularXMotion(other.angularXMotion),
      angularYMotion(other.angularYMotion),
      angularZMotion(other.angularZMotion),
      linearLimit(other.linearLimit),
      lowAngularXLimit(other.lowAngularXLimit),
      highAngularXLimit(other.highAngularXLimit),
      angularYLimit(other.angularYLimit),
      angularZLimit(other.angularZLimit) {}

ConfigurableJoint::~ConfigurableJoint() {
  if (physics_) physics_->RemoveJoint(*this);
}

// Registration comes first because Build returns at once while physics_ is null.
void ConfigurableJoint::OnEnable() {
  PhysicsWorld& physics = world().Module<PhysicsWorld>();
  physics.AddJoint(*this);
  physics.Flush();
  Build();
}

void ConfigurableJoint::OnDisable() {
  if (physics_) physics_->RemoveJoint(*this);
}

// Captures just the values ApplyLimits uses; bounciness and contactDistance never reach Bullet.
ConfigurableJoint::Applied ConfigurableJoint::Snapshot() const {
  Applied a{};
  a.motion[0] = xMotion;
  a.motion[1] = yMotion;
  a.motion[2] = zMotion;
  a.motion[3] = angularXMotion;
  a.motion[4] = angularYMotion;
  a.motion[5] = angularZMotion;
  a.limits[0] = linearLimit.limit;
  a.limits[1] = lowAngularXLimit.limit;
  a.limits[2] = highAngularXLimit.limit;
  a.limits[3] = angularYLimit.limit;
  a.limits[4] = angularZLimit.limit;
  return a;
}

// connectedAnchor counts only in manual mode, because in automatic mode Build writes it itself.
// builtConnected_ is compared by address and not dereferenced.
bool ConfigurableJoint::NeedsRebuild() const {
  return connectedBody.get() != builtConnected_ || anchor != builtAnchor_ || axis != builtAxis_ ||
         secondaryAxis != builtSecondary_ || configuredInWorldSpace != builtWorldSpace_ ||
         enableCollision != builtCollision_ || autoConfigureConnectedAnchor != builtAuto_ ||
         (!autoConfigureConnectedAnchor && connectedAnchor != builtConnectedAnchor_);
}

void ConfigurableJoint::Build() {
  if (!physics_) return;
  Teardown();
  RigidBody* a = GetComponent<RigidBody>();
  RigidBody* b = connectedBody.get();
  // Recorded before the early returns below, so a joint refused with an error does not look
  // changed and log again until a setting differs.
  builtConnected_ = b;
  builtAnchor_ = anchor;
  builtAxis_ = axis;
  builtSecondary_ = secondaryAxis;
  builtWorldSpace_ = configuredInWorldSpace;
  builtCollision_ = enableCollision;
  builtAuto_ = autoConfigureConnectedAnchor;
  builtConnectedAnchor_ = connectedAnchor;
  dirty_ = false;
  if (!a) {
    Log::Error(On("ConfigurableJoint", gameObject().path()) +
               "it needs a RigidBody on the same object; the joint does nothing.");
    return;
  }
  if (b == a) {
    Log::Error(On("ConfigurableJoint", gameObject().path()) +
               "it is connected to its own body; the joint does nothing.");
    return;
  }
  // A body that is not simulated yet (disabled, or enabled later this frame): try again next step.
  if (!a->body_ || (b && !b->body_)) {
    dirty_ = true;
    return;
  }
  physics_->Flush();

  const Transform& t = transform();
  const Quat rot = t.rotation();
  Vec3 x = Normalized(configuredInWorldSpace ? axis : rot * axis);
  // A zero axis falls back to the object's own right direction.
  if (x == Vec3(0.0f)) x = rot * kRight;
  Vec3 y0 = configuredInWorldSpace ? secondaryAxis : rot * secondaryAxis;
  // Taking z first and then y from z and x makes y perpendicular: x (1,0,0) with secondary (1,1,0)
  // gives z (0,0,1) and y (0,1,0).
  Vec3 z = Normalized(Cross(x, y0));
  // Parallel axes have no cross product, so a helper direction is used: up, or right when x is
  // itself nearly vertical.
  if (z == Vec3(0.0f)) z = Normalized(Cross(x, std::fabs(x.y) < 0.9f ? kUp : kRight));
  const Vec3 y = Cross(z, x);
  // btMatrix3x3 takes rows, which puts the joint axes in the columns and maps joint space to
  // world.
  const btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);

  const Vec3 anchorWorld = t.TransformPoint(anchor);
  Vec3 connectedWorld;
  // Automatic mode makes both anchors coincide, so the joint starts with no linear offset. In
  // manual mode they may lie apart, and the linear ranges act on that gap.
  if (autoConfigureConnectedAnchor) {
    connectedWorld = anchorWorld;
    connectedAnchor = b ? b->transform().InverseTransformPoint(anchorWorld) : anchorWorld;
    builtConnectedAnchor_ = connectedAnchor;
  } else {
    connectedWorld = b ? b->transform().TransformPoint(connectedAnchor) : connectedAnchor;
  }
  // Bullet's body transform is centred on the centre of mass, so both frames are relative to it;
  // ShiftFrame relies on this.
  const btTransform frameA = a->body_->getWorldTransform().inverse() * btTransform(basis, ToBt(anchorWorld));
  btRigidBody& rbB = b ? *b->body_ : btTypedConstraint::getFixedBody();
  const btTransform frameB = rbB.getWorldTransform().inverse() * btTransform(basis, ToBt(connectedWorld));
  constraint_ = std::make_unique<btGeneric6DofSpring2Constraint>(*a->body_, rbB, frameA, frameB, RO_XYZ);
  bodyA_ = a;
  bodyB_ = b;
  a->joints_.push_back(this);
  if (b) b->joints_.push_back(this);
  // The bodies are set by now so that ApplyLimits can wake them, and the ranges are in place
  // before the solver sees the constraint.
  ApplyLimits();
  // Bullet's flag means "disable collisions between the linked bodies", hence the negation.
  physics_->dynamics().addConstraint(constraint_.get(), !enableCollision);
}

// Does nothing without a constraint, so Build can call it every time. Bodies are woken because a
// sleeping one would stay hanging where the joint had held it.
void ConfigurableJoint::Teardown() {
  if (!constraint_) return;
  if (physics_) physics_->dynamics().removeConstraint(constraint_.get());
  if (bodyA_) {
    std::erase(bodyA_->joints_, this);
    if (bodyA_->body_) bodyA_->body_->activate();
  }
  if (bodyB_) {
    std::erase(bodyB_->joints_, this);
    if (bodyB_->body_) bodyB_->body_->activate();
  }
  constraint_.reset();
  bodyA_ = bodyB_ = nullptr;
}

void ConfigurableJoint::ApplyLimits() {
  applied_ = Snapshot();
  if (!constraint_) return;
  const float l = std::fabs(linearLimit.limit);
  btVector3 lo, hi;
  const JointMotion linear[3] = {xMotion, yMotion, zMotion};
  for (int i = 0; i < 3; ++i) Range(linear[i], -l, l, lo[i], hi[i]);
  constraint_->setLinearLowerLimit(lo);
  constraint_->setLinearUpperLimit(hi);
  // An angular y limit of 120 becomes 89 degrees, about 1.553 rad.
  const float ay = std::min(std::fabs(angularYLimit.limit), kMaxAngularY) * kDeg2Rad;
  const float az = std::fabs(angularZLimit.limit) * kDeg2Rad;
  // Angular x keeps the sign of each bound and may be lopsided: -20 and 45 degrees give about
  // -0.349 to 0.785 rad. Reusing lo and hi is fine, as the setters above copied them.
  Range(angularXMotion, lowAngularXLimit.limit * kDeg2Rad, highAngularXLimit.limit * kDeg2Rad, lo[0], hi[0]);
  Range(angularYMotion, -ay, ay, lo[1], hi[1]);
  Range(angularZMotion, -az, az, lo[2], hi[2]);
  constraint_->setAngularLowerLimit(lo);
  constraint_->setAngularUpperLimit(hi);
  if (bodyA_ && bodyA_->body_) bodyA_->body_->activate();
  if (bodyB_ && bodyB_->body_) bodyB_->body_->activate();
}

// Keeps the joint point fixed on the body when its centre of mass moves by comDelta: a frame
// origin at x = 2 with a shift of 0.5 becomes 1.5. The frame's rotation is unaffected.
void ConfigurableJoint::ShiftFrame(const RigidBody& body, const Vec3& comDelta) {
  if (!constraint_) return;
  btTransform a = constraint_->getFrameOffsetA();
  btTransform b = constraint_->getFrameOffsetB();
  if (&body == bodyA_) a.setOrigin(a.getOrigin() - ToBt(comDelta));
  if (&body == bodyB_) b.setOrigin(b.getOrigin() - ToBt(comDelta));
  constraint_->setFrames(a, b);
}

}  // namespace platform
