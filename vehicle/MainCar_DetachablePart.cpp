/*
 * Takes a jointed part from locked to released. Start finds the joint and, if lockAtStart is set,
 * has LockParts save and freeze its motions; collisions then drain strength until DamageParts
 * writes the saved motions back. Without a joint the component switches itself off.
 */
#include "vehicle/MainCar_DetachablePart.h"

#include "platform/physics/Collision.h"
#include "platform/physics/RigidBody.h"

using namespace platform;

void MainCar_DetachablePart::Start() {
  rigid = GetComponent<RigidBody>();
  // The marker has a world position, so it is converted into the part's local space first.
  if (rigid && COM) rigid->SetCenterOfMass(transform().InverseTransformPoint(COM->position()));
  ConfigurableJoint* joint = GetComponent<ConfigurableJoint>();
  if (!joint) {
    SetEnabled(false);
    return;
  }
  detachableJoint.joint = joint;
  if (lockAtStart) LockParts();
}

void MainCar_DetachablePart::LockParts() {
  ConfigurableJoint* joint = detachableJoint.joint.get();
  if (!joint) return;
  // Save before locking: the writes below overwrite the joint's own values. A second call while
  // locked would save Locked as the motions to restore.
  detachableJoint.jointMotionAngularX = joint->angularXMotion;
  detachableJoint.jointMotionAngularY = joint->angularYMotion;
  detachableJoint.jointMotionAngularZ = joint->angularZMotion;
  detachableJoint.jointMotionX = joint->xMotion;
  detachableJoint.jointMotionY = joint->yMotion;
  detachableJoint.jointMotionZ = joint->zMotion;
  joint->angularXMotion = joint->angularYMotion = joint->angularZMotion = JointMotion::Locked;
  joint->xMotion = joint->yMotion = joint->zMotion = JointMotion::Locked;
}

void MainCar_DetachablePart::DamageParts() {
  ConfigurableJoint* joint = detachableJoint.joint.get();
  if (!joint) return;
  joint->angularXMotion = detachableJoint.jointMotionAngularX;
  joint->angularYMotion = detachableJoint.jointMotionAngularY;
  joint->angularZMotion = detachableJoint.jointMotionAngularZ;
  joint->xMotion = detachableJoint.jointMotionX;
  joint->yMotion = detachableJoint.jointMotionY;
  joint->zMotion = detachableJoint.jointMotionZ;
}

void MainCar_DetachablePart::OnCollisionEnter(const Collision& collision) {
  // With the default strength of 100, a hit at 0.25 m/s takes 25 and leaves 75. Strength keeps
  // falling after the release, so released_ makes DamageParts run just once.
  strength -= 100.0f * Magnitude(collision.relativeVelocity);
  if (strength <= 0.0f && !released_) {
    released_ = true;
    DamageParts();
  }
}
