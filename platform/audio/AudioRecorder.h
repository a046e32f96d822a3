#pragma once

#include <string>
#include <vector>

#include "platform/scene/World.h"

namespace platform {

class AudioModule;

/// Records what the listener hears: opens the world's sound on a loopback device and, at the end of
/// every frame (after AudioModule has moved the listener and sources), mixes that frame's length of
/// sound into memory, in step with the frame clock. Save writes it as a 16-bit stereo WAV, so a
/// headless run can be listened to and analysed without a sound card.
///
/// Create it after AudioModule (modules end their frames in creation order) and before any source
/// plays (the loopback must be the world's first output).
class AudioRecorder final : public WorldModule {
 public:
  static constexpr int kSampleRate = 44100;

  explicit AudioRecorder(World& world);
  /// False when the loopback could not be opened (another output was open already); nothing is recorded.
  bool ok() const { return ok_; }
  /// Interleaved stereo samples recorded so far.
  const std::vector<float>& samples() const { return samples_; }
  float seconds() const { return static_cast<float>(samples_.size() / 2) / kSampleRate; }
  /// Writes the recording; false (with an error naming the file) when it cannot be written.
  bool Save(const std::string& path) const;

  void EndFrame() override;

 private:
  AudioModule& audio_;
  bool ok_ = false;
  double owed_ = 0.0;  // frames of sound owed to the recording
  std::vector<float> samples_;
};

}  // namespace platform
