/*
 * Scalar, vector, rotation and colour arithmetic without shared state; the one value carried
 * between calls is the velocity the caller passes to SmoothDamp. Angle helpers build on Repeat,
 * and the rotation builders on Normalized, whose zero result for very short vectors they turn into
 * the identity. Interpolation weights are clamped to [0, 1] here, so callers cannot extrapolate.
 */
#include "platform/core/Math.h"

namespace platform {

float InverseBlend(float a, float b, float value) {
  // Avoids 0/0. A descending range works too: a 10, b 0, value 2.5 gives -7.5 / -10 = 0.75.
  if (a == b) return 0.0f;
  return Clamp01((value - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta) {
  // Returning target itself ends the motion exactly, without jitter around it. A negative maxDelta
  // fails this test and steps away from the target.
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

float Repeat(float t, float length) {
  if (length <= 0.0f) return 0.0f;
  // floor rather than truncation makes negative input wrap upwards: -30 with length 360 gives -30
  // + 360 = 330. The clamp absorbs rounding error at both ends.
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  // The folded wave has period 2 * length: t 7 with length 5 gives 5 - |7 - 5| = 3.
  return length - std::fabs(t - length);
}

float DeltaAngle(float current, float target) {
  float d = Repeat(target - current, 360.0f);
  // From 10 to 350 the wrapped difference is 340, which becomes -20. Exactly 180 stays positive.
  if (d > 180.0f) d -= 360.0f;
  return d;
}

// The result is not wrapped: going from 350 to 10 with t 1 returns 370.
float BlendAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

bool Approximately(float a, float b) {
  // The tolerance is relative for large values but never below 8e-6, so comparisons near zero
  // still succeed; the fixed floor governs up to magnitude 8.
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f * 8.0f);
}

float SmoothDampFactor(float smoothTime, float deltaTime) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float x = 2.0f / smoothTime * deltaTime;
  // This is SmoothDamp with zero velocity, where temp equals x * change, leaving (1 + x) * decay.
  // The constants must match those in both SmoothDamp overloads. With smoothTime 1 and deltaTime
  // 0.5, x is 1 and k is 2 / 2.715, about 0.737.
  return (1.0f + x) / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float original = target;
  const float maxChange = maxSpeed * smoothTime;
  // Limiting the distance to maxSpeed * smoothTime limits the speed; the step then aims at a
  // nearer target, and original keeps the real one for the overshoot test.
  const float change = Clamp(current - target, -maxChange, maxChange);
  target = current - change;
  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  float out = target + (change + temp) * decay;
  // Never overshoot the original target.
  if ((original - current > 0.0f) == (out > original)) {
    out = original;
    // out was just set to original, so the velocity becomes zero; the test only avoids dividing by
    // a zero deltaTime.
    velocity = deltaTime > 0.0f ? (out - original) / deltaTime : 0.0f;
  }
  return out;
}

Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  // Clamped by length, not per axis, so the direction of travel is kept.
  Vec3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
  const Vec3 goal = current - change;
  const Vec3 temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  Vec3 out = goal + (change + temp) * decay;
  // Positive once the step has crossed the plane through target that faces current; sideways
  // motion alone does not trigger it.
  if (glm::dot(target - current, out - target) > 0.0f) {
    out = target;
    velocity = Vec3(0);
  }
  return out;
}

Vec3 Blend(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Clamp01(t); }
Vec2 Blend(const Vec2& a, const Vec2& b, float t) { return a + (b - a) * Clamp01(t); }

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance) {
  const Vec3 d = target - current;
  const float len = glm::length(d);
  // The zero test matters when maxDistance is negative, where the division below would otherwise
  // be by zero.
  if (len <= maxDistance || len == 0.0f) return target;
  return current + d / len * maxDistance;
}

Vec3 Project(const Vec3& v, const Vec3& onNormal) {
  const float sq = glm::dot(onNormal, onNormal);
  // onNormal may have any length, since dividing by sq cancels it, but one shorter than about
  // 0.001 gives zero, and ProjectOnPlane then returns v unchanged.
  if (sq < kEpsilon) return Vec3(0);
  return onNormal * (glm::dot(v, onNormal) / sq);
}

Vec3 ProjectOnPlane(const Vec3& v, const Vec3& planeNormal) { return v - Project(v, planeNormal); }
// normal must have unit length; it is not normalised here.
Vec3 Reflect(const Vec3& v, const Vec3& normal) { return v - 2.0f * glm::dot(v, normal) * normal; }

float Angle(const Vec3& from, const Vec3& to) {
  const float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
  if (denom < 1e-15f) return 0.0f;
  // Rounding can push the cosine just past 1, where acos would return NaN.
  return std::acos(Clamp(glm::dot(from, to) / denom, -1.0f, 1.0f)) * kRad2Deg;
}

float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
  const float a = Angle(from, to);
  return glm::dot(axis, glm::cross(from, to)) < 0.0f ? -a : a;
}

Vec3 ClampMagnitude(const Vec3& v, float maxLength) {
  const float sq = glm::dot(v, v);
  if (sq > maxLength * maxLength && sq > 0.0f) return v / std::sqrt(sq) * maxLength;
  return v;
}

Vec3 Scale(const Vec3& a, const Vec3& b) { return a * b; }

Quat AngleAxis(float degrees, const Vec3& axis) {
  const Vec3 n = Normalized(axis);
  // glm::angleAxis needs a unit axis, and a near-zero one has no direction to turn about.
  if (n == Vec3(0)) return IdentityQuat();
  return glm::angleAxis(degrees * kDeg2Rad, n);
}

Quat Euler(float x, float y, float z) {
  // Extrinsic z, then x, then y: the later turn multiplies on the left.
  return AngleAxis(y, kUp) * AngleAxis(x, kRight) * AngleAxis(z, kForward);
}

Quat Euler(const Vec3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }

Vec3 EulerAngles(const Quat& qIn) {
  // R = Ry * Rx * Rz. Row 1, column 2 of R is -sin(x).
  const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
  // glm is column-major: m[col][row].
  const float sx = -m[2][1];
  float x, y, z;
  if (std::fabs(sx) < 0.99999f) {
    // asin keeps x within 90 degrees of level, so Euler(100, 0, 0) comes back as (80, 180, 180),
    // the same rotation.
    x = std::asin(Clamp(sx, -1.0f, 1.0f));
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: put the whole turn into y.
    x = sx > 0 ? kPi / 2 : -kPi / 2;
    // Only y and z combined can be recovered here: Euler(90, 30, 10) comes back as (90, 20, 0).
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  auto wrap = [](float rad) {
    float d = rad * kRad2Deg;
    d = Repeat(d, 360.0f);
    // A tiny negative angle can round up to 360 in Repeat.
    return d >= 360.0f ? 0.0f : d;
  };
  return {wrap(x), wrap(y), wrap(z)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  Vec3 f = Normalized(forward);
  if (f == Vec3(0)) return IdentityQuat();
  Vec3 r = glm::cross(up, f);
  if (glm::dot(r, r) < 1e-10f) {
    // Forward parallel to up: keep x as the right axis, as a camera pitched straight up or down would.
    const Vec3 altUp = glm::dot(f, up) > 0.0f ? -kForward : kForward;
    r = glm::cross(altUp, f);
    // altUp lies on the z axis, so it fails as well when forward does; the y axis is then
    // perpendicular.
    if (glm::dot(r, r) < 1e-10f) r = glm::cross(kUp, f);
  }
  r = glm::normalize(r);
  // Recomputing up from f and r keeps forward exact and makes the three columns orthonormal, as
  // quat_cast requires.
  const Vec3 u = glm::cross(f, r);
  glm::mat3 m;
  m[0] = r;
  m[1] = u;
  m[2] = f;
  return glm::normalize(glm::quat_cast(m));
}

Quat FromToRotation(const Vec3& from, const Vec3& to) {
  const Vec3 a = Normalized(from), b = Normalized(to);
  if (a == Vec3(0) || b == Vec3(0)) return IdentityQuat();
  const float d = glm::dot(a, b);
  if (d > 0.999999f) return IdentityQuat();
  if (d < -0.999999f) {
    // A half turn may use any perpendicular axis; the cross product with kRight vanishes when a
    // lies along x, hence the second choice.
    Vec3 axis = glm::cross(kRight, a);
    if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(kUp, a);
    return glm::angleAxis(kPi, glm::normalize(axis));
  }
  const Vec3 c = glm::cross(a, b);
  // Normalising (1 + cos, sin * axis) yields the half-angle quaternion without trigonometry. Both
  // parts vanish for opposite directions, which is why those are handled above.
  return glm::normalize(Quat(1.0f + d, c.x, c.y, c.z));
}

Quat Blend(const Quat& a, const Quat& b, float t) {
  t = Clamp01(t);
  // q and -q are the same rotation; flipping b picks the shorter arc.
  Quat bb = glm::dot(a, b) < 0.0f ? -b : b;
  Quat q(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t, a.z + (bb.z - a.z) * t);
  const float len = glm::length(q);
  return len > 0.0f ? q / len : IdentityQuat();
}

Quat Slerp(const Quat& a, const Quat& b, float t) {
  t = Clamp01(t);
  Quat bb = glm::dot(a, b) < 0.0f ? -b : b;
  return glm::normalize(glm::slerp(a, bb, t));
}

float Angle(const Quat& a, const Quat& b) {
  const float d = std::min(std::fabs(glm::dot(a, b)), 1.0f);
  // Rotations less than about 0.16 degrees apart count as equal, so RotateTowards finishes by
  // returning to.
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  const float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  // With 90 degrees to go and maxDegrees 30, t is 1/3. A negative maxDegrees is clamped by Slerp
  // and leaves from in place.
  return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Quat Inverse(const Quat& q) { return glm::inverse(q); }
Vec3 Rotate(const Quat& q, const Vec3& v) { return q * v; }

Color Blend(const Color& a, const Color& b, float t) {
  t = Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace platform
