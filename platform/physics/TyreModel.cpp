#include "platform/physics/TyreModel.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Math.h"

namespace platform {

namespace {

constexpr float kTiny = 1e-6f;

float Positive(float v, float floor) { return std::isfinite(v) && v > floor ? v : floor; }
float NonNegative(float v) { return std::isfinite(v) && v > 0.0f ? v : 0.0f; }

// Combined force at one state and its slopes against the slip speeds, for the implicit solve.
struct Linear {
  float fx = 0.0f;  // N along f
  float fy = 0.0f;  // N along s
  float cx = 0.0f;  // dFx / d(omega r - u), N per m/s, >= 0
  float cy = 0.0f;  // -dFy / dw, N per m/s, >= 0
};

Linear Linearise(float u, float w, float surface, float load, const WheelFrictionCurve& fc,
                 const WheelFrictionCurve& sc) {
  Linear out;
  const float dx = std::max({std::fabs(u), std::fabs(surface), TyreModel::kMinSlipSpeed});
  const float dl = std::max(std::fabs(u), TyreModel::kMinSlipSpeed);
  const float q = w / dl;
  const float exX = Positive(fc.extremumSlip, kTiny);
  const float exY = Positive(sc.extremumSlip, kTiny);
  const float nx = (surface - u) / dx / exX;
  const float ny = std::atan(q) / exY;
  const float rho = std::hypot(nx, ny);
  const float kx = NonNegative(fc.stiffness) * load;
  const float ky = NonNegative(sc.stiffness) * load;

  // g(rho): the force magnitude each curve gives at the combined slip; g' its slope (falling parts flat).
  const float gx = kx * fc.Evaluate(rho * exX);
  const float gy = ky * sc.Evaluate(rho * exY);
  const float gxSlope = kx * std::max(0.0f, fc.Slope(rho * exX)) * exX;
  const float gySlope = ky * std::max(0.0f, sc.Slope(rho * exY)) * exY;

  // d(g nx / rho) / dnx = g' ux^2 + (g / rho)(1 - ux^2), ux = nx / rho; at rho -> 0 both become g'(0).
  float dFx = gxSlope;
  float dFy = gySlope;
  if (rho > kTiny) {
    const float ux = nx / rho;
    const float uy = ny / rho;
    out.fx = gx * ux;
    out.fy = -gy * uy;
    dFx = gxSlope * ux * ux + gx / rho * (1.0f - ux * ux);
    dFy = gySlope * uy * uy + gy / rho * (1.0f - uy * uy);
  }
  out.cx = dFx / (exX * dx);
  out.cy = dFy / (exY * dl * (1.0f + q * q));
  // Never below the secant back to zero slip: near the peak the tangent is flat, and a step taken along
  // it would carry the slip through zero to the other side.
  const float sigma = std::fabs(surface - u);
  if (sigma > kTiny) out.cx = std::max(out.cx, std::fabs(out.fx) / sigma);
  if (std::fabs(w) > kTiny) out.cy = std::max(out.cy, std::fabs(out.fy) / std::fabs(w));
  return out;
}

// Scale that brings (fx, fy) inside the friction ellipse; a direction with no grip is zeroed.
float EllipseScale(float& fx, float& fy, float fxPeak, float fyPeak) {
  if (fxPeak <= 0.0f) fx = 0.0f;
  if (fyPeak <= 0.0f) fy = 0.0f;
  const float ex = fxPeak > 0.0f ? fx / fxPeak : 0.0f;
  const float ey = fyPeak > 0.0f ? fy / fyPeak : 0.0f;
  const float e = ex * ex + ey * ey;
  if (e <= 1.0f) return 1.0f;
  const float scale = 1.0f / std::sqrt(e);
  fx *= scale;
  fy *= scale;
  return scale;
}

}  // namespace

float TyreModel::ForwardSlip(float forwardSpeed, float surfaceSpeed) {
  const float d = std::max({std::fabs(forwardSpeed), std::fabs(surfaceSpeed), kMinSlipSpeed});
  return (surfaceSpeed - forwardSpeed) / d;
}

float TyreModel::SidewaysSlip(float sidewaysSpeed, float forwardSpeed) {
  return std::atan(sidewaysSpeed / std::max(std::fabs(forwardSpeed), kMinSlipSpeed));
}

float TyreModel::StaticWeight(float speed) {
  const float t = Clamp01((std::fabs(speed) - kStaticSpeed) / (kDynamicSpeed - kStaticSpeed));
  return 1.0f - t * t * (3.0f - 2.0f * t);
}

TyreModel::Force TyreModel::SlipForce(float forwardSlip, float sidewaysSlip, float load,
                                      const WheelFrictionCurve& forward, const WheelFrictionCurve& sideways) {
  Force out;
  if (!(load > 0.0f)) return out;
  const float nx = forwardSlip / Positive(forward.extremumSlip, kTiny);
  const float ny = sidewaysSlip / Positive(sideways.extremumSlip, kTiny);
  const float rho = std::hypot(nx, ny);
  if (!(rho > kTiny)) return out;
  out.forward = NonNegative(forward.stiffness) * load * forward.Evaluate(rho * forward.extremumSlip) * nx / rho;
  out.sideways = -NonNegative(sideways.stiffness) * load * sideways.Evaluate(rho * sideways.extremumSlip) * ny / rho;
  return out;
}

float TyreModel::FreeSpin(float angularVelocity, float motorTorque, float brakeTorque, float dampingRate, float inertia,
                          float dt) {
  const float inertiaRate = Positive(inertia, kTiny) / dt;
  const float drive = inertiaRate * angularVelocity + motorTorque;
  const float brake = NonNegative(brakeTorque);
  if (std::fabs(drive) <= brake) return 0.0f;
  return (drive - std::copysign(brake, drive)) / (inertiaRate + NonNegative(dampingRate));
}

TyreResult TyreModel::Step(const TyreInput& in, float dt) {
  TyreResult out;
  const float h = Positive(dt, kTiny);
  const float r = Positive(in.radius, kTiny);
  const float inertiaRate = Positive(in.inertia, kTiny) / h;  // I / h
  const float sprung = Positive(in.sprungMass, kTiny);
  const float massU = Positive(in.forwardMass, kTiny);
  const float massW = Positive(in.sidewaysMass, kTiny);
  const float outsideU = sprung * in.forwardAccel;   // Eu, N
  const float outsideW = sprung * in.sidewaysAccel;  // Ew, N
  const float load = NonNegative(in.load);
  const float brake = NonNegative(in.brakeTorque);
  const float damping = NonNegative(in.dampingRate);
  const float u = in.forwardSpeed;
  const float w = in.sidewaysSpeed;
  const float omega = in.angularVelocity;
  const float surface = omega * r;

  out.forwardSlip = ForwardSlip(u, surface);
  out.sidewaysSlip = SidewaysSlip(w, u);

  if (load <= 0.0f) {
    out.angularVelocity = FreeSpin(omega, in.motorTorque, brake, damping, in.inertia, h);
    out.forwardSpeed = u + h * outsideU / massU;
    out.sidewaysSpeed = w + h * outsideW / massW;
    return out;
  }

  const float fxPeak = in.forward.Peak() * NonNegative(in.forward.stiffness) * load;
  const float fyPeak = in.sideways.Peak() * NonNegative(in.sideways.stiffness) * load;
  const float grip = StaticWeight(std::max({std::fabs(u), std::fabs(w), std::fabs(surface)}));
  const Linear now = Linearise(u, w, surface, load, in.forward, in.sideways);

  // Sideways: no wheel dynamics in the way, only the corner's response.
  const float fyDynamic = (now.fy - now.cy * h * outsideW / massW) / (1.0f + now.cy * h / massW);
  const float fyWanted = massW * (in.sidewaysTarget - w) / h - outsideW;
  const float fyStatic = Clamp(fyWanted, -fyPeak, fyPeak);
  const bool fyStaticFits = fyStatic == fyWanted;
  const float fy = grip * fyStatic + (1.0f - grip) * fyDynamic;
  const float drive = inertiaRate * omega + in.motorTorque;  // I omega / h + motor

  float brakeSign = 0.0f;
  if (brake > 0.0f) {
    // Held hypothesis: omega' = 0, the tyre sees a locked wheel.
    const Linear locked = omega == 0.0f ? now : Linearise(u, w, 0.0f, load, in.forward, in.sideways);
    const float fxDynamic = (locked.fx - locked.cx * h * outsideU / massU) / (1.0f + locked.cx * h / massU);
    const float fxWanted = massU * (in.forwardTarget - u) / h - outsideU;
    const float fxStatic = Clamp(fxWanted, -fxPeak, fxPeak);
    float fx = grip * fxStatic + (1.0f - grip) * fxDynamic;
    float fyHeld = fy;
    const float scale = EllipseScale(fx, fyHeld, fxPeak, fyPeak);
    const float holdTorque = drive - fx * r;
    if (std::fabs(holdTorque) <= brake) {
      out.held = true;
      out.forwardForce = fx;
      out.sidewaysForce = fyHeld;
      out.angularVelocity = 0.0f;
      out.forwardGrip = grip >= 1.0f && fxStatic == fxWanted && scale >= 1.0f;
      out.sidewaysGrip = grip >= 1.0f && fyStaticFits && scale >= 1.0f;
      out.forwardSpeed = u + h * (fx + outsideU) / massU;
      out.sidewaysSpeed = w + h * (fyHeld + outsideW) / massW;
      return out;
    }
    brakeSign = holdTorque > 0.0f ? 1.0f : -1.0f;
  }

  // Turning wheel: the full brake torque opposes the way the wheel is driven.
  const float brakeApplied = brake * brakeSign;
  const float spinRate = inertiaRate + damping;  // I / h + d
  const float sigma = surface - u;
  const float sigmaFree = r * (drive - brakeApplied) / spinRate - u - h * outsideU / massU;
  const float compliance = r * r / spinRate + h / massU;  // G
  const float fxDynamic = (now.fx + now.cx * (sigmaFree - sigma)) / (1.0f + now.cx * compliance);
  const float fxStatic = Clamp(sigmaFree / compliance, -fxPeak, fxPeak);
  float fx = grip * fxStatic + (1.0f - grip) * fxDynamic;
  float fyTurning = fy;
  const float scale = EllipseScale(fx, fyTurning, fxPeak, fyPeak);
  float omegaNext = (drive - brakeApplied - fx * r) / spinRate;
  if (brakeSign != 0.0f && omegaNext * brakeSign < 0.0f) omegaNext = 0.0f;

  out.forwardForce = fx;
  out.sidewaysForce = fyTurning;
  out.angularVelocity = omegaNext;
  out.sidewaysGrip = grip >= 1.0f && fyStaticFits && scale >= 1.0f;
  out.forwardSpeed = u + h * (fx + outsideU) / massU;
  out.sidewaysSpeed = w + h * (fyTurning + outsideW) / massW;
  return out;
}

}  // namespace platform
