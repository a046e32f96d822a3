/*
 * Checks how audio clips are read from WAV files, saved and built from raw samples. A small writer
 * turns a WavLayout into the bytes of a file, with switches that make single header values wrong
 * or leave chunks out; tests write those bytes to disk and hand the path to the loader. Good files
 * must give the expected floats, and broken ones a null clip plus one error naming the file and
 * the problem. The last WAV tests read the clips in the assets folder and skip themselves if it is
 * absent.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/ClipSynth.h"
#include "platform/core/Log.h"

namespace platform {
namespace {

// ---- a WAV writer of the test's own, so a fault in the reader cannot hide behind the same fault here ----

void Put16(std::vector<uint8_t>& b, uint32_t v) {
  // WAV numbers are little-endian, so the low byte goes first: 22050 = 0x5622 is written as 22 56.
  // Bits above the lower 16 are dropped.
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  // Low half first, which keeps the whole value little-endian.
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
void PutBytes(std::vector<uint8_t>& b, const uint8_t* p, size_t n) {
  for (size_t i = 0; i < n; ++i) b.push_back(p[i]);
}
// Copies exactly four characters without the terminator, so shorter tags need padding, as in "fmt
// " with its trailing space.
void PutTag(std::vector<uint8_t>& b, const char* t) { PutBytes(b, reinterpret_cast<const uint8_t*>(t), 4); }
void PutChunk(std::vector<uint8_t>& b, const char* tag, const std::vector<uint8_t>& body) {
  PutTag(b, tag);
  Put32(b, static_cast<uint32_t>(body.size()));
  PutBytes(b, body.data(), body.size());
  // Chunks start at even offsets. The pad byte is not part of the size written above: a 5-byte
  // body states 5 and takes up 6.
  if (body.size() % 2) b.push_back(0);
}

// The defaults describe a plain 16-bit mono file whose header is consistent; only the samples have
// to be added. A test then changes the members it cares about.
struct WavLayout {
  uint16_t format = 1;
  uint16_t channels = 1;
  uint32_t rate = 22050;
  uint16_t bits = 16;
  int blockAlign = -1;  // -1: the consistent value
  // Wider than the 32-bit field it ends up in, so that -1 can mean "work it out" while any
  // uint32_t can still be forced.
  int64_t byteRate = -1;
  bool extensible = false;
  bool junkBeforeData = false;
  bool writeFmt = true;
  bool writeData = true;
  // Sample bytes as they stand in the file, already encoded; nothing here checks them against bits
  // or channels.
  std::vector<uint8_t> data;
};

std::vector<uint8_t> FmtBody(const WavLayout& s) {
  // Bytes per frame: 2 channels of 16 bits give 2 * 16 / 8 = 4. A forced blockAlign also goes into
  // the computed byte rate below.
  const uint16_t align =
      s.blockAlign >= 0 ? static_cast<uint16_t>(s.blockAlign) : static_cast<uint16_t>(s.channels * s.bits / 8);
  std::vector<uint8_t> f;
  // The extensible form puts its own tag here and moves the real format into the sub-format
  // further down.
  Put16(f, s.extensible ? 0xFFFE : s.format);
  Put16(f, s.channels);
  Put32(f, s.rate);
  Put32(f, s.byteRate >= 0 ? static_cast<uint32_t>(s.byteRate) : s.rate * align);
  Put16(f, align);
  Put16(f, s.bits);
  if (s.extensible) {
    // Size of the extension that follows: 2 bytes of valid bits, 4 of channel mask and 16 of
    // sub-format make 22.
    Put16(f, 22);
    Put16(f, s.bits);
    // The mask has one bit set per speaker: one for mono, two for stereo.
    Put32(f, s.channels == 1 ? 0x4 : 0x3);
    static const uint8_t guidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                         0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    // The 16-byte sub-format is the 2-byte format code followed by the fixed 14-byte tail.
    Put16(f, s.format);
    PutBytes(f, guidTail, 14);
  }
  return f;
}

std::vector<uint8_t> BuildWav(const WavLayout& s) {
  std::vector<uint8_t> body;
  PutTag(body, "WAVE");
  if (s.writeFmt) PutChunk(body, "fmt ", FmtBody(s));
  if (s.junkBeforeData) PutChunk(body, "LIST", {'I', 'N', 'F', 'O', 'x'});  // odd size: exercises the pad byte
  if (s.writeData) PutChunk(body, "data", s.data);
  std::vector<uint8_t> file;
  PutTag(file, "RIFF");
  // The RIFF size counts what follows this field, "WAVE" included, but not the 8 bytes of tag and
  // size. With 16 bytes of samples and a plain fmt chunk that is 4 + (8 + 16) + (8 + 16) = 52, for
  // a file of 60 bytes.
  Put32(file, static_cast<uint32_t>(body.size()));
  PutBytes(file, body.data(), body.size());
  return file;
}

std::vector<uint8_t> Pcm16(const std::vector<int16_t>& v) {
  std::vector<uint8_t> b;
  // The cast keeps the two's complement bits, so -1 is stored as FF FF.
  for (int16_t x : v) Put16(b, static_cast<uint16_t>(x));
  return b;
}

std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::filesystem::path dir = std::filesystem::path(CITYDRIVE_TEST_BINARY_DIR) / "wav";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / name).string();
  // The stream is a temporary: it is flushed and closed at the end of this statement, before the
  // caller opens the path. Binary mode keeps bytes that look like line ends unchanged.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

// ---------------------------------------------------------------- round trips

struct RoundTripCase {
  const char* reason;
  WavLayout layout;
  std::vector<float> expected;  // interleaved
};

TEST(AudioClipWav, LoadsWhatATestWrites) {
  // Includes both ends of the range. Dividing by 32768 maps -32768 to exactly -1 and 32767 to just
  // under 1.
  const std::vector<int16_t> pcm16 = {0, 16384, -16384, 32767, -32768, 1, -1, 100};
  std::vector<float> f16;
  for (int16_t v : pcm16) f16.push_back(static_cast<float>(v) / 32768.0f);
  const std::vector<uint8_t> pcm8 = {128, 255, 0, 64, 192, 129};
  std::vector<float> f8;
  // 8-bit samples are unsigned with silence at 128: 0 becomes -1, 128 becomes 0 and 255 about
  // 0.992.
  for (uint8_t v : pcm8) f8.push_back((static_cast<float>(v) - 128.0f) / 128.0f);

  WavLayout mono16;
  mono16.data = Pcm16(pcm16);
  // The same eight values now count as four left-right pairs. Since clip data stays interleaved,
  // the expected floats do not change.
  WavLayout stereo16 = mono16;
  stereo16.channels = 2;
  stereo16.rate = 44100;
  WavLayout mono8;
  mono8.bits = 8;
  mono8.data = pcm8;
  WavLayout stereo8 = mono8;
  stereo8.channels = 2;
  WavLayout extensible = mono16;
  extensible.extensible = true;
  WavLayout withJunk = stereo16;
  withJunk.junkBeforeData = true;

  const RoundTripCase cases[] = {
      {"16-bit mono", mono16, f16},
      {"16-bit stereo, frames are sample pairs", stereo16, f16},
      {"8-bit mono is unsigned around 128", mono8, f8},
      {"8-bit stereo", stereo8, f8},
      {"WAVE_FORMAT_EXTENSIBLE with the PCM sub-format", extensible, f16},
      {"an odd-sized chunk before the data is skipped with its pad byte", withJunk, f16},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    const std::string path = WriteFile("roundtrip" + std::to_string(n++) + ".wav", BuildWav(c.layout));
    LogCapture log;
    auto clip = AudioClip::LoadWav(path);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_EQ(clip->name(), std::filesystem::path(path).stem().string());
    EXPECT_EQ(clip->channels(), c.layout.channels);
    EXPECT_EQ(clip->frequency(), static_cast<int>(c.layout.rate));
    // samples() counts frames, not single values: eight values in two channels make 4. The length
    // in seconds follows from the frames as well.
    EXPECT_EQ(clip->samples(), static_cast<int>(c.expected.size()) / c.layout.channels);
    EXPECT_FLOAT_EQ(clip->length(), static_cast<float>(clip->samples()) / static_cast<float>(c.layout.rate));
    ASSERT_EQ(clip->data().size(), c.expected.size());
    for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_FLOAT_EQ(clip->data()[i], c.expected[i]) << "sample " << i;
  }
}

TEST(AudioClipWav, SavedClipLoadsBackWithin16BitPrecision) {
  auto clip = ClipSynth::Sine(440.0f, 0.25f, 32000, 0.9f);
  ASSERT_NE(clip, nullptr);
  const std::string path = (std::filesystem::path(CITYDRIVE_TEST_BINARY_DIR) / "wav" / "saved.wav").string();
  // The folder has to exist before saving; the next test shows that a path in a missing folder is
  // an error.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  ASSERT_TRUE(clip->SaveWav(path));
  auto back = AudioClip::LoadWav(path);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->frequency(), 32000);
  EXPECT_EQ(back->channels(), 1);
  ASSERT_EQ(back->data().size(), clip->data().size());
  // 1/16384 is two steps of a 16-bit sample, enough room for the rounding in the conversion to
  // integers and back.
  for (size_t i = 0; i < clip->data().size(); ++i) ASSERT_NEAR(back->data()[i], clip->data()[i], 1.0 / 16384) << i;
}

TEST(AudioClipWav, SaveToAnUnwritablePathFailsWithAnError) {
  auto clip = ClipSynth::Sine(440.0f, 0.1f);
  LogCapture log;
  EXPECT_FALSE(clip->SaveWav("/nonexistent-dir/x.wav"));
  EXPECT_TRUE(log.Contains("/nonexistent-dir/x.wav", LogLevel::Error));
}

// ---------------------------------------------------------------- broken files

struct BrokenCase {
  const char* reason;
  std::function<std::vector<uint8_t>()> make;
  const char* problem;  // must appear in the error
};

// A file that would load: eight mono samples, 16 bytes of data, 60 bytes in all. The broken cases
// start from it and change only what they need.
WavLayout Good() {
  WavLayout s;
  s.data = Pcm16({1, 2, 3, 4, 5, 6, 7, 8});
  return s;
}

TEST(AudioClipWav, BrokenFilesAreRefusedNamingFileAndProblem) {
  const BrokenCase cases[] = {
      {"empty file", [] { return std::vector<uint8_t>{}; }, "too short"},
      {"cut inside the header",
       [] {
         auto b = BuildWav(Good());
         // 12 bytes of RIFF header and the 8-byte head of the fmt chunk survive, so the chunk
         // promises 16 bytes and has none.
         b.resize(20);
         return b;
       },
       "truncated"},
      {"cut inside the samples",
       [] {
         auto b = BuildWav(Good());
         // Leaves 10 of the 16 bytes that the data chunk still claims.
         b.resize(b.size() - 6);
         return b;
       },
       "truncated"},
      {"wrong magic",
       [] {
         auto b = BuildWav(Good());
         std::memcpy(b.data(), "RIFX", 4);
         return b;
       },
       "not a RIFF file"},
      {"a RIFF file of another form",
       [] {
         auto b = BuildWav(Good());
         // The form type follows the 4-byte tag and the 4-byte size, hence offset 8.
         std::memcpy(b.data() + 8, "AVI ", 4);
         return b;
       },
       "expected 'WAVE'"},
      {"float samples",
       [] {
         auto s = Good();
         s.format = 3;
         s.bits = 32;
         return BuildWav(s);
       },
       "unsupported encoding 32-bit float"},
      {"compressed samples",
       [] {
         auto s = Good();
         s.format = 2;
         return BuildWav(s);
       },
       "unsupported encoding Microsoft ADPCM"},
      {"24-bit samples",
       [] {
         auto s = Good();
         s.bits = 24;
         // Nine bytes are three whole 24-bit samples, so the sample size is the only thing to
         // object to.
         s.data.resize(9);
         return BuildWav(s);
       },
       "unsupported sample size of 24 bits"},
      {"surround",
       [] {
         auto s = Good();
         s.channels = 6;
         // Two whole frames of 6 * 2 bytes, which leaves the channel count as the only problem.
         s.data.resize(24);
         return BuildWav(s);
       },
       "unsupported channel count 6"},
      {"zero sample rate",
       [] {
         auto s = Good();
         s.rate = 0;
         return BuildWav(s);
       },
       "sample rate 0 Hz is out of range"},
      {"block align disagrees with the sample size",
       [] {
         auto s = Good();
         // 16-bit mono needs 2.
         s.blockAlign = 4;
         return BuildWav(s);
       },
       "block align 4"},
      {"byte rate disagrees with the rate",
       [] {
         auto s = Good();
         // The matching value would be 22050 * 2 = 44100.
         s.byteRate = 1234;
         return BuildWav(s);
       },
       "byte rate 1234"},
      {"fmt chunk too short",
       [] {
         // Put together by hand, because FmtBody does not produce fewer than 16 bytes.
         std::vector<uint8_t> b;
         PutTag(b, "RIFF");
         Put32(b, 4 + 8 + 14);
         PutTag(b, "WAVE");
         PutChunk(b, "fmt ", std::vector<uint8_t>(14, 1));
         return b;
       },
       "needs at least 16"},
      {"no fmt chunk at all",
       [] {
         auto s = Good();
         s.writeFmt = false;
         // The samples go too, since a data chunk without a format before it gives a different
         // error, checked in the next case. The LIST chunk leaves the reader something to step
         // over.
         s.writeData = false;
         s.junkBeforeData = true;
         return BuildWav(s);
       },
       "no 'fmt ' chunk"},
      {"samples before the format",
       [] {
         auto s = Good();
         s.writeFmt = false;
         return BuildWav(s);
       },
       "'data' chunk comes before the 'fmt ' chunk"},
      {"no samples chunk",
       [] {
         auto s = Good();
         s.writeData = false;
         return BuildWav(s);
       },
       "no 'data' chunk"},
      {"empty samples chunk",
       [] {
         auto s = Good();
         s.data.clear();
         return BuildWav(s);
       },
       "'data' chunk is empty"},
      {"half a stereo frame at the end",
       [] {
         auto s = Good();
         s.channels = 2;
         // Six bytes are one and a half frames of 2 * 2 bytes.
         s.data.resize(6);
         return BuildWav(s);
       },
       "not a whole number of 4-byte frames"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    const std::string path = WriteFile("broken" + std::to_string(n++) + ".wav", c.make());
    LogCapture log;
    EXPECT_EQ(AudioClip::LoadWav(path), nullptr);
    // Exactly one error, not a chain of follow-ups. The ASSERT also guarantees an entry for
    // front() below.
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    const std::string& text = log.entries().front().text;
    EXPECT_NE(text.find(path), std::string::npos) << text;
    EXPECT_NE(text.find(c.problem), std::string::npos) << text;
  }
}

TEST(AudioClipWav, MissingFileNamesTheFile) {
  LogCapture log;
  EXPECT_EQ(AudioClip::LoadWav("/no/such/clip.wav"), nullptr);
  EXPECT_TRUE(log.Contains("'/no/such/clip.wav': the file cannot be opened", LogLevel::Error));
}

TEST(AudioClipWav, InMemoryImageErrorsNameTheClip) {
  LogCapture log;
  // Twelve bytes, as long as a full RIFF header, so the tag is what gets reported and not the
  // length.
  const std::vector<uint8_t> junk = {'J', 'U', 'N', 'K', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  EXPECT_EQ(AudioClip::FromWav("Horn", junk), nullptr);
  EXPECT_TRUE(log.Contains("'Horn': not a RIFF file", LogLevel::Error));
}

TEST(AudioClipWav, ShippedClipsLoad) {
  const std::filesystem::path dir = std::filesystem::path(CITYDRIVE_ASSETS_DIR) / "Resources" / "Audio";
  if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "no generated clips in " << dir;
  int loaded = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    if (entry.path().extension() != ".wav") continue;
    SCOPED_TRACE(entry.path().string());
    auto clip = AudioClip::LoadWav(entry.path().string());
    ASSERT_NE(clip, nullptr);
    EXPECT_GT(clip->length(), 0.0f);
    ++loaded;
  }
  // A folder that is there but holds no WAV file fails, while a missing folder skips the test.
  EXPECT_GT(loaded, 0);
}

// Every shipped engine loop (the layers the vehicle cross-fades) runs from its last sample into its first
// no harder than it steps anywhere inside: no click at the seam. On and off twins match in length and
// rate, so a cross-fade between them never drifts apart.
TEST(AudioClipWav, ShippedEngineLoopsRepeatWithoutAClick) {
  const std::filesystem::path dir = std::filesystem::path(CITYDRIVE_ASSETS_DIR) / "Resources" / "Audio";
  if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "no generated clips in " << dir;
  int voices = 0;
  for (const auto& voice : std::filesystem::directory_iterator(dir)) {
    // rfind with start position 0 can match only at the beginning, so this is a "starts with"
    // test.
    if (!voice.is_directory() || voice.path().filename().string().rfind("Engine_", 0) != 0) continue;
    ++voices;
    for (const char* layer : {"Idle", "LowOn", "LowOff", "MediumOn", "MediumOff", "HighOn", "HighOff"}) {
      const std::string file = (voice.path() / (std::string(layer) + ".wav")).string();
      SCOPED_TRACE(file);
      auto clip = AudioClip::LoadWav(file);
      ASSERT_NE(clip, nullptr);
      const auto& s = clip->data();
      float largest = 0.0f;
      // The largest step between neighbouring values sets the limit for the jump from the last
      // value back to the first.
      for (size_t i = 1; i < s.size(); ++i) largest = std::max(largest, std::fabs(s[i] - s[i - 1]));
      EXPECT_LE(std::fabs(s.front() - s.back()), largest) << "the loop clicks at its seam";
    }
    // Idle has no On and Off versions, so it is left out of the comparison.
    for (const char* layer : {"Low", "Medium", "High"}) {
      auto on = AudioClip::LoadWav((voice.path() / (std::string(layer) + "On.wav")).string());
      auto off = AudioClip::LoadWav((voice.path() / (std::string(layer) + "Off.wav")).string());
      ASSERT_TRUE(on && off);
      EXPECT_EQ(on->samples(), off->samples()) << voice.path() << " " << layer;
      EXPECT_EQ(on->frequency(), off->frequency());
    }
  }
  // Without this the test would pass if no voice folder matched and the loop checked nothing.
  EXPECT_GE(voices, 4) << "voices for 3-, 4-, 6- and 8-cylinder engines";
}

// ---------------------------------------------------------------- from samples

TEST(AudioClipSamples, KeepsWhatItIsGiven) {
  // Six interleaved values in two channels are three frames, and the length is taken from those
  // three.
  auto clip = AudioClip::FromSamples("Pair", {0.1f, -0.1f, 0.2f, -0.2f, 0.3f, -0.3f}, 2, 8000);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name(), "Pair");
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->samples(), 3);
  EXPECT_EQ(clip->frequency(), 8000);
  EXPECT_FLOAT_EQ(clip->length(), 3.0f / 8000.0f);
  EXPECT_NE(clip->id(), AudioClip::FromSamples("Pair", {0.0f}, 1, 8000)->id()) << "every clip has its own id";
}

TEST(AudioClipSamples, BadInputIsRefusedWithTheReason) {
  struct Case {
    const char* reason;
    std::vector<float> samples;
    int channels;
    int rate;
    const char* problem;
  };
  const Case cases[] = {
      {"three channels", {0, 0, 0}, 3, 8000, "3 channels"},
      {"no channels", {0}, 0, 8000, "0 channels"},
      {"rate too low", {0}, 1, 500, "sample rate 500 Hz"},
      {"nothing to play", {}, 1, 8000, "no samples"},
      {"half a stereo frame", {0, 0, 0}, 2, 8000, "not a whole number of 2-channel frames"},
      {"a NaN", {0, NAN, 0}, 1, 8000, "sample 1 is not a finite number"},
  };
  // Bad arguments give a null clip and a logged reason that carries the clip's name.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    LogCapture log;
    EXPECT_EQ(AudioClip::FromSamples("Bad", c.samples, c.channels, c.rate), nullptr);
    EXPECT_TRUE(log.Contains("'Bad'", LogLevel::Error));
    EXPECT_TRUE(log.Contains(c.problem, LogLevel::Error)) << (log.entries().empty() ? "" : log.entries()[0].text);
  }
}

}  // namespace
}  // namespace platform
