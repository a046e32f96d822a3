#pragma once

#include "platform/scene/Scene.h"

class MainCar_CinematicCamera;

// Carries an animatable field of view into the cinematic anchor above it, every frame.
class MainCar_FOVForCinematicCamera : public platform::Component {
 public:
  platform::Ref<MainCar_CinematicCamera> cinematicCamera;  // found among the ancestors at creation
  float FOV = 30.0f;                                       // degrees

  void Awake() override;
  void Update() override;
};
