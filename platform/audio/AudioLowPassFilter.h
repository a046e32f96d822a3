#pragma once

#include "platform/scene/Component.h"

namespace platform {

/// Low-pass filter for every AudioSource on the same object. Rendered as an EFX low-pass, which is a
/// high shelf at 5 kHz: the shelf gain is the magnitude a second-order low-pass with this cut-off and
/// resonance would have at 5 kHz (see GainHF).
class AudioLowPassFilter final : public Component {
 public:
  AudioLowPassFilter() = default;
  AudioLowPassFilter(const AudioLowPassFilter& other);
  AudioLowPassFilter& operator=(const AudioLowPassFilter&) = delete;

  /// Cut-off in Hz, clamped to [10, 22000] when applied.
  float cutoffFrequency = 5000.0f;
  /// Resonance, clamped to [1, 10] when applied; 1 is a flat (Butterworth) response.
  float lowpassResonanceQ = 1.0f;

  /// The EFX high-frequency gain in [0, 1] that stands in for this filter.
  float GainHF() const { return GainHFFor(cutoffFrequency, lowpassResonanceQ); }
  /// |H(5 kHz)| of a second-order low-pass at `cutoff` Hz with quality 0.7071 × resonance, clamped to [0, 1].
  static float GainHFFor(float cutoff, float resonance);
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
