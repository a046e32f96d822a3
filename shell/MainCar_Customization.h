#pragma once

#include "platform/core/Math.h"
#include "vehicle/MainCarControllerVV3.h"

namespace platform {
class GameObject;
}

// Changes one vehicle's tuning and looks, and stores and restores them per vehicle. Every key is the
// vehicle object's name followed by a suffix ("_FrontCamber", ..., "NOS", "Turbo", "ExhaustFlame",
// "RevLimiter"); floats and the drivetrain name go to the store directly, booleans and colours
// through Main_PlayerPrefsX. Every operation does nothing for a missing vehicle. Main thread only.
class MainCar_Customization {
 public:
  MainCar_Customization() = delete;
  using WheelType = MainCarControllerVV3::WheelType;

  static bool CheckVehicle(const MainCarControllerVV3* vehicle) { return vehicle != nullptr; }

  // Customization mode: control off and the dashboard in Customization; leaving turns the previews
  // off, gives control back and the dashboard Full. The player camera goes to TPS either way.
  static void SetCustomizationMode(MainCarControllerVV3* vehicle, bool state);
  static void SetSmokeParticle(MainCarControllerVV3* vehicle, bool state);
  static void SetExhaustFlame(MainCarControllerVV3* vehicle, bool state);
  // Start colour of every wheel particle emitter: rgb of `color`, each keeping its alpha.
  static void SetSmokeColor(MainCarControllerVV3* vehicle, int indexOfGroundMaterial, platform::Color color);
  static void SetHeadlightsColor(MainCarControllerVV3* vehicle, platform::Color color);
  static void SetFrontCambers(MainCarControllerVV3* vehicle, float camberAngle);
  static void SetRearCambers(MainCarControllerVV3* vehicle, float camberAngle);
  // Fits rim template `wheel` on every wheel (mirrored on the right side); applyRadius sizes the
  // physics wheels to the rim.
  static void ChangeWheels(MainCarControllerVV3* vehicle, const platform::GameObject* wheel, bool applyRadius);
  // Spring target = 1 - targetPosition, clamped to 0..1.
  static void SetFrontSuspensionsTargetPos(MainCarControllerVV3* vehicle, float targetPosition);
  static void SetRearSuspensionsTargetPos(MainCarControllerVV3* vehicle, float targetPosition);
  static void SetAllSuspensionsTargetPos(MainCarControllerVV3* vehicle, float targetPosition);
  // m; a distance <= 0 becomes 0.05.
  static void SetFrontSuspensionsDistances(MainCarControllerVV3* vehicle, float distance);
  static void SetRearSuspensionsDistances(MainCarControllerVV3* vehicle, float distance);
  // Both wheels of the axle get the value and the left wheel's other spring settings.
  static void SetFrontSuspensionsSpringForce(MainCarControllerVV3* vehicle, float targetValue);
  static void SetRearSuspensionsSpringForce(MainCarControllerVV3* vehicle, float targetValue);
  static void SetFrontSuspensionsSpringDamper(MainCarControllerVV3* vehicle, float targetValue);
  static void SetRearSuspensionsSpringDamper(MainCarControllerVV3* vehicle, float targetValue);
  static void SetDrivetrainMode(MainCarControllerVV3* vehicle, WheelType mode);
  static void SetGearShiftingThreshold(MainCarControllerVV3* vehicle, float targetValue);
  static void SetClutchThreshold(MainCarControllerVV3* vehicle, float targetValue);
  static void SetCounterSteering(MainCarControllerVV3* vehicle, bool state);
  static void SetNOS(MainCarControllerVV3* vehicle, bool state);
  static void SetTurbo(MainCarControllerVV3* vehicle, bool state);
  static void SetUseExhaustFlame(MainCarControllerVV3* vehicle, bool state);
  static void SetRevLimiter(MainCarControllerVV3* vehicle, bool state);
  static void SetESP(MainCarControllerVV3* vehicle, bool state);
  static void SetABS(MainCarControllerVV3* vehicle, bool state);
  static void SetTCS(MainCarControllerVV3* vehicle, bool state);
  static void SetSH(MainCarControllerVV3* vehicle, bool state);
  static void SetSHStrength(MainCarControllerVV3* vehicle, float value);
  // km/h, clamped to 10..300.
  static void SetMaximumSpeed(MainCarControllerVV3* vehicle, float targetValue);
  // N m, clamped to 50..50000.
  static void SetMaximumTorque(MainCarControllerVV3* vehicle, float targetValue);
  // N m, clamped to 0..50000.
  static void SetMaximumBrake(MainCarControllerVV3* vehicle, float targetValue);
  static void Repair(MainCarControllerVV3* vehicle);
  // Automatic gearbox for every vehicle (the settings asset).
  static void SetTransmission(bool automatic);
  static void OverrideMainCar(MainCarControllerVV3* vehicle) { (void)CheckVehicle(vehicle); }

  static void SaveStats(MainCarControllerVV3* vehicle);
  // Applies every stored value through its setter, the vehicle's own value standing in for a missing
  // key. A stored value that cannot be read back (wrong kind, not a number, a bool other than 0/1, a
  // colour of fewer than four parts) is reported with a warning naming the key and the vehicle's own
  // value is kept.
  static void LoadStats(MainCarControllerVV3* vehicle);
  // defaultCar's values through the same setters, white smoke and lights, then SaveStats.
  static void ResetStats(MainCarControllerVV3* vehicle, const MainCarControllerVV3* defaultCar);

  /// "FWD", "RWD", "AWD" or "BIASED".
  static const char* WheelTypeName(WheelType type);
};
