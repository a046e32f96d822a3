// Renders the game's whole sound set as 16-bit WAV files under assets/Resources/Audio, where vehicle
// templates and the settings asset name them by resource path ("Audio/Engine_I4/LowOn").
//
//   citydrive_clipgen [--set FILE] [--out DIR]
//     --set  the engine voices (default: tools/clipgen/SoundSet.json in the source tree)
//     --out  output folder (default: the source tree's assets/Resources/Audio)
//
// Engine voices come from the set file (how to tune them: tools/clipgen/README.md); each voice gets
// its own folder with Idle, LowOn/LowOff, MediumOn/MediumOff, HighOn/HighOff and Start. The shared
// sounds (tyre squeal, wind, crashes, brake squeal, reversing beeper, nitrous, turbo, blow-off, gear
// changes, bumps, horn, siren, indicator, UI click, exhaust pops) come from platform::ClipSynth.
// The output is deterministic: the same set file gives the same bytes.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/ClipSynth.h"
#include "tools/clipgen/EngineVoice.h"

using platform::AudioClip;
using platform::ClipSynth;
using platform::SirenPattern;

namespace {

// Reads one voice; fills `error` (naming the field) and returns false on a bad value.
bool ReadVoice(const nlohmann::json& j, EngineVoice& v, std::string& error) {
  try {
    v.name = j.at("name").get<std::string>();
    v.cylinders = j.value("cylinders", v.cylinders);
    v.firingDegrees = j.value("firingDegrees", v.firingDegrees);
    v.cylinderLevels = j.value("cylinderLevels", v.cylinderLevels);
    v.idleRPM = j.value("idleRPM", v.idleRPM);
    v.maxRPM = j.value("maxRPM", v.maxRPM);
    for (const auto& r : j.at("resonances"))
      v.resonances.push_back({r.at("hz").get<float>(), r.at("decayMs").get<float>(), r.value("gain", 1.0f)});
    v.pulseBody = j.value("pulseBody", v.pulseBody);
    v.pulseDuty = j.value("pulseDuty", v.pulseDuty);
    v.pulseNoise = j.value("pulseNoise", v.pulseNoise);
    v.pulseNoiseMs = j.value("pulseNoiseMs", v.pulseNoiseMs);
    v.cylinderSpread = j.value("cylinderSpread", v.cylinderSpread);
    v.jitter = j.value("jitter", v.jitter);
    v.intakeNoise = j.value("intakeNoise", v.intakeNoise);
    v.intakeHz = j.value("intakeHz", v.intakeHz);
    v.drive = j.value("drive", v.drive);
    v.offGain = j.value("offGain", v.offGain);
    v.offLowpassHz = j.value("offLowpassHz", v.offLowpassHz);
    v.offJitter = j.value("offJitter", v.offJitter);
    v.loopSeconds = j.value("loopSeconds", v.loopSeconds);
    v.seed = j.value("seed", v.seed);
  } catch (const nlohmann::json::exception& e) {
    error = e.what();
    return false;
  }
  error = v.Check();
  return error.empty();
}

bool Save(const std::shared_ptr<AudioClip>& clip, const std::filesystem::path& file) {
  if (!clip || !clip->SaveWav(file.string())) {
    std::fprintf(stderr, "clipgen: could not write %s\n", file.string().c_str());
    return false;
  }
  std::printf("%-28s %5.2f s\n", file.string().c_str(), static_cast<double>(clip->length()));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path setFile = CITYDRIVE_SOURCE_DIR "/tools/clipgen/SoundSet.json";
  std::filesystem::path dir = CITYDRIVE_ASSETS_DIR "/Resources/Audio";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if ((a == "--set" || a == "--out") && i + 1 < argc) {
      (a == "--set" ? setFile : dir) = argv[++i];
    } else {
      std::fprintf(stderr, "usage: citydrive_clipgen [--set FILE] [--out DIR]\n");
      return 2;
    }
  }

  std::ifstream in(setFile);
  if (!in) {
    std::fprintf(stderr, "clipgen: cannot read %s\n", setFile.string().c_str());
    return 1;
  }
  nlohmann::json set;
  try {
    set = nlohmann::json::parse(in);
  } catch (const nlohmann::json::exception& e) {
    std::fprintf(stderr, "clipgen: %s: %s\n", setFile.string().c_str(), e.what());
    return 1;
  }
  const int rate = set.value("sampleRate", ClipSynth::kDefaultRate);
  std::vector<EngineVoice> voices;
  if (!set.contains("engines") || !set["engines"].is_array()) {
    std::fprintf(stderr, "clipgen: %s: \"engines\" must be a list of engine voices\n", setFile.string().c_str());
    return 1;
  }
  for (size_t i = 0; i < set["engines"].size(); ++i) {
    EngineVoice v;
    std::string error;
    if (!ReadVoice(set["engines"][i], v, error)) {
      std::fprintf(stderr, "clipgen: %s: engines[%zu]: %s\n", setFile.string().c_str(), i, error.c_str());
      return 1;
    }
    voices.push_back(std::move(v));
  }

  int failed = 0;
  using Layer = EngineVoice::Layer;
  for (const EngineVoice& v : voices) {
    const std::filesystem::path folder = dir / v.name;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    failed += !Save(v.RenderLayer(Layer::Idle, true, rate), folder / "Idle.wav");
    for (Layer layer : {Layer::Low, Layer::Medium, Layer::High})
      for (bool on : {true, false}) {
        auto clip = v.RenderLayer(layer, on, rate);
        failed += !Save(clip, folder / (clip->name() + ".wav"));
      }
    failed += !Save(v.RenderStart(rate), folder / "Start.wav");
  }

  std::vector<std::shared_ptr<AudioClip>> shared = {ClipSynth::TyreSkid(rate),
                                                    ClipSynth::GroundSlide(rate),
                                                    ClipSynth::Wind(rate),
                                                    ClipSynth::TurboWhistle(rate),
                                                    ClipSynth::NitrousHiss(rate),
                                                    ClipSynth::BrakeSqueal(rate),
                                                    ClipSynth::ReverseBeep(rate),
                                                    ClipSynth::IndicatorTick(rate),
                                                    ClipSynth::Siren(SirenPattern::Wail, rate),
                                                    ClipSynth::Siren(SirenPattern::Yelp, rate),
                                                    ClipSynth::Horn(rate),
                                                    ClipSynth::UiClick(rate),
                                                    ClipSynth::Bump(rate)};
  for (uint32_t v = 0; v < 3; ++v) {
    shared.push_back(ClipSynth::Crash(v, rate));
    shared.push_back(ClipSynth::GearShift(v, rate));
    shared.push_back(ClipSynth::ExhaustPop(v, rate));
  }
  for (uint32_t v = 0; v < 2; ++v) shared.push_back(ClipSynth::BlowOff(v, rate));
  for (const auto& clip : shared) failed += !clip || !Save(clip, dir / (clip->name() + ".wav"));

  std::printf("%zu engine voices, %zu shared clips, %d failed\n", voices.size(), shared.size(), failed);
  return failed == 0 ? 0 : 1;
}
