/*
 * Turns each frame's unscaled time into a whole number of stereo frames, pulls them from the audio
 * module's loopback and keeps them in memory until Save encodes them.
 */
#include "platform/audio/AudioRecorder.h"

#include <fstream>

#include "platform/audio/AudioModule.h"
#include "platform/audio/WavFile.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace platform {

AudioRecorder::AudioRecorder(World& world) : audio_(world.Module<AudioModule>()) {
  ok_ = audio_.CreateLoopback(kSampleRate);
  // Room for one minute of stereo; a longer recording reallocates.
  if (ok_) samples_.reserve(static_cast<size_t>(kSampleRate) * 2 * 60);
}

void AudioRecorder::EndFrame() {
  if (!ok_) return;
  owed_ += static_cast<double>(Time::unscaledDeltaTime()) * kSampleRate;
  // The cut-off fraction stays owed: at 60 updates a second 735 frames are due each time, at 144
  // it is 306.25 and the quarter carries over.
  const int frames = static_cast<int>(owed_);
  if (frames <= 0) return;
  owed_ -= frames;
  const std::vector<float> mix = audio_.RenderSamples(frames);
  samples_.insert(samples_.end(), mix.begin(), mix.end());
}

bool AudioRecorder::Save(const std::string& path) const {
  const std::vector<uint8_t> bytes = WavFile::Encode16(samples_, 2, kSampleRate);
  std::ofstream out(path, std::ios::binary);
  if (out) out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    Log::Error("The recorded sound could not be written to \"" + path + "\".");
    return false;
  }
  return true;
}

}  // namespace platform
