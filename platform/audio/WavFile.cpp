/*
 * Converts between RIFF/WAVE bytes in memory and interleaved float samples, reading 8- or 16-bit
 * integer PCM in mono or stereo and writing 16-bit PCM. Decoding checks the outer header, walks
 * the chunks, has ReadFormat validate the format before any sample data is accepted, and converts
 * the samples last. A failure returns false with a message in `error` and leaves `out` untouched,
 * because its fields are assigned only after the last check. Encoding fills a fixed 44-byte header
 * through helpers that each return the advanced write position, so the order of the calls is the
 * file layout.
 */
#include "platform/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 384000;

// Tail shared by every KSDATAFORMAT_SUBTYPE GUID after its leading 16-bit format tag.
constexpr uint8_t kSubtypeTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                      0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  // Each byte is widened to unsigned before shifting; a plain uint8_t promotes to int, where a top
  // byte of 0x80 or more shifted by 24 would reach the sign bit.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

uint8_t* Put16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
  return p + 2;
}
// Low half first, which keeps the whole value little-endian: 0x11223344 is stored as 44 33 22 11.
uint8_t* Put32(uint8_t* p, uint32_t v) { return Put16(Put16(p, v & 0xFFFF), v >> 16); }
uint8_t* PutTag(uint8_t* p, const char* tag) {
  std::memcpy(p, tag, 4);
  return p + 4;
}

/// A four-character code as text, with unprintable bytes shown as hex so the message stays readable.
std::string Tag(const uint8_t* p) {
  std::string s;
  for (int i = 0; i < 4; ++i) {
    if (p[i] >= 0x20 && p[i] < 0x7F) {
      s += static_cast<char>(p[i]);
    } else {
      static const char* hex = "0123456789abcdef";
      s += "\\x";
      s += hex[p[i] >> 4];
      s += hex[p[i] & 15];
    }
  }
  return s;
}

std::string FormatName(uint16_t tag) {
  switch (tag) {
    case 2:
      return "Microsoft ADPCM";
    case 3:
      return "32-bit float";
    case 6:
      return "A-law";
    case 7:
      return "mu-law";
    case 0x11:
      return "IMA ADPCM";
    case 0x55:
      return "MPEG layer 3";
    default:
      return "format tag " + std::to_string(tag);
  }
}

// Fields of the 'fmt ' chunk, widened to int for arithmetic. They are consistent with each other
// only once ReadFormat has returned true; on failure some may already be filled in.
struct Format {
  uint16_t tag = 0;
  int channels = 0;
  int rate = 0;
  int blockAlign = 0;
  int bits = 0;
};

bool ReadFormat(const uint8_t* p, uint32_t size, Format& f, std::string& error) {
  if (size < 16) {
    error = "'fmt ' chunk is " + std::to_string(size) + " bytes; it needs at least 16";
    return false;
  }
  f.tag = U16(p);
  f.channels = U16(p + 2);
  // Capped before the cast so a huge rate cannot turn negative; the capped value still fails the
  // range check below.
  f.rate = static_cast<int>(std::min<uint32_t>(U32(p + 4), 0x7FFFFFFF));
  const uint32_t byteRate = U32(p + 8);
  f.blockAlign = U16(p + 12);
  f.bits = U16(p + 14);
  if (f.tag == kFormatExtensible) {
    // The extension's own size field sits at offset 16 and must cover 22 bytes, so the chunk needs
    // 16 + 2 + 22 = 40 bytes before the GUID at offset 24 can be read.
    if (size < 40 || U16(p + 16) < 22) {
      error = "extensible 'fmt ' chunk is too short for its sub-format";
      return false;
    }
    const uint8_t* guid = p + 24;
    if (std::memcmp(guid + 2, kSubtypeTail, sizeof kSubtypeTail) != 0) {
      error = "unsupported encoding (unknown extensible sub-format); only 8- or 16-bit integer PCM is read";
      return false;
    }
    // The real encoding replaces the extensible marker, so the PCM check below handles plain and
    // extensible headers alike.
    f.tag = U16(guid);
  }
  if (f.tag != kFormatPcm) {
    error = "unsupported encoding " + FormatName(f.tag) + "; only 8- or 16-bit integer PCM is read";
    return false;
  }
  if (f.channels < 1 || f.channels > 2) {
    error = "unsupported channel count " + std::to_string(f.channels) + "; only mono or stereo is read";
    return false;
  }
  if (f.bits != 8 && f.bits != 16) {
    error = "unsupported sample size of " + std::to_string(f.bits) + " bits; only 8- or 16-bit PCM is read";
    return false;
  }
  if (f.rate < kMinRate || f.rate > kMaxRate) {
    error = "sample rate " + std::to_string(f.rate) + " Hz is out of range (" + std::to_string(kMinRate) + " to " +
            std::to_string(kMaxRate) + " Hz)";
    return false;
  }
  // Bytes per frame, for example 2 channels * 16 bits / 8 = 4. A match also guarantees a non-zero
  // blockAlign, which Decode later divides by.
  const int wantAlign = f.channels * f.bits / 8;
  if (f.blockAlign != wantAlign) {
    error = "block align " + std::to_string(f.blockAlign) + " does not match " + std::to_string(f.channels) +
            " channel(s) of " + std::to_string(f.bits) + " bits (expected " + std::to_string(wantAlign) + ")";
    return false;
  }
  // Computed in 64 bits and compared exactly: 44100 Hz with 4-byte frames must state 176400.
  const uint64_t wantRate = static_cast<uint64_t>(f.rate) * static_cast<uint64_t>(wantAlign);
  if (byteRate != wantRate) {
    error = "byte rate " + std::to_string(byteRate) + " does not match sample rate times block align (" +
            std::to_string(wantRate) + ")";
    return false;
  }
  return true;
}

}  // namespace

bool WavFile::Decode(std::span<const uint8_t> bytes, WavFile& out, std::string& error) {
  const size_t size = bytes.size();
  const uint8_t* b = bytes.data();
  if (size < 12) {
    error = "file is " + std::to_string(size) + " bytes, too short for a RIFF/WAVE header (truncated)";
    return false;
  }
  if (std::memcmp(b, "RIFF", 4) != 0) {
    error = "not a RIFF file (starts with '" + Tag(b) + "', expected 'RIFF')";
    return false;
  }
  if (std::memcmp(b + 8, "WAVE", 4) != 0) {
    error = "RIFF form is '" + Tag(b + 8) + "', expected 'WAVE'";
    return false;
  }
  // The RIFF size excludes its own 8-byte preamble. The 64-bit sum cannot wrap even for a size
  // field of 0xFFFFFFFF.
  const uint64_t riffEnd = 8ull + U32(b + 4);
  if (riffEnd > size) {
    error = "truncated: the RIFF header promises " + std::to_string(riffEnd) + " bytes but the file has " +
            std::to_string(size);
    return false;
  }
  // Chunks are bounded by the declared RIFF size, so extra bytes after it are ignored. A declared
  // end below 12 skips the loop and is reported as a missing 'fmt ' chunk.
  const size_t end = static_cast<size_t>(riffEnd);

  Format fmt;
  bool haveFmt = false;
  size_t dataAt = 0;
  uint32_t dataSize = 0;
  bool haveData = false;
  size_t at = 12;
  while (at < end) {
    if (end - at < 8) {
      error = "truncated chunk header at byte " + std::to_string(at);
      return false;
    }
    // Unprintable bytes expand to longer text, so a damaged id cannot compare equal to "fmt " or
    // "data"; chunks with other ids are skipped.
    const std::string id = Tag(b + at);
    const uint32_t chunkSize = U32(b + at + 4);
    const size_t body = at + 8;
    // The header check above ensures body <= end, so this subtraction cannot wrap; adding
    // chunkSize to body instead could overflow where size_t is 32 bits.
    if (chunkSize > end - body) {
      error = "truncated: chunk '" + id + "' at byte " + std::to_string(at) + " claims " + std::to_string(chunkSize) +
              " bytes but only " + std::to_string(end - body) + " remain";
      return false;
    }
    if (id == "fmt ") {
      if (haveFmt) {
        error = "more than one 'fmt ' chunk";
        return false;
      }
      if (!ReadFormat(b + body, chunkSize, fmt, error)) return false;
      haveFmt = true;
    } else if (id == "data") {
      if (!haveFmt) {
        error = "'data' chunk comes before the 'fmt ' chunk";
        return false;
      }
      if (haveData) {
        error = "more than one 'data' chunk";
        return false;
      }
      haveData = true;
      // Only the position is remembered here; conversion waits until the remaining chunks have
      // been checked too.
      dataAt = body;
      dataSize = chunkSize;
    }
    // Chunks are padded to even sizes; a final odd chunk without its pad byte is tolerated.
    at = body + chunkSize + (chunkSize & 1u);
  }
  if (!haveFmt) {
    error = "no 'fmt ' chunk";
    return false;
  }
  if (!haveData) {
    error = "no 'data' chunk";
    return false;
  }
  if (dataSize == 0) {
    error = "'data' chunk is empty";
    return false;
  }
  // A partial frame is rejected: 10 bytes of 16-bit stereo leave 2 over after two 4-byte frames.
  if (dataSize % static_cast<uint32_t>(fmt.blockAlign) != 0) {
    error = "'data' chunk size " + std::to_string(dataSize) + " is not a whole number of " +
            std::to_string(fmt.blockAlign) + "-byte frames";
    return false;
  }

  // Counts individual samples across channels, not frames: 8 bytes of 16-bit stereo give 4 samples
  // in 2 frames.
  const size_t count = dataSize / static_cast<uint32_t>(fmt.bits / 8);
  std::vector<float> samples(count);
  const uint8_t* d = b + dataAt;
  if (fmt.bits == 8) {
    // 8-bit WAV samples are unsigned with silence at 128, so 0 becomes -1, 128 becomes 0 and 255
    // becomes about 0.992.
    for (size_t i = 0; i < count; ++i) samples[i] = (static_cast<float>(d[i]) - 128.0f) / 128.0f;
  } else {
    // The int16_t cast restores the sign: bytes 00 80 read as 0x8000, become -32768 and then -1.
    for (size_t i = 0; i < count; ++i) samples[i] = static_cast<float>(static_cast<int16_t>(U16(d + 2 * i))) / 32768.0f;
  }
  out.channels = fmt.channels;
  out.sampleRate = fmt.rate;
  out.bitsPerSample = fmt.bits;
  out.samples = std::move(samples);
  return true;
}

// `samples` is interleaved and `channels` only shapes the header; neither it nor the rate is
// validated here. Empty input yields just the 44-byte header, which Decode rejects as having no
// data.
std::vector<uint8_t> WavFile::Encode16(std::span<const float> samples, int channels, int sampleRate) {
  const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
  const auto blockAlign = static_cast<uint32_t>(channels * 2);
  std::vector<uint8_t> out(44 + static_cast<size_t>(dataBytes));
  uint8_t* p = out.data();
  p = PutTag(p, "RIFF");
  // The size counts everything after this field: the 44-byte header less its first 8 bytes, plus
  // the data.
  p = Put32(p, 36 + dataBytes);
  p = PutTag(p, "WAVE");
  p = PutTag(p, "fmt ");
  p = Put32(p, 16);
  p = Put16(p, kFormatPcm);
  p = Put16(p, static_cast<uint32_t>(channels));
  p = Put32(p, static_cast<uint32_t>(sampleRate));
  p = Put32(p, static_cast<uint32_t>(sampleRate) * blockAlign);
  p = Put16(p, blockAlign);
  p = Put16(p, 16);
  p = PutTag(p, "data");
  p = Put32(p, dataBytes);
  for (float s : samples) {
    // NaN and infinities become silence, since clamp would let NaN through to lround, which has no
    // meaningful result for it.
    const float c = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
    // Scaling by 32767 keeps +1 within int16_t, so -1 is written as -32767. An input of 0.5 gives
    // 16383.5, rounds to 16384 and decodes back to exactly 0.5.
    p = Put16(p, static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32767.0f))));
  }
  return out;
}

}  // namespace platform
