#pragma once

#include "platform/audio/AudioPassFilter.h"

namespace platform {

/// Low-pass filter for every AudioSource on the same object. Rendered as an EFX low-pass, which is a
/// high shelf at 5 kHz: the shelf gain is the magnitude a second-order low-pass with this cut-off and
/// resonance would have at 5 kHz (see GainHF).
class AudioLowPassFilter final : public AudioPassFilter {
 public:
  AudioLowPassFilter() = default;
  AudioLowPassFilter(const AudioLowPassFilter& other)
      : AudioPassFilter(other), lowpassResonanceQ(other.lowpassResonanceQ) {}

  /// Resonance, clamped to [1, 10] when applied; 1 is a flat (Butterworth) response.
  float lowpassResonanceQ = 1.0f;

  /// Where the EFX low-pass shelf sits (Hz).
  static constexpr float kShelfHz = 5000.0f;
  /// The EFX high-frequency gain in [0, 1] that stands in for this filter.
  float GainHF() const { return GainHFFor(cutoffFrequency, lowpassResonanceQ); }
  /// |H(5 kHz)| of a second-order low-pass at `cutoff` Hz with quality 0.7071 × resonance, clamped to [0, 1].
  static float GainHFFor(float cutoff, float resonance) { return Magnitude(Pass::Low, kShelfHz, cutoff, resonance); }
};

}  // namespace platform
