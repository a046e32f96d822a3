#pragma once

#include "platform/audio/AudioPassFilter.h"

namespace platform {

/// High-pass filter for every AudioSource on the same object. Rendered as an EFX high-pass, which is a
/// low shelf at 250 Hz: the shelf gain is the magnitude a second-order high-pass with this cut-off and
/// resonance would have at 250 Hz (see GainLF).
class AudioHighPassFilter final : public AudioPassFilter {
 public:
  AudioHighPassFilter() = default;
  AudioHighPassFilter(const AudioHighPassFilter& other)
      : AudioPassFilter(other), highpassResonanceQ(other.highpassResonanceQ) {}

  /// Resonance, clamped to [1, 10] when applied; 1 is a flat (Butterworth) response.
  float highpassResonanceQ = 1.0f;

  /// Where the EFX high-pass shelf sits (Hz).
  static constexpr float kShelfHz = 250.0f;
  /// The EFX low-frequency gain in [0, 1] that stands in for this filter.
  float GainLF() const { return GainLFFor(cutoffFrequency, highpassResonanceQ); }
  /// |H(250 Hz)| of a second-order high-pass at `cutoff` Hz with quality 0.7071 × resonance, clamped to [0, 1].
  static float GainLFFor(float cutoff, float resonance) { return Magnitude(Pass::High, kShelfHz, cutoff, resonance); }
};

}  // namespace platform
