#pragma once

#include <vector>

// A keyed smooth curve (x -> y) such as engine torque over rpm. Between two keys the curve is a cubic
// Hermite segment built from the keys' values and tangents; before the first key and after the last it
// holds the end key's value.
class MainCar_EngineCurve {
 public:
  // One key: position, value and the slopes (dy/dx) arriving at and leaving the key.
  struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
  };

  MainCar_EngineCurve() = default;

  // Inserts a key with flat tangents, keeping the keys sorted by time; returns its index, or -1 when a
  // key already sits at that time (the curve is left unchanged).
  int AddKey(float time, float value);
  int AddKey(const Keyframe& key);
  // Drops every key; the curve then evaluates to 0.
  void Clear() { keys_.clear(); }

  // Sets both tangents of key `index` to one automatic slope: zero at a local peak or dip (and when a
  // neighbouring segment is flat), otherwise the harmonic mean of the two neighbouring segment slopes; at
  // an end key the slope of its only segment. These are monotone tangents: no segment overshoots its keys.
  void SmoothTangents(int index);
  // SmoothTangents for every key.
  void SmoothAllTangents();

  // The curve's value at x; 0 for an empty curve. Allocation-free.
  float Evaluate(float x) const;

  const std::vector<Keyframe>& keys() const { return keys_; }
  int length() const { return static_cast<int>(keys_.size()); }

 private:
  std::vector<Keyframe> keys_;
};
