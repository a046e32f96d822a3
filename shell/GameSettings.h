#pragma once

#include <cstdint>

// The player's settings, kept in the preference store and applied to the game: steering method (the
// touch-control modes of the settings asset), tilt sensitivity and calibration, speed units, sound
// and music volume, graphics quality. A stored value out of its range reads as the default with a
// warning naming the key.
struct GameSettings {
  int32_t steeringMethod = 0;    // MainCar_Settings::MobileController: 0 buttons, 1 tilt, 2 wheel, 3 joystick
  float tiltSensitivity = 2.0f;  // 0.5..5, gain on the tilt angle
  float tiltCalibration = 0.0f;  // accelerometer x taken as straight ahead, -1..1
  int32_t units = 0;             // MainCar_Settings::Units: 0 km/h, 1 mph
  float soundVolume = 1.0f;      // 0..1
  float musicVolume = 0.7f;      // 0..1
  int32_t quality = 3;           // QualitySettings level 0..5

  static GameSettings Load();
  /// Stores every value; false when the store refused one.
  bool Save() const;
  /// Puts the values into the settings asset, the touch controls and the renderer's quality level.
  void Apply() const;
};
