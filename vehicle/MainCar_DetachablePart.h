#pragma once

#include "platform/physics/ConfigurableJoint.h"
#include "platform/scene/Scene.h"

namespace platform {
class RigidBody;
struct Collision;
}  // namespace platform

// A jointed body part (bumper, hood, door) held locked in place until collisions have used up its
// strength; then its joint gets back the motions it was authored with, so it hangs, swings or falls
// off as the template says.
class MainCar_DetachablePart : public platform::Component {
 public:
  // The joint of the part and its six motions as authored (restored when the part is released).
  struct DetachableJoint {
    platform::Ref<platform::ConfigurableJoint> joint;
    platform::JointMotion jointMotionAngularX = platform::JointMotion::Locked;
    platform::JointMotion jointMotionAngularY = platform::JointMotion::Locked;
    platform::JointMotion jointMotionAngularZ = platform::JointMotion::Locked;
    platform::JointMotion jointMotionX = platform::JointMotion::Locked;
    platform::JointMotion jointMotionY = platform::JointMotion::Locked;
    platform::JointMotion jointMotionZ = platform::JointMotion::Locked;
    int strength = 25000;  // carried for templates; nothing reads it
  };

  platform::Ref<platform::Transform> COM;  // optional centre-of-mass marker of the part
  platform::Ref<platform::RigidBody> rigid;
  bool lockAtStart = true;
  float strength = 100.0f;  // each collision takes 100 × its speed (m/s); released at 0
  DetachableJoint detachableJoint;

  // Remembers the joint's six motions, then locks all six.
  void LockParts();
  // Gives the joint back its remembered motions (nothing without a joint).
  void DamageParts();
  // True once the part has been released.
  bool released() const { return released_; }

  void Start() override;
  void OnCollisionEnter(const platform::Collision& collision) override;

 private:
  bool released_ = false;
};
