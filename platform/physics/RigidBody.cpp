/*
 * Keeps one simulated body in step between game code and Bullet, translating mass, motion, force
 * and pose calls. Bullet places a body at its centre of mass while game code works from the
 * GameObject's origin, so poses are converted through com_ in both directions. Create builds the
 * body with an empty compound, AddMember and RemoveMember only edit the member list, and
 * RebuildShape turns that list into a new compound. While no Bullet body exists, velocities are
 * held in idle fields, and forces are dropped. Getters that depend on the shape flush pending
 * changes first, so they see colliders just added or removed.
 */
#include "platform/physics/RigidBody.h"

#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Result.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace platform {
namespace {

// Bodies slower than this (m/s, rad/s) for Bullet's deactivation time fall asleep.
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;

// Pure translation. Multiplied on the right of a pose, it moves along that pose's own axes:
// objectPose * Offset(com) gives the centre-of-mass pose Bullet uses, and Offset(-com) leads back
// to the GameObject's origin.
btTransform Offset(const Vec3& v) { return btTransform(btQuaternion::getIdentity(), ToBt(v)); }

}  // namespace

RigidBody::RigidBody() = default;

// Copies settings only. The Bullet body, members, joints and idle velocities are not carried over,
// so a copy gets its own body when Create runs for it.
RigidBody::RigidBody(const RigidBody& other)
    : Component(other),
      drag(other.drag),
      angularDrag(other.angularDrag),
      maxAngularVelocity(other.maxAngularVelocity),
      interpolate(other.interpolate),
      useGravity(other.useGravity),
      detectCollisions(other.detectCollisions),
      continuousCollision(other.continuousCollision),
      mass_(other.mass_),
      com_(other.com_),
      comExplicit_(other.comExplicit_),
      kinematic_(other.kinematic_) {}

// physics_ is null once Destroy has run, so a body already taken out of the world is not removed
// twice.
RigidBody::~RigidBody() {
  if (physics_) physics_->RemoveBody(*this);
}

void RigidBody::OnEnable() { world().Module<PhysicsWorld>().AddBody(*this); }

void RigidBody::OnDisable() {
  if (physics_) physics_->RemoveBody(*this);
}

// ------------------------------------------------------------------------------------------ Bullet side

void RigidBody::Create(PhysicsWorld& physics) {
  physics_ = &physics;
  // The compound starts without children; colliders enter it through AddMember and a later
  // RebuildShape. The false argument turns off Bullet's internal AABB tree for the children.
  compound_ = std::make_unique<btCompoundShape>(false);
  compound_->setUserIndex(kCompoundShapeTag);
  compound_->setUserPointer(this);
  btRigidBody::btRigidBodyConstructionInfo info(mass_, nullptr, compound_.get(), btVector3(0, 0, 0));
  info.m_linearDamping = 0.0f;  // drag is applied by PhysicsWorld with our own law
  info.m_angularDamping = 0.0f;
  info.m_linearSleepingThreshold = kSleepLinear;
  info.m_angularSleepingThreshold = kSleepAngular;
  body_ = std::make_unique<btRigidBody>(info);
  body_->setUserIndex(kBodyObjectTag);
  body_->setUserPointer(this);
  // Has to be set before addRigidBody, which would otherwise give the body the Bullet world's own
  // gravity. Gravity comes from ApplyGravity instead.
  body_->setFlags(body_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  // Bullet calls its contact-added callback only for pairs in which at least one object carries
  // this flag.
  body_->setCollisionFlags(body_->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
  const Transform& t = transform();
  body_->setWorldTransform(ToBt(t.position(), t.rotation()) * Offset(com_));
  body_->setInterpolationWorldTransform(body_->getWorldTransform());
  // Sets the kinematic or dynamic flags before the body is added, because Bullet reads them when
  // it files the body in its lists.
  UpdateMassProperties();
  appliedGravity_ = Vec3(0.0f);
  appliedDetect_ = detectCollisions;
  syncedVersion_ = t.version();
  physics.dynamics().addRigidBody(body_.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  if (kinematic_) body_->setActivationState(DISABLE_DEACTIVATION);
  // Velocities set before the body existed, or saved by Destroy, take effect here. A kinematic
  // body starts at rest, since its velocity comes from its moves.
  body_->setLinearVelocity(ToBt(kinematic_ ? Vec3(0.0f) : idleVelocity_));
  body_->setAngularVelocity(ToBt(kinematic_ ? Vec3(0.0f) : idleAngularVelocity_));
  physics.ApplyGravity(*this);
  UpdateCcd();
}

// Saves the velocities so that disabling and re-enabling a moving body lets it carry on. The world
// holds raw pointers, so the body leaves it before being freed, and the body goes before the
// compound it points to.
void RigidBody::Destroy() {
  if (!physics_) return;
  if (body_) {
    idleVelocity_ = ToVec3(body_->getLinearVelocity());
    idleAngularVelocity_ = ToVec3(body_->getAngularVelocity());
    physics_->dynamics().removeRigidBody(body_.get());
  }
  body_.reset();
  compound_.reset();
  retired_.clear();
  members_.clear();
  triggers_.clear();
  shapeDirty_ = false;
  physics_ = nullptr;
}

// Stores the collider's pose relative to the GameObject's origin, not the centre of mass;
// RebuildShape subtracts com_ later. With an unrotated body at (10,0,0), an unrotated collider at
// (12,0,0) and a shape offset of (0,1,0), relPos_ is (2,1,0). The compound itself is unchanged
// until the rebuild.
void RigidBody::AddMember(Collider& c) {
  c.body_ = this;
  c.childIndex_ = static_cast<int>(members_.size());
  members_.push_back(&c);
  const Transform& bt = transform();
  const Transform& ct = c.transform();
  const Quat inv = glm::inverse(bt.rotation());
  c.relRot_ = glm::normalize(inv * ct.rotation());
  c.relPos_ = inv * (ct.position() + ct.rotation() * c.ShapeOffset(c.builtScale_) - bt.position());
}

void RigidBody::RemoveMember(Collider& c) {
  if (c.childIndex_ < 0 || c.childIndex_ >= static_cast<int>(members_.size())) return;
  // Leaves a hole instead of erasing, so the childIndex_ of the other members still matches the
  // current compound. RebuildShape closes the holes and renumbers.
  members_[static_cast<size_t>(c.childIndex_)] = nullptr;
  // The compound still points at the shape until RebuildShape replaces it.
  if (c.shape_) {
    c.shape_->setUserPointer(nullptr);
    c.shape_->setUserIndex(0);
    retired_.push_back(std::move(c.shape_));
  }
}

// Average of the members' centres weighted by volume, as if all had the same density. Volumes 1
// and 3 at x = 0 and x = 4 give x = 3. Without any volume the result is the GameObject's origin.
Vec3 RigidBody::AutoCenterOfMass() const {
  Vec3 sum(0.0f);
  float volume = 0.0f;
  for (const Collider* c : members_) {
    if (!c) continue;
    const float v = c->Volume(c->builtScale_);
    sum += c->relPos_ * v;
    volume += v;
  }
  return volume > 0.0f ? sum / volume : Vec3(0.0f);
}

void RigidBody::RebuildShape() {
  if (!body_) return;
  // Taken before com_ changes, so the object stays put while its centre moves. With com_ y = 1 and
  // Bullet's origin at y = 5, an unrotated object sits at y = 4; a new com_ y of 0.5 then puts
  // Bullet's origin at 4.5.
  const btTransform objectPose = body_->getWorldTransform() * Offset(-com_);
  std::erase(members_, nullptr);
  const Vec3 oldCom = com_;
  if (!comExplicit_) com_ = AutoCenterOfMass();
  auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(members_.size()));
  compound->setUserIndex(kCompoundShapeTag);
  compound->setUserPointer(this);
  for (size_t i = 0; i < members_.size(); ++i) {
    Collider* c = members_[i];
    c->childIndex_ = static_cast<int>(i);
    compound->addChildShape(ToBt(c->relPos_ - com_, c->relRot_), c->shape_.get());
  }
  btDiscreteDynamicsWorld& world = physics_->dynamics();
  const btVector3 v = body_->getLinearVelocity();
  const btVector3 w = body_->getAngularVelocity();
  // Taking the body out drops its broadphase proxy and the cached pairs that refer to the old
  // children; adding it back below creates them for the new compound.
  world.removeRigidBody(body_.get());
  body_->setCollisionShape(compound.get());
  compound_ = std::move(compound);
  // Shapes of removed colliders may be freed only now, when the old compound that pointed to them
  // is gone.
  retired_.clear();
  UpdateMassProperties();
  body_->setCenterOfMassTransform(objectPose * Offset(com_));
  world.addRigidBody(body_.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  body_->setLinearVelocity(v);
  body_->setAngularVelocity(w);
  if (kinematic_)
    body_->setActivationState(DISABLE_DEACTIVATION);
  else
    body_->activate(true);
  UpdateCcd();
  // Bullet measures joint frames from the centre of mass, so each joint is told how far it moved
  // to keep its anchor in place on the object.
  const Vec3 delta = com_ - oldCom;
  if (delta != Vec3(0.0f))
    for (ConfigurableJoint* j : joints_) j->ShiftFrame(*this, delta);
}

// Must run again after a change of mass, shape, centre of mass or kinematic state, as each one
// affects the inertia or the flags Bullet uses.
void RigidBody::UpdateMassProperties() {
  if (!body_) return;
  if (kinematic_) {
    body_->setMassProps(0.0f, btVector3(0, 0, 0));
    // Mass 0 marks a body static in Bullet; a kinematic one must stay in the moving list so Bullet
    // derives its velocity from each move.
    body_->setCollisionFlags((body_->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                             btCollisionObject::CF_KINEMATIC_OBJECT);
  } else {
    btVector3 inertia(0, 0, 0);
    if (compound_ && compound_->getNumChildShapes() > 0)
      compound_->calculateLocalInertia(mass_, inertia);
    else
      inertia = btVector3(1, 1, 1) * (0.4f * mass_);  // solid sphere of radius 1 m
    body_->setCollisionFlags(body_->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    body_->setMassProps(mass_, inertia);
  }
  body_->updateInertiaTensor();
}

void RigidBody::UpdateCcd() {
  appliedCcd_ = continuousCollision;
  ccdRadius_ = 0.0f;
  if (!body_ || !continuousCollision || !compound_ || compound_->getNumChildShapes() == 0) return;
  // The swept sphere must fit inside the body around its centre of mass, or it would catch on
  // things the body itself clears. (Bullet's own swept test skips compound shapes, so PhysicsWorld
  // runs this one after each tick.)
  btVector3 lo, hi;
  compound_->getAabb(btTransform::getIdentity(), lo, hi);
  // Distance from the centre of mass to the nearest face of the bounds. A box with half extents 1,
  // 0.5 and 2 around its centre gives 0.5 and a radius of 0.4. If the centre lies outside the
  // bounds this is negative, and the 0.01 m minimum applies.
  const float inner = std::min({-lo.x(), -lo.y(), -lo.z(), hi.x(), hi.y(), hi.z()});
  ccdRadius_ = std::max(0.01f, 0.8f * inner);
}

// Shifts the children by -delta and the body by +delta, so the shapes stay where they are in the
// world and the body need not leave it, unlike in RebuildShape. Moves under a micrometre are
// ignored. Without a Bullet body only the value is stored.
void RigidBody::MoveComTo(const Vec3& local) {
  if (!body_) {
    com_ = local;
    return;
  }
  physics_->Flush();
  const Vec3 delta = local - com_;
  if (SqrMagnitude(delta) < 1e-12f) return;
  const btTransform objectPose = body_->getWorldTransform() * Offset(-com_);
  com_ = local;
  for (int i = 0; i < compound_->getNumChildShapes(); ++i) {
    btTransform child = compound_->getChildTransform(i);
    child.setOrigin(child.getOrigin() - ToBt(delta));
    // The false argument puts off recomputing the bounds, which is done once after the loop
    // instead of for each child.
    compound_->updateChildTransform(i, child, false);
  }
  compound_->recalculateLocalAabb();
  const btVector3 v = body_->getLinearVelocity();
  const btVector3 w = body_->getAngularVelocity();
  body_->setCenterOfMassTransform(objectPose * Offset(com_));
  body_->setLinearVelocity(v);
  body_->setAngularVelocity(w);
  UpdateMassProperties();
  UpdateCcd();
  physics_->dynamics().updateSingleAabb(body_.get());
  for (ConfigurableJoint* j : joints_) j->ShiftFrame(*this, delta);
}

// ------------------------------------------------------------------------------------------ properties

void RigidBody::SetMass(float mass) {
  // Written as a negated comparison so that NaN, which fails every comparison, is refused too.
  if (!(mass > 0.0f) || !std::isfinite(mass)) {
    Log::Error(On("RigidBody", gameObject().path()) + "mass must be a positive number of kg, got " +
               std::to_string(mass) + "; keeping " + std::to_string(mass_) + ".");
    return;
  }
  mass_ = mass;
  UpdateMassProperties();
}

Vec3 RigidBody::centerOfMass() const {
  if (physics_) physics_->Flush();
  return com_;
}

void RigidBody::SetCenterOfMass(const Vec3& local) {
  if (!std::isfinite(local.x) || !std::isfinite(local.y) || !std::isfinite(local.z)) {
    Log::Error(On("RigidBody", gameObject().path()) + "the centre of mass must be finite; it is unchanged.");
    return;
  }
  // Game code re-applies its marker every step through a world-space round trip, which far from the
  // origin carries float noise of a tenth of a millimetre; moving the compound for that would rebuild
  // the body and its wheels' load shares every step. A millimetre is below anything a car can feel.
  if (comExplicit_ && SqrMagnitude(local - com_) < 1e-6f) return;
  // Set before MoveComTo, whose Flush may rebuild the compound; with the flag still false that
  // rebuild would first compute an automatic centre.
  comExplicit_ = true;
  MoveComTo(local);
}

// The flush brings the member list up to date before the average is taken. Outside a physics world
// com_ keeps its old value until the next RebuildShape replaces it.
void RigidBody::ResetCenterOfMass() {
  comExplicit_ = false;
  if (physics_) {
    physics_->Flush();
    MoveComTo(AutoCenterOfMass());
  }
}

Vec3 RigidBody::worldCenterOfMass() const {
  if (physics_) physics_->Flush();
  if (body_) return ToVec3(body_->getWorldTransform().getOrigin());
  return transform().TransformPoint(com_);
}

Vec3 RigidBody::inertiaTensor() const {
  if (physics_) physics_->Flush();
  if (!body_ || kinematic_) return Vec3(0.0f);
  return ToVec3(body_->getLocalInertia());
}

Vec3 RigidBody::velocity() const { return body_ ? ToVec3(body_->getLinearVelocity()) : idleVelocity_; }

void RigidBody::SetVelocity(const Vec3& v) {
  if (!body_) {
    idleVelocity_ = v;
    return;
  }
  if (kinematic_) return;
  body_->setLinearVelocity(ToBt(v));
  // Only a non-zero velocity wakes the body, so code that writes zero every step does not keep it
  // from sleeping.
  if (v != Vec3(0.0f)) body_->activate();
}

Vec3 RigidBody::angularVelocity() const { return body_ ? ToVec3(body_->getAngularVelocity()) : idleAngularVelocity_; }

void RigidBody::SetAngularVelocity(const Vec3& w) {
  // A negative limit counts as zero. The limit is applied at the time of the call, also to a
  // velocity stored for later.
  const float limit = std::max(0.0f, maxAngularVelocity);
  const Vec3 clamped = ClampMagnitude(w, limit);
  if (!body_) {
    idleAngularVelocity_ = clamped;
    return;
  }
  if (kinematic_) return;
  body_->setAngularVelocity(ToBt(clamped));
  if (clamped != Vec3(0.0f)) body_->activate();
}

// Linear velocity plus angular velocity × offset from the centre of mass. Turning at (0,2,0)
// rad/s, a point 3 m along +x gains (0,0,-6) m/s.
Vec3 RigidBody::GetPointVelocity(const Vec3& worldPoint) const {
  if (!body_) return idleVelocity_ + Cross(idleAngularVelocity_, worldPoint - worldCenterOfMass());
  const btVector3 rel = ToBt(worldPoint) - body_->getWorldTransform().getOrigin();
  return ToVec3(body_->getVelocityInLocalPoint(rel));
}

void RigidBody::SetKinematic(bool kinematic) {
  if (kinematic == kinematic_) return;
  kinematic_ = kinematic;
  if (!body_) return;
  btDiscreteDynamicsWorld& world = physics_->dynamics();
  world.removeRigidBody(body_.get());
  UpdateMassProperties();
  body_->setLinearVelocity(btVector3(0, 0, 0));
  body_->setAngularVelocity(btVector3(0, 0, 0));
  // Bullet derives a kinematic body's velocity from the gap between this transform and the current
  // one; a stale value would show up as a sudden velocity on the first kinematic tick.
  body_->setInterpolationWorldTransform(body_->getWorldTransform());
  world.addRigidBody(body_.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  if (kinematic_) {
    body_->setActivationState(DISABLE_DEACTIVATION);
  } else {
    // The plain setActivationState is ignored while the state is DISABLE_DEACTIVATION, so leaving
    // kinematic mode needs the forced variant before the body can sleep again.
    body_->forceActivationState(ACTIVE_TAG);
    body_->activate(true);
    appliedGravity_ = Vec3(0.0f);
    physics_->ApplyGravity(*this);
  }
  physics_->RefreshFilter(*this);
}

bool RigidBody::IsSleeping() const { return body_ && body_->getActivationState() == ISLAND_SLEEPING; }

void RigidBody::WakeUp() {
  if (body_ && !kinematic_) body_->activate(true);
}

void RigidBody::Sleep() {
  if (!body_ || kinematic_) return;
  body_->setLinearVelocity(btVector3(0, 0, 0));
  body_->setAngularVelocity(btVector3(0, 0, 0));
  body_->setActivationState(ISLAND_SLEEPING);
}

// ------------------------------------------------------------------------------------------ forces

Quat RigidBody::bodyRotation() const {
  return body_ ? ToQuat(body_->getWorldTransform().getRotation()) : transform().rotation();
}

// Force and Acceleration act over the coming tick; Impulse and VelocityChange alter the velocity
// at once. On a 2 kg body a value of 10 means 5 m/s², 10 m/s², 5 m/s and 10 m/s in the order of
// the cases. Kinematic bodies ignore all four.
void RigidBody::AddForce(const Vec3& force, ForceMode mode) {
  if (!body_ || kinematic_) return;
  const btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force:
      body_->applyCentralForce(f);
      break;
    case ForceMode::Acceleration:
      body_->applyCentralForce(f * mass_);
      break;
    case ForceMode::Impulse:
      body_->applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      body_->setLinearVelocity(body_->getLinearVelocity() + f);
      break;
  }
  if (force != Vec3(0.0f)) body_->activate();
}

void RigidBody::AddRelativeForce(const Vec3& force, ForceMode mode) { AddForce(bodyRotation() * force, mode); }

void RigidBody::AddTorque(const Vec3& torque, ForceMode mode) {
  if (!body_ || kinematic_) return;
  const btVector3 t = ToBt(torque);
  switch (mode) {
    case ForceMode::Force:
      body_->applyTorque(t);
      break;
    case ForceMode::Acceleration: {
      // The torque that gives this angular acceleration: I_world · α, I_world = R · I_local · Rᵀ.
      const btMatrix3x3& r = body_->getWorldTransform().getBasis();
      // Bullet multiplies two vectors component by component, so the local inertia acts as a
      // diagonal matrix here. Unrotated, with inertia (2,3,4), an acceleration of (0,1,0) needs a
      // torque of (0,3,0).
      body_->applyTorque(r * (body_->getLocalInertia() * (r.transpose() * t)));
      break;
    }
    case ForceMode::Impulse:
      body_->applyTorqueImpulse(t);
      break;
    case ForceMode::VelocityChange:
      body_->setAngularVelocity(body_->getAngularVelocity() + t);
      break;
  }
  if (torque != Vec3(0.0f)) body_->activate();
}

void RigidBody::AddRelativeTorque(const Vec3& torque, ForceMode mode) { AddTorque(bodyRotation() * torque, mode); }

// The offset from the centre of mass adds spin to the push. Scaling by mass_ makes only the linear
// part independent of mass; the spin still depends on the body's inertia.
void RigidBody::AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
  if (!body_ || kinematic_) return;
  const btVector3 rel = ToBt(worldPoint) - body_->getWorldTransform().getOrigin();
  const btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force:
      body_->applyForce(f, rel);
      break;
    case ForceMode::Acceleration:
      body_->applyForce(f * mass_, rel);
      break;
    case ForceMode::Impulse:
      body_->applyImpulse(f, rel);
      break;
    case ForceMode::VelocityChange:
      body_->applyImpulse(f * mass_, rel);
      break;
  }
  if (force != Vec3(0.0f)) body_->activate();
}

// ------------------------------------------------------------------------------------------ pose

void RigidBody::MovePosition(const Vec3& position) {
  movePosition_ = position;
  hasMovePosition_ = true;
}

void RigidBody::MoveRotation(const Quat& rotation) {
  moveRotation_ = glm::normalize(rotation);
  hasMoveRotation_ = true;
}

// Bullet's current pose with the centre-of-mass offset taken out, which can be ahead of the
// transform until the pose is written back. RebuildShape and MoveComTo change com_ and the Bullet
// pose together, so no flush is needed.
Vec3 RigidBody::position() const {
  if (!body_) return transform().position();
  const btTransform pose = body_->getWorldTransform() * Offset(-com_);
  return ToVec3(pose.getOrigin());
}

Quat RigidBody::rotation() const {
  if (!body_) return transform().rotation();
  return glm::normalize(ToQuat(body_->getWorldTransform().getRotation()));
}

}  // namespace platform
