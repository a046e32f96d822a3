#pragma once

#include <string>

// One handling preset of the settings asset. Applying it copies the assist flags to a vehicle and
// clamps the vehicle's handling values into the ranges below; the wheels take the friction-curve shape.
struct BehaviorType {
  std::string behaviorName = "New Behavior";

  bool steeringHelper = true;
  bool tractionHelper = true;
  bool ABS = false;
  bool ESP = false;
  bool TCS = false;
  // Wheels reshape their friction curves every physics step from how much they slide.
  bool applyExternalWheelFrictions = false;
  // The vehicle adds a yaw torque from steering and throttle every physics step.
  bool applyRelativeTorque = false;

  float highSpeedSteerAngleMinimum = 40.0f;  // degrees
  float highSpeedSteerAngleMaximum = 40.0f;
  float highSpeedSteerAngleAtspeedMinimum = 100.0f;  // km/h
  float highSpeedSteerAngleAtspeedMaximum = 100.0f;
  float steerHelperAngularVelStrengthMinimum = 0.1f;
  float steerHelperAngularVelStrengthMaximum = 0.1f;
  float steerHelperLinearVelStrengthMinimum = 0.1f;
  float steerHelperLinearVelStrengthMaximum = 0.1f;
  float tractionHelperStrengthMinimum = 0.1f;
  float tractionHelperStrengthMaximum = 0.1f;
  float antiRollFrontHorizontalMinimum = 1000.0f;
  float antiRollRearHorizontalMinimum = 1000.0f;
  float gearShiftingDelayMaximum = 0.15f;  // seconds
  float angularDrag = 0.1f;                // lower bound for the body's angular drag

  // Friction-curve shape given to every wheel (stiffness stays with the ground table).
  float forwardExtremumSlip = 0.4f;
  float forwardExtremumValue = 1.0f;
  float forwardAsymptoteSlip = 0.8f;
  float forwardAsymptoteValue = 0.5f;
  float sidewaysExtremumSlip = 0.2f;
  float sidewaysExtremumValue = 1.0f;
  float sidewaysAsymptoteSlip = 0.5f;
  float sidewaysAsymptoteValue = 0.75f;
};
