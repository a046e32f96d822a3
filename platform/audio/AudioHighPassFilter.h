#pragma once

#include "platform/scene/Component.h"

namespace platform {

/// High-pass filter for every AudioSource on the same object. Rendered as an EFX high-pass, which is a
/// low shelf at 250 Hz: the shelf gain is the magnitude a second-order high-pass with this cut-off and
/// resonance would have at 250 Hz (see GainLF).
class AudioHighPassFilter final : public Component {
 public:
  AudioHighPassFilter() = default;
  AudioHighPassFilter(const AudioHighPassFilter& other);
  AudioHighPassFilter& operator=(const AudioHighPassFilter&) = delete;

  /// Cut-off in Hz, clamped to [10, 22000] when applied.
  float cutoffFrequency = 5000.0f;
  /// Resonance, clamped to [1, 10] when applied; 1 is a flat (Butterworth) response.
  float highpassResonanceQ = 1.0f;

  /// The EFX low-frequency gain in [0, 1] that stands in for this filter.
  float GainLF() const { return GainLFFor(cutoffFrequency, highpassResonanceQ); }
  /// |H(250 Hz)| of a second-order high-pass at `cutoff` Hz with quality 0.7071 × resonance, clamped to [0, 1].
  static float GainLFFor(float cutoff, float resonance);
  /// True between OnEnable and OnDisable; only a live filter shapes the sound.
  bool live() const { return live_; }

  /// Starts shaping the sources on this object.
  void OnEnable() override;
  /// Leaves them unfiltered (or to another live filter of this kind).
  void OnDisable() override;

 private:
  bool live_ = false;
};

}  // namespace platform
