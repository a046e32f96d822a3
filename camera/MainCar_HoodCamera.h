#pragma once

#include "platform/scene/Scene.h"

namespace platform {
class RigidBody;
}

// Marks the hood view anchor inside a vehicle template; the player camera rig finds it among the
// vehicle's descendants and parents itself to it. The rig calls FixShake when it enters the hood view.
class MainCar_HoodCamera : public platform::Component {
 public:
  // Clears the interpolation of a rigid body on this object for one physics step, so the rig does
  // not inherit a stale interpolated pose; does nothing without a body.
  void FixShake();

  // The steps of FixShake for `body`: interpolation off at the next physics step, back on at the one
  // after. Shared with the wheel anchor, which fixes its shake the same way.
  static platform::Routine FixShakeSteps(platform::Ref<platform::RigidBody> body);
};
