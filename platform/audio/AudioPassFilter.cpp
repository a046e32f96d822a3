/*
 * Computes the gain of a second-order low- or high-pass filter at one frequency, and makes the
 * sources on the object choose their filters again when one is enabled or disabled.
 */
#include "platform/audio/AudioPassFilter.h"

#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/Math.h"
#include "platform/scene/GameObject.h"

namespace platform {
namespace {

float Sanitized(float v, float lo, float hi, float fallback) { return std::isfinite(v) ? Clamp(v, lo, hi) : fallback; }

}  // namespace

float AudioPassFilter::Magnitude(Pass pass, float atHz, float cutoff, float resonance) {
  const float fc = Sanitized(cutoff, 10.0f, 22000.0f, 5000.0f);
  const float q = 0.70710678f * Sanitized(resonance, 1.0f, 10.0f, 1.0f);
  const float x = atHz / fc;
  // At the cut-off x is 1 and a is 0, so the gain equals q: 0.707 at resonance 1.
  const float a = 1.0f - x * x;
  const float b = x / q;
  const float numerator = pass == Pass::Low ? 1.0f : x * x;
  return Clamp01(numerator / std::sqrt(a * a + b * b));
}

void AudioPassFilter::OnEnable() {
  // The flag must change before the refresh, because RefreshFilters reads live() to choose.
  live_ = true;
  for (AudioSource* s : gameObject().GetComponents<AudioSource>()) s->RefreshFilters();
}

void AudioPassFilter::OnDisable() {
  live_ = false;
  for (AudioSource* s : gameObject().GetComponents<AudioSource>()) s->RefreshFilters();
}

}  // namespace platform
