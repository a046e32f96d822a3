#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform {

/// PCM read from, or written as, a RIFF/WAVE image. Reads 8-bit unsigned and 16-bit signed integer
/// PCM, mono or stereo (plain or WAVE_FORMAT_EXTENSIBLE); writes 16-bit PCM.
class WavFile {
 public:
  int channels = 0;
  /// Frames per second.
  int sampleRate = 0;
  /// 8 or 16, as stored in the file.
  int bitsPerSample = 0;
  /// Interleaved, scaled to [-1, 1).
  std::vector<float> samples;

  /// Decodes a whole file image. On failure returns false, says in `error` what is wrong (the
  /// caller names the file) and leaves `out` untouched.
  static bool Decode(std::span<const uint8_t> bytes, WavFile& out, std::string& error);
  /// A 16-bit PCM file image of interleaved samples, clamped to [-1, 1].
  static std::vector<uint8_t> Encode16(std::span<const float> samples, int channels, int sampleRate);
};

}  // namespace platform
