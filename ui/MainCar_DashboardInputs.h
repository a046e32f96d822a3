#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "vehicle/MainCarControllerVV3.h"

class MainCar_Settings;

// The values the HUD shows, copied from the player vehicle every frame, and the gauge needles they
// turn. While the vehicle is not under the player's control every value and needle keeps its last state.
class MainCar_DashboardInputs : public platform::Component {
 public:
  MainCar_Settings* MainCarSettingsInstance = nullptr;

  // Needle images, turned about the screen axis (clockwise for a rising value).
  platform::Ref<platform::GameObject> RPMNeedle, KMHNeedle, turboNeedle, NoSNeedle, heatNeedle, fuelNeedle;
  // Whole gauges, shown only when the vehicle has the system.
  platform::Ref<platform::GameObject> turboGauge, NOSGauge, heatGauge, fuelGauge;

  // Current needle angles, degrees.
  float RPMNeedleRotation = 0.0f, KMHNeedleRotation = 0.0f, BoostNeedleRotation = 0.0f, NoSNeedleRotation = 0.0f,
        heatNeedleRotation = 0.0f, fuelNeedleRotation = 0.0f;

  float RPM = 0.0f;   // engine rpm
  float KMH = 0.0f;   // km/h
  int direction = 1;  // 1 forward, -1 reverse
  float Gear = 0.0f;  // gear index, 0 first
  bool changingGear = false;
  bool NGear = false;
  bool ABS = false;   // intervening now
  bool ESP = false;   // intervening now
  bool Park = false;  // handbrake above 0.1
  bool Headlights = false;
  MainCarControllerVV3::IndicatorsOn indicators = MainCarControllerVV3::IndicatorsOn::Off;

  // Needle angles, degrees, for a vehicle's readings (the speed needle in the settings' units).
  static float RPMAngle(float rpm) { return rpm / 50.0f; }
  static float SpeedAngle(float kmh, bool mph) { return mph ? kmh * 0.62f : kmh; }

  void Update() override;

 private:
  MainCar_Settings& Settings();
};
