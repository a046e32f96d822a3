#pragma once

#include "platform/scene/Scene.h"

// The road-side view anchor: waits by the road while the followed vehicle drives past, zooming in as
// it goes away, and jumps ahead of it once it is further than maxDistance. Active only while the
// rig's fixed view has it tracking (canTrackNow). Units: metres, degrees, km/h.
class MainCar_FixedCamera : public platform::Component {
 public:
  platform::Vec3 targetPosition{0.0f};  // point the anchor looks at
  float maxDistance = 50.0f;            // m; relocation distance and reach of the placement ray
  float distance = 0.0f;                // m to the vehicle, this late step
  float minimumFOV = 20.0f;             // degrees when the vehicle is far
  float maximumFOV = 60.0f;             // degrees when near (beyond a tenth of maxDistance)
  bool canTrackNow = false;             // set by the rig while the view is FIXED

  // Moves the anchor ahead of the vehicle: onto the first wall along a jittered forward ray, or 90 %
  // of maxDistance ahead when the ray finds none.
  void ChangePosition();

  void LateUpdate() override;
};
