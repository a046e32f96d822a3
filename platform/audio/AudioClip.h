#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform {

/// Immutable sound data shared by every source that plays it (hold it in a std::shared_ptr).
/// Samples stay in memory as interleaved floats; each audio device uploads its own copy on first play.
class AudioClip {
  struct Passkey {};

 public:
  /// Made by the factories below only (the key is private); public so std::make_shared can call it.
  AudioClip(Passkey, std::string name, std::vector<float> samples, int channels, int frequency);

  /// A clip from interleaved samples in [-1, 1]. nullptr, with an error naming the clip, for 0 or more
  /// than 2 channels, a rate outside 1000-384000 Hz, no samples, a count that is not a whole number of
  /// frames, or a value that is not finite.
  static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<float> samples, int channels,
                                                int frequency);
  /// Reads a WAV file (8- or 16-bit PCM, mono or stereo); the clip is named after the file without its
  /// extension. nullptr, with an error naming the file and what is wrong, for anything else.
  static std::shared_ptr<AudioClip> LoadWav(const std::string& path);
  /// Same from a file image already in memory; `name` names the clip and appears in errors.
  static std::shared_ptr<AudioClip> FromWav(std::string name, std::span<const uint8_t> bytes);
  /// Writes the clip as 16-bit PCM; false, with an error naming the file, when it cannot be written.
  bool SaveWav(const std::string& path) const;

  const std::string& name() const { return name_; }
  /// Duration in seconds.
  float length() const { return static_cast<float>(frames_) / static_cast<float>(frequency_); }
  /// Frames (samples per channel).
  int samples() const { return frames_; }
  /// Frames per second.
  int frequency() const { return frequency_; }
  int channels() const { return channels_; }
  /// Interleaved samples, channels() values per frame.
  const std::vector<float>& data() const { return data_; }
  /// Process-wide unique number; devices key their uploaded copies by it.
  uint64_t id() const { return id_; }

 private:
  std::string name_;
  std::vector<float> data_;
  int channels_;
  int frequency_;
  int frames_;
  uint64_t id_;
};

}  // namespace platform
