/*
 * Connects audio to the asset and type systems: a loader that turns .wav files into clips, and the
 * names under which the listener, the source and its settings can be reached. RegisterAudioTypes
 * sets all of this up on its first call. The loader it installs runs ReadWav and wraps the reason
 * for a failure in an Error.
 */
#include "platform/audio/AudioTypes.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/assets/AssetRef.h"
#include "platform/assets/Resources.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/WavFile.h"

namespace platform {
namespace {

// Decodes one .wav file; on failure says why in `error` (the resource loader names the file).
std::shared_ptr<AudioClip> ReadWav(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "the file cannot be opened";
    return nullptr;
  }
  // The extra parentheses keep this from being parsed as a function declaration. The file is read
  // whole because Decode takes one span of bytes.
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  WavFile wav;
  if (!WavFile::Decode(std::span<const uint8_t>(bytes), wav, error)) return nullptr;
  // The clip is named after the file without folder or extension: Audio/EngineIdleOn.wav gives
  // EngineIdleOn.
  std::shared_ptr<AudioClip> clip =
      AudioClip::FromSamples(file.stem().string(), std::move(wav.samples), wav.channels, wav.sampleRate);
  if (!clip) error = "the samples do not make a usable clip";
  return clip;
}

}  // namespace

void RegisterAudioTypes() {
  static bool registered = false;
  if (registered) return;
  registered = true;

  Resources::RegisterLoader<AudioClip>(".wav",
                                       [](const std::filesystem::path& file) -> Result<std::shared_ptr<AudioClip>> {
                                         std::string why;
                                         std::shared_ptr<AudioClip> clip = ReadWav(file, why);
                                         if (!clip) return Error{"", "", "", why};
                                         return clip;
                                       });

  TypeRegistry& r = TypeRegistry::Get();
  // Registered ahead of the source, whose rolloffMode field has this enum type.
  r.EnumValues<AudioRolloffMode>(
      {{"Logarithmic", AudioRolloffMode::Logarithmic}, {"Linear", AudioRolloffMode::Linear}});
  r.Component<AudioListener>("AudioListener");
  // The clip goes through a getter and setter instead of Field because the property's type is
  // AssetRef while the member is a shared_ptr; the setter keeps just the asset part.
  r.Component<AudioSource>("AudioSource")
      .Property(
          "clip",
          [](const AudioSource& s) {
            return AssetRef<AudioClip>{"", s.clip};
          },
          [](AudioSource& s, const AssetRef<AudioClip>& c) { s.clip = c.asset; })
      .Field("volume", &AudioSource::volume)
      .Field("pitch", &AudioSource::pitch)
      .Field("loop", &AudioSource::loop)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("mute", &AudioSource::mute)
      .Field("priority", &AudioSource::priority)
      .Field("minDistance", &AudioSource::minDistance)
      .Field("maxDistance", &AudioSource::maxDistance)
      .Field("rolloffMode", &AudioSource::rolloffMode)
      .Field("dopplerLevel", &AudioSource::dopplerLevel)
      .Field("spatialBlend", &AudioSource::spatialBlend);
}

}  // namespace platform
