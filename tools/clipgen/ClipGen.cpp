// Writes every procedural clip the game ships as a 16-bit WAV file, so the assets hold real files
// that the resource loader and sound tools can open.
//   citydrive_clipgen [output directory]   (default: the source tree's assets/Audio)

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/ClipSynth.h"

using platform::AudioClip;
using platform::ClipSynth;
using platform::EngineLayer;
using platform::SirenPattern;

int main(int argc, char** argv) {
  const std::filesystem::path dir = argc > 1 ? argv[1] : CITYDRIVE_ASSETS_DIR "/Audio";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "clipgen: cannot create '%s': %s\n", dir.string().c_str(), ec.message().c_str());
    return 1;
  }
  std::vector<std::shared_ptr<AudioClip>> clips;
  for (EngineLayer layer : {EngineLayer::Idle, EngineLayer::Low, EngineLayer::Medium, EngineLayer::High})
    for (bool on : {true, false}) clips.push_back(ClipSynth::Engine(layer, on));
  clips.push_back(ClipSynth::EngineStart());
  clips.push_back(ClipSynth::TyreSkid());
  clips.push_back(ClipSynth::Wind());
  clips.push_back(ClipSynth::TurboWhistle());
  clips.push_back(ClipSynth::NitrousHiss());
  clips.push_back(ClipSynth::BrakeSqueal());
  clips.push_back(ClipSynth::ReverseBeep());
  clips.push_back(ClipSynth::IndicatorTick());
  clips.push_back(ClipSynth::Siren(SirenPattern::Wail));
  clips.push_back(ClipSynth::Siren(SirenPattern::Yelp));
  clips.push_back(ClipSynth::Horn());
  clips.push_back(ClipSynth::UiClick());
  clips.push_back(ClipSynth::Bump());
  for (uint32_t v = 0; v < 3; ++v) {
    clips.push_back(ClipSynth::Crash(v));
    clips.push_back(ClipSynth::GearShift(v));
    clips.push_back(ClipSynth::ExhaustPop(v));
  }
  for (uint32_t v = 0; v < 2; ++v) clips.push_back(ClipSynth::BlowOff(v));

  int failed = 0;
  for (const auto& clip : clips) {
    if (!clip) {
      ++failed;
      continue;
    }
    const std::string path = (dir / (clip->name() + ".wav")).string();
    if (clip->SaveWav(path)) {
      std::printf("%-16s %6.2f s  %s\n", clip->name().c_str(), static_cast<double>(clip->length()), path.c_str());
    } else {
      ++failed;
    }
  }
  std::printf("%zu clips, %d failed\n", clips.size(), failed);
  return failed == 0 ? 0 : 1;
}
