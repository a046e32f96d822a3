/*
 * Keeps a sorted list of keys and interpolates between them. AddKey holds the times finite and
 * strictly increasing, which lets the slope and segment code divide by the gap between neighbours.
 * Adding a key does not touch any tangents, so SmoothAllTangents belongs after the last key;
 * Evaluate then only reads.
 */
#include "vehicle/MainCar_EngineCurve.h"

#include <algorithm>
#include <cmath>

int MainCar_EngineCurve::AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0.0f, 0.0f}); }

int MainCar_EngineCurve::AddKey(const Keyframe& key) {
  // A NaN time would break the ordering that the binary search relies on.
  if (!std::isfinite(key.time) || !std::isfinite(key.value)) return -1;
  auto at =
      std::lower_bound(keys_.begin(), keys_.end(), key.time, [](const Keyframe& k, float t) { return k.time < t; });
  if (at != keys_.end() && at->time == key.time) return -1;
  at = keys_.insert(at, key);
  return static_cast<int>(at - keys_.begin());
}

void MainCar_EngineCurve::SmoothTangents(int index) {
  const int n = length();
  if (index < 0 || index >= n) return;
  auto slope = [this](int a) {  // slope of the segment from key a to key a + 1
    const float dx = keys_[a + 1].time - keys_[a].time;
    return (keys_[a + 1].value - keys_[a].value) / dx;
  };
  float t = 0.0f;
  if (n >= 2) {
    if (index == 0) {
      t = slope(0);
    } else if (index == n - 1) {
      t = slope(n - 2);
    } else {
      const float before = slope(index - 1);
      const float after = slope(index);
      // Slopes 2 and 6 give 2 * 2 * 6 / 8 = 3, nearer the gentler one; 2 and -1 give 0. The sign
      // test also keeps the divisor from being zero.
      t = (before * after > 0.0f) ? 2.0f * before * after / (before + after) : 0.0f;
    }
  }
  keys_[index].inTangent = t;
  keys_[index].outTangent = t;
}

void MainCar_EngineCurve::SmoothAllTangents() {
  for (int i = 0; i < length(); ++i) SmoothTangents(i);
}

float MainCar_EngineCurve::Evaluate(float x) const {
  if (keys_.empty()) return 0.0f;
  // NaN fails every comparison, so it needs its own test. With a single key one of these two end
  // checks returns, so the scan below has at least two keys.
  if (x <= keys_.front().time || std::isnan(x)) return keys_.front().value;
  if (x >= keys_.back().time) return keys_.back().value;
  // Few keys (three for an engine): a linear scan beats a binary search here.
  size_t i = 1;
  while (keys_[i].time < x) ++i;
  const Keyframe& a = keys_[i - 1];
  const Keyframe& b = keys_[i];
  const float dx = b.time - a.time;
  const float s = (x - a.time) / dx;
  const float s2 = s * s;
  const float s3 = s2 * s;
  const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  const float h10 = s3 - 2.0f * s2 + s;
  const float h01 = -2.0f * s3 + 3.0f * s2;
  const float h11 = s3 - s2;
  // Tangents are slopes over x while s runs from 0 to 1, hence the factor dx. Halfway between
  // values 0 and 10 with flat tangents, h00 and h01 are both 0.5 and the result is 5.
  return h00 * a.value + h10 * dx * a.outTangent + h01 * b.value + h11 * dx * b.inTangent;
}
