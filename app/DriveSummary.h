#pragma once

#include <cstdio>
#include <string>
#include <vector>

/// One physics-step reading of the car under test.
struct DriveSample {
  float time = 0.0f;      // s since the script started
  float speedKmh = 0.0f;  // signed: negative when rolling backwards
  int gear = 0;
  int direction = 1;  // 1 forward, -1 reverse, 0 neutral
  float rpm = 0.0f;
  float clutch = 0.0f;
  float throttle = 0.0f;
  float brake = 0.0f;
  float steer = 0.0f;
  float distance = 0.0f;      // m travelled since the start
  float lateralAccel = 0.0f;  // m/s², sideways in the car's frame
  int phase = 0;              // index of the script phase
};

/// Collects samples of a scripted drive and works out the figures a car author tunes against.
class DriveSummary {
 public:
  void Add(const DriveSample& s);
  const std::vector<DriveSample>& samples() const { return samples_; }

  /// Seconds from standstill to 100 km/h (interpolated between samples); < 0 when never reached.
  float ZeroTo100() const;
  float TopSpeed() const;
  /// Speeds at which the gearbox went up a forward gear, in order.
  std::vector<float> UpshiftSpeeds() const;
  /// Metres travelled during the phase labelled "brake" once it began at 100 km/h or more; < 0 if none.
  float BrakeDistance(int brakePhase) const;
  bool ReverseEngaged() const;
  /// Fastest backwards speed, km/h (positive); 0 when it never rolled back.
  float ReverseTopSpeed() const;
  /// How often the gearbox direction (forward, neutral, reverse) changed.
  int DirectionChanges() const;
  /// Mean sideways acceleration in g over the second half of the given phase.
  float LateralG(int phase) const;

  /// The CSV trace: time, speed, gear, direction, rpm, clutch, throttle, brake, steer.
  void WriteCsv(std::FILE* out) const;
  /// The `key: value` summary lines.
  void WriteSummary(std::FILE* out, int brakePhase, int circlePhase) const;

 private:
  std::vector<DriveSample> samples_;
};
