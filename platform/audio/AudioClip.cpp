/*
 * Builds sound clips from raw samples, a WAV file or WAV bytes in memory, and writes them back out
 * as WAV. Each factory checks its input, logs the reason and returns nullptr on failure, and
 * otherwise passes the samples to the shared constructor. WavFile does the decoding and encoding.
 */
#include "platform/audio/AudioClip.h"

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/audio/WavFile.h"
#include "platform/core/Log.h"

namespace platform {
namespace {

// The atomic increment gives clips made on different threads different ids; the first clip gets 1.
std::atomic<uint64_t> g_nextId{1};

std::string StemOf(const std::string& path) { return std::filesystem::path(path).stem().string(); }

}  // namespace

// Needs channels to be nonzero, because it divides by it. frames_ reads data_, not the moved-from
// parameter, and so relies on data_ being declared before it: 6 stereo samples give 3 frames.
AudioClip::AudioClip(Passkey, std::string name, std::vector<float> samples, int channels, int frequency)
    : name_(std::move(name)),
      data_(std::move(samples)),
      channels_(channels),
      frequency_(frequency),
      frames_(static_cast<int>(data_.size() / static_cast<size_t>(channels))),
      id_(g_nextId.fetch_add(1)) {}

// The checks form a chain, so only the first problem is reported. The channel test must come first
// because later ones divide by channels.
std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> samples, int channels,
                                                  int frequency) {
  std::string problem;
  if (channels != 1 && channels != 2) {
    problem = std::to_string(channels) + " channels; only mono (1) or stereo (2) is supported";
  } else if (frequency < 1000 || frequency > 384000) {
    problem = "sample rate " + std::to_string(frequency) + " Hz is out of range (1000 to 384000 Hz)";
  } else if (samples.empty()) {
    problem = "no samples";
  } else if (samples.size() % static_cast<size_t>(channels) != 0) {
    // For example, 5 samples in 2 channels leave a remainder of 1.
    problem = std::to_string(samples.size()) + " samples are not a whole number of " + std::to_string(channels) +
              "-channel frames";
  } else if (samples.size() / static_cast<size_t>(channels) > 0x7FFFFFFF) {
    // The constructor stores the frame count as an int, so a larger count would not fit.
    problem = "too many samples";
  } else {
    // Rejects NaN and infinity and stops at the first one, so the message gives the lowest bad
    // index. Finite values outside [-1, 1] are accepted.
    for (size_t i = 0; i < samples.size(); ++i)
      if (!std::isfinite(samples[i])) {
        problem = "sample " + std::to_string(i) + " is not a finite number";
        break;
      }
  }
  if (!problem.empty()) {
    Log::Error("Sound clip '" + name + "' was not made: " + problem + ".");
    return nullptr;
  }
  return std::make_shared<AudioClip>(Passkey{}, std::move(name), std::move(samples), channels, frequency);
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Error("Cannot load sound clip '" + path + "': the file cannot be opened.");
    return nullptr;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    Log::Error("Cannot load sound clip '" + path + "': reading the file failed.");
    return nullptr;
  }
  WavFile wav;
  std::string error;
  if (!WavFile::Decode(bytes, wav, error)) {
    Log::Error("Cannot load sound clip '" + path + "': " + error + ".");
    return nullptr;
  }
  // StemOf drops the folder and the last extension, so "sounds/hit.wav" names the clip "hit".
  return std::make_shared<AudioClip>(Passkey{}, StemOf(path), std::move(wav.samples), wav.channels, wav.sampleRate);
}

std::shared_ptr<AudioClip> AudioClip::FromWav(std::string name, std::span<const uint8_t> bytes) {
  WavFile wav;
  std::string error;
  if (!WavFile::Decode(bytes, wav, error)) {
    Log::Error("Cannot load sound clip '" + name + "': " + error + ".");
    return nullptr;
  }
  return std::make_shared<AudioClip>(Passkey{}, std::move(name), std::move(wav.samples), wav.channels, wav.sampleRate);
}

bool AudioClip::SaveWav(const std::string& path) const {
  const std::vector<uint8_t> bytes = WavFile::Encode16(data_, channels_, frequency_);
  // Opening with trunc empties an existing file before the new bytes go in, so its old content is
  // lost even if the write then fails.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    Log::Error("Cannot write sound clip '" + name_ + "' to '" + path + "': the file cannot be written.");
    return false;
  }
  return true;
}

}  // namespace platform
