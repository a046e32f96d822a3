/*
 * Registers a collider with the physics world while it is enabled and answers questions about its
 * body and bounds. Both queries call Flush first when registered, before reading the fields the
 * world maintains.
 */
#include "platform/physics/Collider.h"

#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace platform {

Collider::Collider() = default;

// Copies the settings only. The physics pointers and shape keep their defaults, so the copy starts
// unregistered.
Collider::Collider(const Collider& other) : Component(other), isTrigger(other.isTrigger), material(other.material) {}

Collider::~Collider() {
  if (physics_) physics_->RemoveCollider(*this);
}

void Collider::OnEnable() { world().Module<PhysicsWorld>().AddCollider(*this); }

void Collider::OnDisable() {
  if (physics_) physics_->RemoveCollider(*this);
}

RigidBody* Collider::attachedRigidbody() const {
  if (!physics_) return gameObject().GetComponentInParent<RigidBody>();
  physics_->Flush();
  return body_;
}

Bounds Collider::bounds() const {
  if (physics_) physics_->Flush();
  btVector3 lo, hi;
  if (object_) {
    shape_->getAabb(object_->getWorldTransform(), lo, hi);
  } else if (body_ && body_->compound_ && childIndex_ >= 0 && childIndex_ < body_->compound_->getNumChildShapes()) {
    // The child's transform is relative to the body, so the body's pose must be on the left.
    const btTransform world = body_->body_->getWorldTransform() * body_->compound_->getChildTransform(childIndex_);
    body_->compound_->getChildShape(childIndex_)->getAabb(world, lo, hi);
  } else {
    return Bounds(transform().position(), Vec3(0.0f));
  }
  return Bounds(ToVec3((lo + hi) * 0.5f), ToVec3(hi - lo));
}

}  // namespace platform
