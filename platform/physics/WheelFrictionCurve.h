#pragma once

namespace platform {

/// Tyre grip against slip: a smooth rise from (0, 0) to the extremum, a smooth fall (or rise) to the
/// asymptote, flat beyond. Values are friction coefficients (force / normal load); stiffness scales
/// the whole curve (the ground's grip factor).
struct WheelFrictionCurve {
  float extremumSlip = 0.4f;    // slip of peak grip (forward: ratio, sideways: radians)
  float extremumValue = 1.0f;   // grip at the extremum
  float asymptoteSlip = 0.8f;   // slip from which grip stays flat
  float asymptoteValue = 0.5f;  // grip at and beyond the asymptote
  float stiffness = 1.0f;       // multiplier on every value

  /// Grip coefficient at |slip|, stiffness not applied. Negative or non-finite values read as 0.
  float Evaluate(float slip) const;
  /// d Evaluate / d |slip| at |slip|, stiffness not applied.
  float Slope(float slip) const;
  /// Largest value the curve reaches, stiffness not applied.
  float Peak() const;
  /// True when every field is finite and not negative.
  bool IsValid() const;

  bool operator==(const WheelFrictionCurve&) const = default;
};

}  // namespace platform
