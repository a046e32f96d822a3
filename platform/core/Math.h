#pragma once

// Vectors, rotations and the scalar helpers the game is written against.
// World axes: y up, z forward, x right; angles in degrees unless a name says radians.

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;  // w, x, y, z storage; construct with Quat(w, x, y, z)
using Mat4 = glm::mat4;

/// RGBA colour with float channels in [0, 1].
struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  bool operator==(const Color&) const = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Green() { return {0, 1, 0, 1}; }
  static constexpr Color Blue() { return {0, 0, 1, 1}; }
  static constexpr Color Yellow() { return {1, 0.92f, 0.016f, 1}; }
};

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr float kEpsilon = 1e-6f;

inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kRight{1, 0, 0};

inline Quat IdentityQuat() { return Quat(1, 0, 0, 0); }

// ---- scalars ----

/// lo when x < lo, hi when x > hi, else x. When lo > hi, lo wins.
template <class T>
constexpr T Clamp(T x, T lo, T hi) {
  if (x > hi) x = hi;
  if (x < lo) x = lo;
  return x;
}
constexpr float Clamp01(float x) { return Clamp(x, 0.0f, 1.0f); }

/// a + (b - a) * t with t clamped to [0, 1].
constexpr float Blend(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
/// Same without clamping t.
constexpr float BlendUnclamped(float a, float b, float t) { return a + (b - a) * t; }
/// Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
float InverseBlend(float a, float b, float value);
/// Moves current towards target by at most maxDelta.
float MoveTowards(float current, float target, float maxDelta);
/// Shortest signed difference target - current in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
/// Angle blend along the shorter way round, t clamped.
float BlendAngle(float a, float b, float t);
/// Wraps t into [0, length).
float Repeat(float t, float length);
/// Bounces t between 0 and length.
float PingPong(float t, float length);
/// Sign: 1 for x >= 0, -1 otherwise.
constexpr float Sign(float x) { return x >= 0.0f ? 1.0f : -1.0f; }
bool Approximately(float a, float b);

/// Critically damped smoothing step. `velocity` carries between calls; pass a zeroed one each call
/// for the stateless form. smoothTime in seconds (approximate time to reach the target).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = INFINITY);
Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed = INFINITY);
/// The per-step factor k of SmoothDamp when the velocity starts from zero: result = target + (current - target) * k.
float SmoothDampFactor(float smoothTime, float deltaTime);

// ---- vectors ----

Vec3 Blend(const Vec3& a, const Vec3& b, float t);
Vec2 Blend(const Vec2& a, const Vec2& b, float t);
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance);
// The smallest helpers live here so the physics' inner loops inline them.
inline float Magnitude(const Vec3& v) { return glm::length(v); }
inline float SqrMagnitude(const Vec3& v) { return glm::dot(v, v); }
/// Unit vector, or zero for a (near) zero vector.
inline Vec3 Normalized(const Vec3& v) {
  const float len = glm::length(v);
  return len > 1e-5f ? v / len : Vec3(0);
}
inline float Distance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }
inline float Dot(const Vec3& a, const Vec3& b) { return glm::dot(a, b); }
inline Vec3 Cross(const Vec3& a, const Vec3& b) { return glm::cross(a, b); }
Vec3 Project(const Vec3& v, const Vec3& onNormal);
Vec3 ProjectOnPlane(const Vec3& v, const Vec3& planeNormal);
Vec3 Reflect(const Vec3& v, const Vec3& normal);
/// Unsigned angle between two vectors in degrees, [0, 180].
float Angle(const Vec3& from, const Vec3& to);
/// Angle from `from` to `to` in degrees, signed by the rotation sense about `axis`.
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);
Vec3 ClampMagnitude(const Vec3& v, float maxLength);
Vec3 Scale(const Vec3& a, const Vec3& b);

// ---- rotations ----

/// Rotation that turns z degrees about z, then x about x, then y about y, all axes fixed in the parent frame.
Quat Euler(float x, float y, float z);
Quat Euler(const Vec3& degrees);
/// Inverse of Euler: each angle in [0, 360).
Vec3 EulerAngles(const Quat& q);
Quat AngleAxis(float degrees, const Vec3& axis);
/// Turns z towards `forward` keeping y as near `up` as possible; identity for a zero forward.
Quat LookRotation(const Vec3& forward, const Vec3& up = kUp);
/// Rotation taking direction `from` to direction `to`.
Quat FromToRotation(const Vec3& from, const Vec3& to);
/// Normalised linear interpolation along the shorter arc, t clamped to [0, 1].
Quat Blend(const Quat& a, const Quat& b, float t);
/// Spherical interpolation along the shorter arc, t clamped to [0, 1].
Quat Slerp(const Quat& a, const Quat& b, float t);
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
/// Angle between two rotations in degrees.
float Angle(const Quat& a, const Quat& b);
Quat Inverse(const Quat& q);
Vec3 Rotate(const Quat& q, const Vec3& v);

// ---- colours ----
Color Blend(const Color& a, const Color& b, float t);

}  // namespace platform
