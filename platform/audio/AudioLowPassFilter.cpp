/*
 * Turns a cut-off and resonance into one shelf gain, and has the sources on the same object
 * refresh their filters whenever the component is enabled or disabled.
 */
#include "platform/audio/AudioLowPassFilter.h"

#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/Math.h"
#include "platform/scene/GameObject.h"

namespace platform {
namespace {

constexpr float kShelfHz = 5000.0f;  // where the EFX low-pass shelf sits

float Sanitized(float v, float lo, float hi, float fallback) { return std::isfinite(v) ? Clamp(v, lo, hi) : fallback; }

}  // namespace

AudioLowPassFilter::AudioLowPassFilter(const AudioLowPassFilter& other)
    : Component(other), cutoffFrequency(other.cutoffFrequency), lowpassResonanceQ(other.lowpassResonanceQ) {}

// With x = 5000 / cutoff, the gain is 1 / sqrt((1 - x²)² + (x / q)²). A cut-off of 5000 at
// resonance 1 gives x = 1 and 0.707; 2500 gives x = 2 and about 0.243.
float AudioLowPassFilter::GainHFFor(float cutoff, float resonance) {
  const float fc = Sanitized(cutoff, 10.0f, 22000.0f, 5000.0f);
  const float q = 0.70710678f * Sanitized(resonance, 1.0f, 10.0f, 1.0f);
  const float x = kShelfHz / fc;
  const float a = 1.0f - x * x;
  const float b = x / q;
  return Clamp01(1.0f / std::sqrt(a * a + b * b));
}

void AudioLowPassFilter::OnEnable() {
  live_ = true;
  for (AudioSource* s : gameObject().GetComponents<AudioSource>()) s->RefreshFilters();
}

void AudioLowPassFilter::OnDisable() {
  live_ = false;
  for (AudioSource* s : gameObject().GetComponents<AudioSource>()) s->RefreshFilters();
}

}  // namespace platform
