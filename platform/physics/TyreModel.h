#pragma once

#include "platform/physics/WheelFrictionCurve.h"

namespace platform {

// Tyre, slip and spin model of one suspension wheel, on plain numbers so it can be tested alone.
//
// Frame: f = rolling direction in the ground plane, s = n x f (to its right), n = ground normal.
// u, w = velocity of the body's contact point over the ground along f and s (m/s); omega = wheel
// spin (rad/s, + rolls forward); r = radius; N = normal load (the suspension force, N); I = wheel
// inertia (kg m^2); h = sub-step (s). The body's corner is modelled as an outside force E (its
// sprung mass times gravity and the spring's tilt, N) and response masses Mu, Mw along f and s: the
// newton-seconds that change the contact point's speed by 1 m/s while every wheel of the body pushes
// at once. The caller keeps them at or below the body's true response, so a correction that aims
// for a speed never carries it past that speed.
//
// Slips, with a bounded denominator so they stay finite and continuous as the car stops:
//   forwardSlip  kappa = (omega r - u) / max(|u|, |omega r|, vMin)       + spin, -1 locked
//   sidewaysSlip alpha = atan(w / max(|u|, vMin))                         radians, + sliding right
// vMin = 1 m/s: above it kappa is the usual slip ratio and alpha the slip angle; below it both fade
// linearly to 0 with the sliding speed, so no reading blows up near standstill. |kappa| <= 2 and
// |alpha| < pi/2 always.
//
// Combined slip (normalised), so grip is shared between the two directions without exceeding either
// curve, and pure slips give exactly the curves:
//   nx = kappa / forward.extremumSlip, ny = alpha / sideways.extremumSlip, rho = |(nx, ny)|
//   Fx = +forward(rho * forward.extremumSlip)  * forward.stiffness  * N * nx / rho    (on the body, along f)
//   Fy = -sideways(rho * sideways.extremumSlip) * sideways.stiffness * N * ny / rho   (against the slide)
// The result is then held inside the friction ellipse (Fx / FxPeak)^2 + (Fy / FyPeak)^2 <= 1 with
// FxPeak = forward.Peak() * stiffness * N (likewise y), which also bounds the corrections below.
//
// Integration, because a tyre is far stiffer than a 20 kg wheel or one step of the body can follow
// (explicit forces at 0.02 s oscillate and at 0.033 s diverge): each force is linearised around the
// sub-step's state, F = F0 + C * (change of slip speed), and solved together with the end-of-step
// wheel spin (backward Euler) and the end-of-step contact speeds:
//   u' = u + h (Fx + Eu) / Mu,   w' = w + h (Fy + Ew) / Mw
//   I omega' = I omega + h (motor - brake - Fx r - d omega')
// giving Fx = (Fx0 + C (sigmaFree - sigma)) / (1 + C G) with sigma = omega r - u, sigmaFree the slip
// speed the step would reach with no tyre force and G = r^2 / (I / h + d) + h / Mu the slip speed one
// newton removes; laterally Fy = (Fy0 - C h Ew / Mw) / (1 + C h / Mw). C is the slope of the combined
// force, never below its secant back to zero slip, so a step never carries a slip through zero.
//
// Standstill: a slip curve through the origin is a viscous damper, so a parked car would creep
// (E / C, centimetres a minute on a slope) and pure slip forces cannot hold it. Below 0.15 m/s the
// force becomes static grip instead: -E plus the force that brings the slip speed to its target (zero,
// or the caller's pull-back towards an anchor point) by the end of the sub-step, within the peak grip.
// Between 0.15 and 0.6 m/s the two are blended (smoothstep), so driving is untouched.
//
// Brake: a Coulomb torque. First the wheel is tried held (omega' = 0, tyre force of a locked wheel);
// when the torque needed to hold it is within brakeTorque it stays held, which is what keeps a braked
// car still without jitter. Otherwise the full brake torque opposes the turning direction and the spin
// is clamped at zero: a brake can stop a wheel but never turn it backwards.

/// Everything one tyre sub-step needs, in the tyre's ground frame (see the block above).
struct TyreInput {
  float load = 0.0f;             // normal load N, newtons (>= 0)
  float forwardSpeed = 0.0f;     // u, m/s
  float sidewaysSpeed = 0.0f;    // w, m/s
  float forwardAccel = 0.0f;     // outside acceleration of the sprung mass along f (Eu / sprungMass), m/s^2
  float sidewaysAccel = 0.0f;    // along s, m/s^2
  float forwardTarget = 0.0f;    // contact speed along f that static grip aims for on a held wheel, m/s
  float sidewaysTarget = 0.0f;   // contact speed along s that static grip aims for, m/s
  float angularVelocity = 0.0f;  // omega, rad/s
  float radius = 0.5f;           // r, m (> 0)
  float inertia = 2.5f;          // I, kg m^2 (> 0)
  float motorTorque = 0.0f;      // N m, + drives forward
  float brakeTorque = 0.0f;      // N m, magnitude (< 0 reads as 0)
  float dampingRate = 0.0f;      // d: spin damping torque per rad/s, N m s
  float sprungMass = 1.0f;       // kg (> 0) the outside accelerations act on
  float forwardMass = 1.0f;      // Mu, response mass along f, kg (> 0)
  float sidewaysMass = 1.0f;     // Mw, response mass along s, kg (> 0)
  WheelFrictionCurve forward;
  WheelFrictionCurve sideways;
};

/// Outcome of one tyre sub-step.
struct TyreResult {
  float forwardForce = 0.0f;     // Fx on the body along f, N
  float sidewaysForce = 0.0f;    // Fy on the body along s, N
  float angularVelocity = 0.0f;  // omega', rad/s
  float forwardSpeed = 0.0f;     // u' predicted for the end of the sub-step, m/s
  float sidewaysSpeed = 0.0f;    // w', m/s
  float forwardSlip = 0.0f;      // kappa at the start of the sub-step
  float sidewaysSlip = 0.0f;     // alpha at the start of the sub-step, radians
  bool held = false;             // the brake holds the wheel still
  bool forwardGrip = false;      // fully static, held, and within grip: a forward anchor may stay
  bool sidewaysGrip = false;     // fully static and within grip: a sideways anchor may stay
};

/// Pure tyre, slip and spin math of the suspension wheel.
class TyreModel {
 public:
  /// Slip denominators never fall below this speed, m/s.
  static constexpr float kMinSlipSpeed = 1.0f;
  /// At or below this sliding speed the tyre uses static grip only, m/s.
  static constexpr float kStaticSpeed = 0.15f;
  /// At or above this speed the tyre uses slip forces only, m/s.
  static constexpr float kDynamicSpeed = 0.6f;

  /// kappa from the contact speed u and the wheel surface speed omega r (block above).
  static float ForwardSlip(float forwardSpeed, float surfaceSpeed);
  /// alpha in radians from the sideways and forward contact speeds (block above).
  static float SidewaysSlip(float sidewaysSpeed, float forwardSpeed);
  /// Share of static grip, 1 at or below kStaticSpeed, 0 at or above kDynamicSpeed, smooth between.
  static float StaticWeight(float speed);

  /// Combined-slip tyre force on the body (x along f, y along s) for the given slips and load, N.
  struct Force {
    float forward = 0.0f;
    float sideways = 0.0f;
  };
  static Force SlipForce(float forwardSlip, float sidewaysSlip, float load, const WheelFrictionCurve& forward,
                         const WheelFrictionCurve& sideways);

  /// One sub-step of length dt (> 0): tyre forces, new spin and predicted contact speeds.
  static TyreResult Step(const TyreInput& in, float dt);

  /// Wheel spin after dt with no ground contact: motor, brake (clamped at zero) and damping only.
  static float FreeSpin(float angularVelocity, float motorTorque, float brakeTorque, float dampingRate, float inertia,
                        float dt);
};

}  // namespace platform
