#pragma once

#include "platform/scene/Scene.h"

// Marks the wheel view anchor inside a vehicle template; the player camera rig finds it among the
// vehicle's descendants and parents itself to it. The rig parents itself here in the wheel view.
class MainCar_WheelCamera : public platform::Component {
 public:
  // Clears the interpolation of a rigid body on this object for one physics step, so the rig does
  // not inherit a stale interpolated pose; does nothing without a body.
  void FixShake();
};
