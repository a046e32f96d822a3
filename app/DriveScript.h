#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Result.h"

/// One phase of a scripted drive: the pedals and steering a player would hold, until a condition ends it.
struct DrivePhase {
  std::string label;
  float throttle = 0.0f;   // 0..1
  float brake = 0.0f;      // 0..1
  float steer = 0.0f;      // -1..1
  float handbrake = 0.0f;  // 0..1
  /// When set, throttle and brake are worked by a speed holder aiming at this many km/h.
  std::optional<float> holdSpeedKmh;
  float maxSeconds = 10.0f;                   // the phase ends after this long whatever else happens
  std::optional<float> untilSpeedAtLeastKmh;  // ends early once this fast
  std::optional<float> untilSpeedAtMostKmh;   // ends early once this slow
};

/// A timed input script for the headless drive tool.
struct DriveScript {
  std::string name;
  std::vector<DrivePhase> phases;

  float totalMaxSeconds() const;

  /// The built-in scripts: "accel", "brake", "reverse", "circle".
  static std::optional<DriveScript> BuiltIn(const std::string& name);
  static std::vector<std::string> BuiltInNames();
  /// A JSON script file: {"name": "...", "phases": [{"throttle": 1, "seconds": 5, "untilSpeedAtLeast": 100}, ...]},
  /// or an error naming the file, the phase and the field.
  static platform::Result<DriveScript> Load(const std::filesystem::path& file);
  /// A built-in name or a file path.
  static platform::Result<DriveScript> Resolve(const std::string& nameOrPath);
};
