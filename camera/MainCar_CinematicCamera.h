#pragma once

#include "platform/scene/Scene.h"

// The cinematic view anchor: runs 10 m ahead of the followed vehicle looking back at it. The rig
// attaches to `pivot` (which an animation may move) and takes targetFOV as its field of view.
class MainCar_CinematicCamera : public platform::Component {
 public:
  platform::Ref<platform::GameObject> pivot;  // made as the child "Pivot" before the first frame if unset
  platform::Vec3 targetPosition{0.0f};
  float targetFOV = 60.0f;  // degrees

  void Start() override;
  void Update() override;
};
