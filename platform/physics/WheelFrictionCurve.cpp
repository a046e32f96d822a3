#include "platform/physics/WheelFrictionCurve.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Shortest slip span the curve treats as non-degenerate; shorter spans become steps.
constexpr float kMinSpan = 1e-6f;

float NonNegative(float v) { return std::isfinite(v) && v > 0.0f ? v : 0.0f; }

}  // namespace

// Rise: the cubic Hermite from (0, 0) with slope 2 * value / slip to the extremum with slope 0; its
// cubic term cancels, leaving value * t * (2 - t) with t = slip / extremumSlip. The initial slope
// (twice the secant) is what gives a tyre its cornering stiffness; a zero slope there would let small
// slips slide freely.
// Fall: the Hermite with zero slope at both ends (smoothstep) from the extremum to the asymptote.
float WheelFrictionCurve::Evaluate(float slip) const {
  const float s = std::fabs(slip);
  if (!std::isfinite(s)) return NonNegative(asymptoteValue);
  if (s <= 0.0f) return 0.0f;
  const float exS = NonNegative(extremumSlip);
  const float exV = NonNegative(extremumValue);
  const float asS = NonNegative(asymptoteSlip);
  const float asV = NonNegative(asymptoteValue);
  if (s < exS) {
    const float t = s / exS;
    return exV * t * (2.0f - t);
  }
  if (asS - exS < kMinSpan || s >= asS) return s <= exS ? exV : asV;
  const float u = (s - exS) / (asS - exS);
  return exV + (asV - exV) * u * u * (3.0f - 2.0f * u);
}

float WheelFrictionCurve::Slope(float slip) const {
  const float s = std::fabs(slip);
  if (!std::isfinite(s)) return 0.0f;
  const float exS = NonNegative(extremumSlip);
  const float exV = NonNegative(extremumValue);
  const float asS = NonNegative(asymptoteSlip);
  const float asV = NonNegative(asymptoteValue);
  if (s < exS) return 2.0f * exV * (1.0f - s / exS) / exS;
  if (asS - exS < kMinSpan || s >= asS) return 0.0f;
  const float span = asS - exS;
  const float u = (s - exS) / span;
  return (asV - exV) * 6.0f * u * (1.0f - u) / span;
}

float WheelFrictionCurve::Peak() const { return std::max(NonNegative(extremumValue), NonNegative(asymptoteValue)); }

bool WheelFrictionCurve::IsValid() const {
  for (float v : {extremumSlip, extremumValue, asymptoteSlip, asymptoteValue, stiffness})
    if (!std::isfinite(v) || v < 0.0f) return false;
  return true;
}

}  // namespace platform
