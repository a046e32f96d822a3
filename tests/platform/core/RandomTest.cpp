/*
 * Checks that Random repeats its sequence for equal seeds and that both Range overloads keep to
 * their bounds.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Random.h"

namespace platform {
namespace {

TEST(Random, SameSeedSameSequenceAndRangesHold) {
  auto draw = [] {
    std::vector<float> v;
    for (int i = 0; i < 100; ++i) v.push_back(Random::Range(-2.0f, 3.0f));
    return v;
  };
  Random::InitState(42);
  const auto a = draw();
  Random::InitState(42);
  EXPECT_EQ(a, draw());
  for (float f : a) {
    EXPECT_GE(f, -2.0f);
    EXPECT_LE(f, 3.0f);
  }
  int seen[5] = {};
  for (int i = 0; i < 5000; ++i) {
    // With int arguments the upper bound is excluded, so r can index seen directly; the float
    // check above admits both ends.
    const int r = Random::Range(0, 5);
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 5);
    ++seen[r];
  }
  for (int n : seen) EXPECT_GT(n, 800);  // each bucket near 1000
  EXPECT_EQ(Random::Range(3, 3), 3) << "empty range gives min";
}

}  // namespace
}  // namespace platform
