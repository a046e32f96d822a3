#pragma once

// The driver's input record passed from the input layer to a player vehicle. Setters overwrite only
// the fields they name.
class MainCar_Inputs {
 public:
  float throttleInput = 0.0f;  // 0..1 (a gamepad passes its raw trigger value)
  float brakeInput = 0.0f;     // 0..1 (gamepad: raw trigger value)
  float steerInput = 0.0f;     // -1 left .. 1 right
  float clutchInput = 0.0f;    // carried for outside writers; no reader
  float handbrakeInput = 0.0f;
  float boostInput = 0.0f;
  int gearInput = 0;  // carried for outside writers; no reader

  void SetInput(float throttle, float brake, float steer, float clutch, float handbrake, float boost) {
    SetInput(throttle, brake, steer, clutch, handbrake);
    boostInput = boost;
  }
  void SetInput(float throttle, float brake, float steer, float clutch, float handbrake) {
    SetInput(throttle, brake, steer, handbrake);
    clutchInput = clutch;
  }
  void SetInput(float throttle, float brake, float steer, float handbrake) {
    SetInput(throttle, brake, steer);
    handbrakeInput = handbrake;
  }
  void SetInput(float throttle, float brake, float steer) {
    throttleInput = throttle;
    brakeInput = brake;
    steerInput = steer;
  }
};
