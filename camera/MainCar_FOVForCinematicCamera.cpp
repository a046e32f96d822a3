/*
 * Looks up the cinematic anchor once in Awake, then writes FOV over its targetFOV on each Update,
 * so other values set there do not last.
 */
#include "camera/MainCar_FOVForCinematicCamera.h"

#include "camera/MainCar_CinematicCamera.h"

void MainCar_FOVForCinematicCamera::Awake() {
  cinematicCamera = GetComponentInParent<MainCar_CinematicCamera>();
  if (!cinematicCamera)
    platform::Log::Warning("MainCar_FOVForCinematicCamera on \"" + gameObject().name +
                           "\" has no MainCar_CinematicCamera above it; its FOV goes nowhere");
}

void MainCar_FOVForCinematicCamera::Update() {
  if (cinematicCamera) cinematicCamera->targetFOV = FOV;
}
