#pragma once

#include "platform/scene/Scene.h"

// Marks the hood view anchor inside a vehicle template; the player camera rig finds it among the
// vehicle's descendants and parents itself to it. The rig calls FixShake when it enters the hood view.
class MainCar_HoodCamera : public platform::Component {
 public:
  // Clears the interpolation of a rigid body on this object for one physics step, so the rig does
  // not inherit a stale interpolated pose; does nothing without a body.
  void FixShake();

 private:
  platform::Routine FixShakeSteps();
};
