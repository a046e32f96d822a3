#pragma once

#include "platform/scene/Component.h"

namespace platform {

/// What the low- and high-pass filter components share: the cut-off, the live flag by which the
/// sources on the same object pick a filter up, and the second-order response each stands in for.
class AudioPassFilter : public Component {
 public:
  AudioPassFilter& operator=(const AudioPassFilter&) = delete;

  /// Cut-off in Hz, clamped to [10, 22000] when applied.
  float cutoffFrequency = 5000.0f;

  /// True between OnEnable and OnDisable; only a live filter shapes the sound.
  bool live() const { return live_; }
  /// Starts shaping the sources on this object.
  void OnEnable() override;
  /// Leaves them unfiltered (or to another live filter of this kind).
  void OnDisable() override;

 protected:
  enum class Pass { Low, High };
  AudioPassFilter() = default;
  /// A copy is not live until it is enabled.
  AudioPassFilter(const AudioPassFilter& other) : Component(other), cutoffFrequency(other.cutoffFrequency) {}

  /// |H(atHz)| of a second-order `pass` filter at `cutoff` Hz with quality 0.7071 × resonance, clamped
  /// to [0, 1]; cut-off and resonance are clamped as documented on the fields.
  static float Magnitude(Pass pass, float atHz, float cutoff, float resonance);

 private:
  bool live_ = false;
};

}  // namespace platform
