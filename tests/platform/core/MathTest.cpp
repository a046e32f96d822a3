#include <gtest/gtest.h>

#include "platform/core/Math.h"

namespace platform {
namespace {

void ExpectVec(const Vec3& got, const Vec3& want, float tol = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

TEST(MathClamp, LowWinsWhenBoundsCross) {
  struct Case {
    float x, lo, hi, want;
    const char* why;
  };
  const Case cases[] = {
      {5, 0, 10, 5, "inside"},
      {-1, 0, 10, 0, "below"},
      {11, 0, 10, 10, "above"},
      {5, 8, 2, 8, "lo > hi: x < lo gives lo"},
      {9, 8, 2, 8, "lo > hi: x above both still gives lo"},
  };
  for (const auto& c : cases) EXPECT_EQ(Clamp(c.x, c.lo, c.hi), c.want) << c.why;
}

TEST(MathBlend, ClampsTForScalarsVectorsAndColours) {
  EXPECT_FLOAT_EQ(Blend(2.0f, 4.0f, 0.5f), 3.0f);
  EXPECT_FLOAT_EQ(Blend(2.0f, 4.0f, 1.5f), 4.0f);
  EXPECT_FLOAT_EQ(Blend(2.0f, 4.0f, -1.0f), 2.0f);
  ExpectVec(Blend(Vec3(0), Vec3(10, 20, 30), 2.0f), {10, 20, 30});
  EXPECT_EQ(Blend(Color(0, 0, 0, 0), Color(1, 1, 1, 1), 0.25f), Color(0.25f, 0.25f, 0.25f, 0.25f));
}

TEST(MathBlend, RotationTakesTheShorterArcAndStaysUnit) {
  const Quat a = Euler(0, 10, 0);
  const Quat b = -Euler(0, 350, 0);  // same orientation as -10 deg, stored on the far hemisphere
  const Quat mid = Blend(a, b, 0.5f);
  EXPECT_NEAR(glm::length(mid), 1.0f, 1e-5f);
  // Halfway between +10 and -10 about y is 0, not 180.
  ExpectVec(mid * kForward, kForward, 1e-4f);
  // t is clamped.
  EXPECT_NEAR(Angle(Blend(a, b, 3.0f), b), 0.0f, 1e-2f);
}

TEST(MathEuler, TurnsZThenXThenYInParentAxes) {
  struct Case {
    Vec3 euler;
    Vec3 in;
    Vec3 want;
    const char* why;
  };
  const Case cases[] = {
      {{0, 90, 0}, kForward, kRight, "yaw 90 turns forward to the right"},
      {{90, 0, 0}, kForward, -kUp, "pitch 90 turns forward down"},
      {{0, 0, 90}, kRight, kUp, "roll 90 turns right to up"},
      // z first: right -> up; then x 90: up -> forward; then y 90: forward -> right.
      {{90, 90, 90}, kRight, kRight, "z, then x, then y, all in fixed axes"},
      // x first would take forward -> down and then y leaves it: z-x-y takes forward -> down -> down.
      {{90, 90, 0}, kForward, -kUp, "y after x does not move a vector already on the y axis"},
  };
  for (const auto& c : cases) ExpectVec(Euler(c.euler) * c.in, c.want, 1e-5f);
}

TEST(MathEuler, AnglesRoundTrip) {
  const Vec3 samples[] = {{10, 20, 30}, {350, 5, 270}, {45, 180, 0}, {300, 90, 120}};
  for (const Vec3& e : samples) {
    const Quat q = Euler(e);
    const Quat back = Euler(EulerAngles(q));
    EXPECT_NEAR(Angle(q, back), 0.0f, 0.05f) << e.x << "," << e.y << "," << e.z;
  }
  ExpectVec(EulerAngles(Euler(10, 20, 30)), {10, 20, 30}, 1e-3f);
  ExpectVec(EulerAngles(Euler(-10, -20, -30)), {350, 340, 330}, 1e-3f);
}

TEST(MathLookRotation, PointsZAtTargetKeepingYUp) {
  const Quat q = LookRotation(Vec3(1, 0, 1));
  ExpectVec(q * kForward, glm::normalize(Vec3(1, 0, 1)));
  ExpectVec(q * kUp, kUp);
  // Pitched view: up stays in the vertical plane and as near world up as it can.
  const Quat p = LookRotation(Vec3(0, -1, 1));
  ExpectVec(p * kForward, glm::normalize(Vec3(0, -1, 1)));
  EXPECT_NEAR(glm::dot(p * kRight, kUp), 0.0f, 1e-5f);
  EXPECT_GT((p * kUp).y, 0.7f);
  // Straight down: right stays x.
  ExpectVec(LookRotation(-kUp) * kRight, kRight);
  EXPECT_EQ(LookRotation(Vec3(0)), IdentityQuat());
}

TEST(MathSmoothDamp, StatelessFactorMatchesTheEngineSmoothing) {
  // smoothing time 0.15 s at a 0.02 s step keeps about 97 % of the gap per step
  EXPECT_NEAR(SmoothDampFactor(0.15f, 0.02f), 0.9704f, 1e-4f);
  float v = 0.0f;
  const float out = SmoothDamp(1000.0f, 3000.0f, v, 0.15f, 0.02f);
  EXPECT_NEAR(out, 3000.0f + (1000.0f - 3000.0f) * SmoothDampFactor(0.15f, 0.02f), 0.01f);
  // Never overshoots.
  float pos = 0.0f, vel = 0.0f;
  for (int i = 0; i < 500; ++i) {
    pos = SmoothDamp(pos, 10.0f, vel, 0.1f, 0.02f);
    EXPECT_LE(pos, 10.0f);
  }
  EXPECT_NEAR(pos, 10.0f, 1e-3f);
}

TEST(MathAngles, DeltaAngleWrapsAndSignedAngleFollowsAxis) {
  EXPECT_FLOAT_EQ(DeltaAngle(359.0f, 1.0f), 2.0f);
  EXPECT_FLOAT_EQ(DeltaAngle(1.0f, 359.0f), -2.0f);
  EXPECT_FLOAT_EQ(DeltaAngle(0.0f, 180.0f), 180.0f);
  EXPECT_NEAR(SignedAngle(kForward, kRight, kUp), 90.0f, 1e-4f);
  EXPECT_NEAR(SignedAngle(kRight, kForward, kUp), -90.0f, 1e-4f);
  EXPECT_NEAR(Angle(kForward, -kForward), 180.0f, 1e-3f);
  ExpectVec(FromToRotation(kForward, -kForward) * kForward, -kForward);
}

}  // namespace
}  // namespace platform
