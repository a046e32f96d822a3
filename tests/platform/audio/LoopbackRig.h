#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/audio/AudioModule.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/Scene.h"

namespace platform {

/// A world whose sound goes to a loopback device, driven one 1/60 s frame at a time with that frame's
/// samples rendered after it, plus the measurements the audio tests read from the mix.
class LoopbackRig {
 public:
  static constexpr int kRate = 48000;
  static constexpr float kFrame = 1.0f / 60.0f;

  explicit LoopbackRig(int maxVoices = 0);

  /// Frames of kFrame for `seconds`; returns the stereo interleaved mix rendered meanwhile.
  /// `beforeFrame` runs before each frame (to move objects).
  std::vector<float> Run(float seconds, const std::function<void()>& beforeFrame = nullptr);
  /// A looping source on a new object at `position`.
  AudioSource* Source(std::shared_ptr<AudioClip> clip, const Vec3& position = Vec3{0.0f}, float spatialBlend = 0.0f);

  World world;
  AudioModule& audio;

  // ---- measurements ----
  static std::vector<float> Channel(const std::vector<float>& stereo, int channel);
  /// Mean of both channels.
  static std::vector<float> Mono(const std::vector<float>& stereo);
  /// Root mean square, skipping the first `skipSeconds` (gain ramps as voices start).
  static float Rms(const std::vector<float>& mono, float skipSeconds = 0.1f);
  /// Frequency from rising zero crossings, interpolated between samples, skipping the start as Rms does.
  static float ZeroCrossingHz(const std::vector<float>& mono, float skipSeconds = 0.1f, int rate = kRate);
  /// Energy of the first difference: a measure weighted towards high frequencies.
  static float HighBandEnergy(const std::vector<float>& mono, float skipSeconds = 0.1f);
  /// Energy after a two-pole 150 Hz low-pass: the low end only.
  static float LowBandEnergy(const std::vector<float>& mono, float skipSeconds = 0.1f, int rate = kRate);
};

}  // namespace platform
