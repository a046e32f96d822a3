#include <gtest/gtest.h>

#include "vehicle/MainCar_EngineCurve.h"

namespace {

TEST(MainCarEngineCurve, HermiteSegmentsScaleTangentsByKeySpacing) {
  // x^3 on [0, 2]: values 0 and 8, slopes 0 and 12. A cubic is reproduced exactly only when the
  // tangents are scaled by the segment width.
  MainCar_EngineCurve curve;
  curve.AddKey({0.0f, 0.0f, 0.0f, 0.0f});
  curve.AddKey({2.0f, 8.0f, 12.0f, 12.0f});
  struct Case {
    float x, want;
    const char* why;
  };
  const Case cases[] = {
      {0.5f, 0.125f, "inside the segment"},
      {1.0f, 1.0f, "midpoint"},
      {1.5f, 3.375f, "near the end key"},
      {-3.0f, 0.0f, "before the first key holds its value"},
      {50.0f, 8.0f, "after the last key holds its value"},
  };
  for (const auto& c : cases) EXPECT_NEAR(curve.Evaluate(c.x), c.want, 1e-4f) << c.why;
}

TEST(MainCarEngineCurve, KeysStaySortedAndDuplicatesAreRefused) {
  MainCar_EngineCurve curve;
  EXPECT_EQ(curve.AddKey(5000, 250), 0);
  EXPECT_EQ(curve.AddKey(0, 0), 0);
  EXPECT_EQ(curve.AddKey(7000, 150), 2);
  EXPECT_EQ(curve.AddKey(5000, 99), -1) << "a second key at the same time is refused";
  ASSERT_EQ(curve.length(), 3);
  EXPECT_FLOAT_EQ(curve.keys()[1].value, 250.0f) << "the refused key left the old one alone";
  EXPECT_FLOAT_EQ(MainCar_EngineCurve().Evaluate(10.0f), 0.0f) << "an empty curve reads 0";
}

TEST(MainCarEngineCurve, SmoothTangentsAreMonotoneAndFlatAtAPeak) {
  // The engine's torque shape: rise to a peak, then fall to two thirds of it at the red line.
  MainCar_EngineCurve curve;
  curve.AddKey(0, 0);
  curve.AddKey(5000, 250);
  curve.AddKey(7000, 250 / 1.5f);
  curve.SmoothAllTangents();
  EXPECT_FLOAT_EQ(curve.keys()[1].inTangent, 0.0f) << "a peak gets a flat tangent";
  EXPECT_FLOAT_EQ(curve.keys()[0].outTangent, 250.0f / 5000.0f) << "an end key follows its segment";

  float previous = -1.0f;
  for (float rpm = 0; rpm <= 5000; rpm += 50) {
    const float v = curve.Evaluate(rpm);
    EXPECT_GE(v, previous) << "no dip on the rising side at " << rpm;
    previous = v;
  }
  for (float rpm = 5000; rpm <= 9000; rpm += 50) {
    const float v = curve.Evaluate(rpm);
    EXPECT_LE(v, 250.0f + 1e-3f) << "never above the peak at " << rpm;
    EXPECT_GE(v, 250 / 1.5f - 1e-3f) << "never below the red-line value at " << rpm;
  }
}

TEST(MainCarEngineCurve, InteriorTangentIsTheHarmonicMeanOfSameSignSlopes) {
  MainCar_EngineCurve curve;
  curve.AddKey(0, 0);
  curve.AddKey(1, 1);  // slope 1 before
  curve.AddKey(2, 4);  // slope 3 after
  curve.SmoothTangents(1);
  EXPECT_FLOAT_EQ(curve.keys()[1].outTangent, 2.0f * 1 * 3 / (1 + 3));
  curve.SmoothTangents(7);  // out of range: ignored
  EXPECT_EQ(curve.length(), 3);
}

}  // namespace
