/*
 * Tests the tyre model alone, with plain numbers and no physics world. It goes from the inside
 * out: the friction curve, then the slips that are fed into it, then the force both slips produce
 * together, and last the sub-step that also solves the wheel's spin. Step keeps no state between
 * calls, so the tests carry speeds and spin from each result into the next input themselves. Many
 * run at several step lengths, because the outcome should hardly depend on dt.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/Math.h"
#include "platform/physics/TyreModel.h"

namespace platform {
namespace {

constexpr float kG = 9.81f;

// Arguments are the extremum's slip and value, then the asymptote's slip and value.
WheelFrictionCurve Curve(float exS, float exV, float asS, float asV, float stiffness = 1.0f) {
  return {exS, exV, asS, asV, stiffness};
}

// ---- friction curve ----

TEST(WheelFrictionCurve, PassesThroughItsKeyPoints) {
  const WheelFrictionCurve c = Curve(0.4f, 1.0f, 0.8f, 0.5f);
  struct Case {
    float slip, want;
    const char* why;
  };
  // At slip 0.2, t = 0.2 / 0.4 = 0.5 and the value is 0.5 · 1.5 = 0.75. At 0.6 the fall is half
  // done, so 1 - 0.5 · (1 - 0.5) = 0.75.
  const Case cases[] = {
      {0.0f, 0.0f, "no slip, no grip"},
      {0.2f, 0.75f, "rise is value * t * (2 - t): three quarters at half the extremum slip"},
      {0.4f, 1.0f, "peak at the extremum"},
      {0.6f, 0.75f, "fall is a smoothstep: halfway between the two values at the middle"},
      {0.8f, 0.5f, "asymptote"},
      {5.0f, 0.5f, "flat beyond the asymptote"},
      {-0.4f, 1.0f, "the sign of the slip does not matter"},
      {std::numeric_limits<float>::infinity(), 0.5f, "an endless slip reads as the asymptote"},
  };
  for (const auto& k : cases) EXPECT_NEAR(c.Evaluate(k.slip), k.want, 1e-5f) << k.why;
}

TEST(WheelFrictionCurve, IsContinuousWithZeroSlopeAtTheExtremumAndRisesMonotonically) {
  const WheelFrictionCurve falling = Curve(0.2f, 1.0f, 0.5f, 0.75f);
  // Here the asymptote lies above the extremum, so the curve goes on rising after it. The joins
  // have to be smooth in that case too.
  const WheelFrictionCurve rising = Curve(0.3f, 0.6f, 0.9f, 1.2f);
  for (const WheelFrictionCurve& c : {falling, rising}) {
    for (float knot : {c.extremumSlip, c.asymptoteSlip}) {
      EXPECT_NEAR(c.Evaluate(knot - 1e-4f), c.Evaluate(knot + 1e-4f), 1e-3f) << "no jump at " << knot;
    }
    // On the rise the slope is 2 · value / extremumSlip · (1 - t): 10 at zero slip for the first
    // curve, and about 5e-4 this close to the extremum.
    EXPECT_NEAR(c.Slope(c.extremumSlip - 1e-5f), 0.0f, 1e-3f) << "flat arrival at the extremum";
    EXPECT_NEAR(c.Slope(c.extremumSlip), 0.0f, 1e-6f) << "flat departure from the extremum";
    EXPECT_GT(c.Slope(0.0f), 0.0f) << "grip starts at once: small slips must produce force";
    float last = 0.0f;
    for (float s = 0.0f; s <= c.extremumSlip; s += c.extremumSlip / 64.0f) {
      EXPECT_GE(c.Evaluate(s), last - 1e-6f) << "rise must not dip at " << s;
      last = c.Evaluate(s);
    }
    // The slope is the derivative of the value (used by the implicit solve).
    for (float s : {0.05f, 0.25f, 0.4f, 0.7f}) {
      // Central difference over 2e-3. The slips sampled keep clear of the knots of both curves,
      // where one formula gives way to the next.
      const float numeric = (c.Evaluate(s + 1e-3f) - c.Evaluate(s - 1e-3f)) / 2e-3f;
      EXPECT_NEAR(c.Slope(s), numeric, 2e-2f) << "slope at " << s;
    }
  }
}

TEST(WheelFrictionCurve, DegenerateOrBrokenSettingsStayFiniteAndNonNegative) {
  struct Case {
    WheelFrictionCurve c;
    float slip, want;
    const char* why;
  };
  // In the second case slip over extremum slip would be 0 / 0. The first has no room for a fall,
  // so a slip just past the extremum already reads the asymptote.
  const Case cases[] = {
      {Curve(0.4f, 1.0f, 0.2f, 0.5f), 0.5f, 0.5f, "asymptote before the extremum: a step down after it"},
      {Curve(0.0f, 1.0f, 0.5f, 0.5f), 0.0f, 0.0f, "zero extremum slip still gives no grip at no slip"},
      {Curve(0.4f, -1.0f, 0.8f, 0.5f), 0.2f, 0.0f, "negative values read as no grip"},
      {Curve(0.4f, 1.0f, 0.8f, std::nanf("")), 2.0f, 0.0f, "a NaN value reads as no grip"},
  };
  for (const auto& k : cases) {
    EXPECT_NEAR(k.c.Evaluate(k.slip), k.want, 1e-6f) << k.why;
    EXPECT_TRUE(std::isfinite(k.c.Slope(k.slip))) << k.why;
  }
  EXPECT_TRUE(Curve(0.4f, 1.0f, 0.8f, 0.5f).IsValid());
  // IsValid reports such settings, but Evaluate and Slope must cope with them anyway.
  EXPECT_FALSE(Curve(0.4f, -1.0f, 0.8f, 0.5f).IsValid());
  EXPECT_FALSE(Curve(0.4f, 1.0f, 0.8f, 0.5f, std::nanf("")).IsValid());
}

// ---- slips ----

TEST(TyreSlip, ReadsSpinLockAndSlideAndStaysBoundedNearStandstill) {
  // u is the ground speed along the wheel, surface the speed of the tread, and w the sideways
  // speed.
  struct Case {
    float u, surface, w, wantForward, wantSideways;
    const char* why;
  };
  // The forward values fit (surface - u) / max(|u|, |surface|, 1): 20 and 30 give 10 / 30, while
  // 0.01 and 0 give -0.01 / 1. The sideways ones fit atan(w / max(|u|, 1)), so the floor of 1 m/s
  // keeps both small near standstill.
  const Case cases[] = {
      {20.0f, 20.0f, 0.0f, 0.0f, 0.0f, "free rolling"},
      {20.0f, 0.0f, 0.0f, -1.0f, 0.0f, "locked at speed"},
      {0.0f, 10.0f, 0.0f, 1.0f, 0.0f, "spinning on the spot"},
      {20.0f, 30.0f, 0.0f, 1.0f / 3.0f, 0.0f, "spin: the speed difference over the faster of the two"},
      {-10.0f, -10.0f, 0.0f, 0.0f, 0.0f, "rolling backwards"},
      {-10.0f, 0.0f, 0.0f, 1.0f, 0.0f, "locked while reversing: the wheel is faster (forward) than the ground"},
      {10.0f, 10.0f, 10.0f, 0.0f, kPi / 4.0f, "sliding right as fast as rolling: 45 degrees"},
      {10.0f, 10.0f, -1.0f, 0.0f, std::atan(-0.1f), "sliding left"},
      {0.01f, 0.0f, 0.0f, -0.01f, 0.0f, "locked at 1 cm/s: the bounded denominator keeps it small"},
      {0.0f, 0.0f, 0.02f, 0.0f, std::atan(0.02f), "tiny sideways creep at standstill"},
      {1e-7f, -1e-7f, 1e-7f, -2e-7f, 1e-7f, "numerical noise at rest stays noise"},
  };
  for (const auto& k : cases) {
    EXPECT_NEAR(TyreModel::ForwardSlip(k.u, k.surface), k.wantForward, 1e-5f) << k.why;
    EXPECT_NEAR(TyreModel::SidewaysSlip(k.w, k.u), k.wantSideways, 1e-5f) << k.why;
  }
}

TEST(TyreSlip, NeverExceedsItsBoundsAcrossAGridOfStates) {
  for (float u = -50.0f; u <= 50.0f; u += 0.37f) {
    for (float surface = -50.0f; surface <= 50.0f; surface += 0.41f) {
      const float k = TyreModel::ForwardSlip(u, surface);
      ASSERT_TRUE(std::isfinite(k));
      // The worst case is a tread running against the ground at equal speed: u = 10 and surface =
      // -10 give -20 / 10 = -2.
      ASSERT_LE(std::fabs(k), 2.0f + 1e-5f) << u << " " << surface;
    }
    for (float w : {-100.0f, -0.01f, 0.0f, 0.01f, 100.0f}) {
      const float a = TyreModel::SidewaysSlip(w, u);
      // An arctangent stays below 90 degrees however large w gets against u.
      ASSERT_LT(std::fabs(a), kPi / 2.0f);
    }
  }
}

TEST(TyreSlip, StaticWeightFadesSmoothlyBetweenItsSpeeds) {
  EXPECT_FLOAT_EQ(TyreModel::StaticWeight(0.0f), 1.0f);
  EXPECT_FLOAT_EQ(TyreModel::StaticWeight(TyreModel::kStaticSpeed), 1.0f);
  EXPECT_FLOAT_EQ(TyreModel::StaticWeight(TyreModel::kDynamicSpeed), 0.0f);
  EXPECT_FLOAT_EQ(TyreModel::StaticWeight(30.0f), 0.0f);
  // Halfway between the two speeds the weight is one half. It depends on the size of the speed,
  // not its sign.
  const float mid = 0.5f * (TyreModel::kStaticSpeed + TyreModel::kDynamicSpeed);
  EXPECT_NEAR(TyreModel::StaticWeight(mid), 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(TyreModel::StaticWeight(-mid), TyreModel::StaticWeight(mid));
}

// ---- combined force ----

TEST(TyreForce, PureSlipsGiveTheCurvesAndForcesOpposeTheSlide) {
  // Stiffness scales the whole curve, so the forward peak is 1.5 · 4000 = 6000 N and the sideways
  // one 0.8 · 4000 = 3200 N.
  const WheelFrictionCurve fwd = Curve(0.4f, 1.0f, 0.8f, 0.5f, 1.5f);
  const WheelFrictionCurve side = Curve(0.2f, 1.0f, 0.5f, 0.75f, 0.8f);
  const float load = 4000.0f;
  struct Case {
    float kappa, alpha, wantForward, wantSideways;
    const char* why;
  };
  // The signs differ on purpose: a positive forward slip means the tread outruns the ground and
  // pushes the car on, while a positive sideways slip is the car's own slide, which the force
  // opposes.
  const Case cases[] = {
      {0.4f, 0.0f, 1.5f * 4000.0f, 0.0f, "peak wheel-spin pushes the car forward"},
      {-1.0f, 0.0f, -0.5f * 1.5f * 4000.0f, 0.0f, "locked wheel: asymptote grip, backwards"},
      {0.0f, 0.2f, 0.0f, -0.8f * 4000.0f, "sliding right: pushed left at peak grip"},
      {0.0f, -0.5f, 0.0f, 0.75f * 0.8f * 4000.0f, "sliding left past the asymptote: pushed right"},
      {0.0f, 0.0f, 0.0f, 0.0f, "no slip, no force"},
  };
  for (const auto& k : cases) {
    const auto f = TyreModel::SlipForce(k.kappa, k.alpha, load, fwd, side);
    EXPECT_NEAR(f.forward, k.wantForward, 1e-2f) << k.why;
    EXPECT_NEAR(f.sideways, k.wantSideways, 1e-2f) << k.why;
  }
  EXPECT_EQ(TyreModel::SlipForce(0.4f, 0.2f, 0.0f, fwd, side).forward, 0.0f) << "no load, no force";
}

TEST(TyreForce, CombinedSlipSharesGripWithinBothCurves) {
  const WheelFrictionCurve fwd = Curve(0.4f, 1.0f, 0.8f, 0.8f);
  const WheelFrictionCurve side = Curve(0.2f, 1.0f, 0.5f, 0.75f);
  const float load = 3000.0f;
  for (float kappa = -2.0f; kappa <= 2.0f; kappa += 0.1f) {
    for (float alpha = -1.5f; alpha <= 1.5f; alpha += 0.1f) {
      const auto f = TyreModel::SlipForce(kappa, alpha, load, fwd, side);
      // Each force is divided by its own peak, so staying within both curves means staying inside
      // a unit circle, whatever the two peaks are.
      const float ex = f.forward / (fwd.Peak() * load);
      const float ey = f.sideways / (side.Peak() * load);
      ASSERT_LE(ex * ex + ey * ey, 1.0f + 1e-4f) << kappa << " " << alpha;
      // Each component keeps the sign of its own correction.
      ASSERT_GE(f.forward * kappa, 0.0f);
      ASSERT_LE(f.sideways * alpha, 0.0f);
    }
  }
  // A locked wheel sliding a little sideways has lost most of its cornering grip.
  const float lockedSide = std::fabs(TyreModel::SlipForce(-1.0f, 0.05f, load, fwd, side).sideways);
  // Rolling, alpha = 0.05 is a quarter of the extremum slip: 0.25 · 1.75 · 3000 = 1312 N. The
  // locked wheel must give less than 30 % of that.
  const float rollingSide = std::fabs(TyreModel::SlipForce(0.0f, 0.05f, load, fwd, side).sideways);
  EXPECT_LT(lockedSide, 0.3f * rollingSide);
}

// ---- sub-step ----

TyreInput Corner(float load, float u, float omega) {
  TyreInput in;
  in.load = load;
  // An omega of u / radius makes the wheel roll freely; 0 makes it start locked.
  in.forwardSpeed = u;
  in.angularVelocity = omega;
  in.radius = 0.34f;
  // A solid disc of 20 kg, ½ · m · r² = 1.156 kg m².
  in.inertia = 0.5f * 20.0f * 0.34f * 0.34f;
  // The mass whose weight gives this load, about 357 kg for 3500 N. It is also used as the mass
  // the tyre has to move in both directions, which is what makes the point-mass comparison below
  // valid.
  in.sprungMass = load / kG;
  in.forwardMass = in.sidewaysMass = in.sprungMass;
  in.forward = Curve(0.4f, 1.0f, 0.8f, 0.8f);
  in.sideways = Curve(0.2f, 1.0f, 0.5f, 0.75f);
  return in;
}

// A point mass M riding on one tyre, driven by the sub-step's own force; returns distance travelled.
float RunQuarterCar(TyreInput in, float dt, float seconds) {
  float travelled = 0.0f;
  // Rounded, because a division such as 8 / (1/30) can come out just under a whole number and a
  // plain cast would then lose a step.
  for (int i = 0; i < static_cast<int>(std::round(seconds / dt)); ++i) {
    const TyreResult r = TyreModel::Step(in, dt);
    // The outside acceleration, such as a slope's pull, is added here because the tyre force does
    // not contain it. The model must know about it too, or its predicted speed would not match.
    in.forwardSpeed += dt * (r.forwardForce / in.sprungMass + in.forwardAccel);
    in.sidewaysSpeed += dt * (r.sidewaysForce / in.sprungMass + in.sidewaysAccel);
    EXPECT_NEAR(in.forwardSpeed, r.forwardSpeed, 1e-4f) << "prediction matches a point mass";
    in.angularVelocity = r.angularVelocity;
    // Uses the speed after the update, so the distance belongs to the same scheme that moves the
    // mass.
    travelled += in.forwardSpeed * dt;
  }
  return travelled;
}

TEST(TyreStep, LockedBrakeStopsAtTheLockedGripDistanceForEveryStep) {
  const float v = 100.0f / 3.6f;
  // v² / (2 · mu · g) = 771.6 / 15.7, about 49 m. The 0.8 is the forward curve's asymptote, which
  // a locked wheel's slip of -1 lies beyond.
  const float oracle = v * v / (2.0f * 0.8f * kG);
  for (float dt : {0.01f, 0.02f, 1.0f / 30.0f}) {
    TyreInput in = Corner(3500.0f, v, v / 0.34f);
    // Well above the 3500 · 0.34 = 1190 N m that the tyre can return at peak grip, so the wheel
    // locks.
    in.brakeTorque = 5000.0f;
    const float d = RunQuarterCar(in, dt, 8.0f);
    EXPECT_NEAR(d, oracle, 0.03f * oracle) << "dt " << dt;
  }
}

TEST(TyreStep, HeldBrakeKeepsTheCornerStillOnASlopeWithoutCreep) {
  const float slope = std::atan(0.15f);
  for (float dt : {0.01f, 0.02f, 1.0f / 30.0f}) {
    TyreInput in = Corner(3500.0f * std::cos(slope), 0.0f, 0.0f);
    // A 15 % slope pulls with about 1.46 m/s², or 0.15 g, far below the peak grip of 1.
    in.forwardAccel = -kG * std::sin(slope);
    in.sidewaysAccel = 0.3f;  // a little camber pull as well
    in.brakeTorque = 2000.0f;
    const float d = RunQuarterCar(in, dt, 60.0f);
    // At 0.01 s this is 6000 steps, so even a creep of one micrometre per step would add up to 6
    // mm and fail.
    EXPECT_LT(std::fabs(d), 1e-4f) << "dt " << dt;
    // RunQuarterCar works on a copy, so this step starts from standstill again and shows the flags
    // for a held corner.
    const TyreResult r = TyreModel::Step(in, dt);
    EXPECT_TRUE(r.held);
    EXPECT_TRUE(r.forwardGrip && r.sidewaysGrip);
  }
}

TEST(TyreStep, TooWeakABrakeOrTooSteepASlopeLetsGo) {
  const float slope = std::atan(0.15f);
  TyreInput weak = Corner(3500.0f, 0.0f, 0.0f);
  weak.forwardAccel = -kG * std::sin(slope);
  weak.brakeTorque = 10.0f;  // holding needs about M g sin * r = 170 N m
  // Unbraked it would roll nearly 3 m in 2 s, and 10 N m takes only about 29 N off a pull of about
  // 520 N.
  EXPECT_LT(RunQuarterCar(weak, 0.02f, 2.0f), -0.5f) << "rolls back down";

  TyreInput icy = Corner(3500.0f, 0.0f, 0.0f);
  icy.forward.stiffness = 0.05f;  // grip far below the 15 % the slope needs
  icy.forwardAccel = -kG * std::sin(slope);
  icy.brakeTorque = 5000.0f;
  EXPECT_LT(RunQuarterCar(icy, 0.02f, 2.0f), -0.5f) << "slides even though the wheel is held";
  // Grip is refused at standstill already, before any slide has built up.
  EXPECT_FALSE(TyreModel::Step(icy, 0.02f).forwardGrip);
}

TEST(TyreStep, FreeRollingNeedsNoForceAndLosesOnlyTheDamping) {
  for (float dt : {0.01f, 0.02f, 1.0f / 30.0f}) {
    // The spin matches the speed, so the slip is zero from the start and must stay there: 10 m/s
    // for 5 s is 50 m.
    TyreInput in = Corner(3500.0f, 10.0f, 10.0f / 0.34f);
    const float d = RunQuarterCar(in, dt, 5.0f);
    EXPECT_NEAR(d, 50.0f, 0.05f) << "no damping: nothing slows it, dt " << dt;
    const TyreResult r = TyreModel::Step(in, dt);
    EXPECT_NEAR(r.forwardForce, 0.0f, 1e-3f);
    EXPECT_NEAR(r.angularVelocity, in.angularVelocity, 1e-4f);
  }
}

TEST(TyreStep, BrakeStopsTheSpinButNeverReversesIt) {
  struct Case {
    float omega, motor, brake;
    const char* why;
  };
  // Taken over a whole step, 1e6 N m would change the spin by over 17000 rad/s, and even 300 N m
  // by about 5 rad/s. Without a stop at zero the wheel would come out spinning backwards.
  const Case cases[] = {
      {5.0f, 0.0f, 1e6f, "huge brake on a forward spin"},
      {-5.0f, 0.0f, 1e6f, "huge brake on a backward spin"},
      {0.5f, 0.0f, 300.0f, "small spin, firm brake"},
      {30.0f, 200.0f, 1e5f, "brake beats the motor"},
  };
  for (const auto& k : cases) {
    // No load means no tyre force, so motor and brake alone decide the spin.
    TyreInput air = Corner(0.0f, 0.0f, k.omega);
    air.motorTorque = k.motor;
    air.brakeTorque = k.brake;
    const float next = TyreModel::Step(air, 0.02f).angularVelocity;
    // The product is negative only if the wheel turned round; a full stop gives 0 and passes.
    EXPECT_GE(next * k.omega, 0.0f) << k.why;
    EXPECT_LE(std::fabs(next), std::fabs(k.omega)) << k.why;
  }
  // Brake weaker than the motor: the wheel keeps turning the motor's way, slower than unbraked.
  TyreInput air = Corner(0.0f, 0.0f, 0.0f);
  air.motorTorque = 100.0f;
  const float unbraked = TyreModel::Step(air, 0.02f).angularVelocity;
  air.brakeTorque = 60.0f;
  const float braked = TyreModel::Step(air, 0.02f).angularVelocity;
  EXPECT_GT(braked, 0.0f);
  // The brake takes 60 of the 100 N m, so 40 % of the unbraked spin is left: about 0.69 instead of
  // 1.73 rad/s.
  EXPECT_NEAR(braked, unbraked * 0.4f, 1e-3f);
}

TEST(TyreStep, MotorWithinGripPushesAtTorqueOverRadiusAndBeyondItSpins) {
  TyreInput gentle = Corner(3500.0f, 0.0f, 0.0f);
  gentle.motorTorque = 400.0f;
  const float d = RunQuarterCar(gentle, 0.02f, 1.0f);
  // The wheel's inertia acts like an extra I / r² = 10 kg on the car: 1176 / (357 + 10) = 3.2
  // m/s², so about 1.6 m in the first second.
  const float a = 400.0f / 0.34f / (gentle.sprungMass + gentle.inertia / (0.34f * 0.34f));
  EXPECT_NEAR(d, 0.5f * a, 0.05f * 0.5f * a) << "rolls off at T / r shared by car and wheel";

  TyreInput burnout = Corner(3500.0f, 0.0f, 0.0f);
  burnout.motorTorque = 3000.0f;  // far above the 1 * N * r = 1190 N m the tyre can pass
  for (int i = 0; i < 50; ++i) {
    const TyreResult r = TyreModel::Step(burnout, 0.02f);
    // However fast the wheel spins, the force may not exceed load times the curve's peak of 1.
    ASSERT_LE(std::fabs(r.forwardForce), 3500.0f * 1.0f + 1e-2f) << "never beyond peak grip";
    burnout.forwardSpeed += 0.02f * r.forwardForce / burnout.sprungMass;
    burnout.angularVelocity = r.angularVelocity;
  }
  // The tread runs at more than twice the car's speed, so the extra torque went into the wheel.
  EXPECT_GT(burnout.angularVelocity * 0.34f, 2.0f * burnout.forwardSpeed) << "the wheel spins";
}

TEST(TyreStep, StiffLowSpeedSlideSettlesWithoutOscillatingAtEveryStep) {
  // A sideways slide at walking pace: explicit slip forces here flip sign each step at 0.033 s.
  for (float dt : {0.01f, 0.02f, 1.0f / 30.0f}) {
    TyreInput in = Corner(3500.0f, 0.8f, 0.8f / 0.34f);
    in.sidewaysSpeed = 0.9f;
    float last = in.sidewaysSpeed;
    for (int i = 0; i < 100; ++i) {
      const TyreResult r = TyreModel::Step(in, dt);
      // Takes the speeds the model predicts instead of integrating the force, so this tests the
      // solve by itself.
      in.forwardSpeed = r.forwardSpeed;
      in.sidewaysSpeed = r.sidewaysSpeed;
      in.angularVelocity = r.angularVelocity;
      // The slide may shrink to zero but not cross it or grow again; both checks together rule out
      // any oscillation.
      ASSERT_GE(in.sidewaysSpeed, -1e-4f) << "overshot the other way, dt " << dt << " step " << i;
      ASSERT_LE(in.sidewaysSpeed, last + 1e-6f) << "grew, dt " << dt << " step " << i;
      last = in.sidewaysSpeed;
    }
    EXPECT_NEAR(in.sidewaysSpeed, 0.0f, 1e-4f);
  }
}

TEST(TyreStep, SlipsAndForcesStayFiniteAsACoastingCarComesToRest) {
  TyreInput in = Corner(3500.0f, 3.0f, 3.0f / 0.34f);
  // About 150 / 0.34 / 357 = 1.2 m/s², so it stands still after some 2.5 s and the rest of the 20
  // s tests standing still.
  in.brakeTorque = 150.0f;  // gentle: rolls to a stop over a few metres
  in.sidewaysSpeed = 0.05f;
  for (int i = 0; i < 1000; ++i) {
    const TyreResult r = TyreModel::Step(in, 0.02f);
    ASSERT_TRUE(std::isfinite(r.forwardForce) && std::isfinite(r.sidewaysForce));
    // This braking needs only about an eighth of the load as grip, which the curve gives at a slip
    // near 0.03. A jump near standstill would break the limit of 0.1.
    ASSERT_LE(std::fabs(r.forwardSlip), 0.1f) << "step " << i;
    ASSERT_LE(std::fabs(r.sidewaysSlip), 0.1f) << "step " << i;
    in.forwardSpeed = r.forwardSpeed;
    in.sidewaysSpeed = r.sidewaysSpeed;
    in.angularVelocity = r.angularVelocity;
  }
  EXPECT_NEAR(in.forwardSpeed, 0.0f, 1e-5f);
  // Exactly zero, not just close: the brake ends the spin for good.
  EXPECT_EQ(in.angularVelocity, 0.0f);
}

TEST(TyreStep, StaticGripAimsAtTheTargetSpeedForAnchorPullBack) {
  TyreInput in = Corner(3500.0f, 0.0f, 0.0f);
  in.brakeTorque = 3000.0f;
  // With a target, static grip aims at a small speed instead of zero, so a caller can draw a
  // drifted contact back. Reaching it in one step takes about 178 N forward and 357 N sideways,
  // well within the grip of 3500 N.
  in.forwardTarget = -0.01f;
  in.sidewaysTarget = 0.02f;
  const TyreResult r = TyreModel::Step(in, 0.02f);
  EXPECT_NEAR(r.forwardSpeed, -0.01f, 1e-6f);
  EXPECT_NEAR(r.sidewaysSpeed, 0.02f, 1e-6f);
}

}  // namespace
}  // namespace platform
