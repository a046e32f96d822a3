#pragma once

#include <cstdint>
#include <memory>

namespace platform {

class AudioClip;

/// Engine loop layers, from idle to the red line.
enum class EngineLayer { Idle, Low, Medium, High };

/// Police siren sweeps: the slow rise and fall, or the fast one.
enum class SirenPattern { Wail, Yelp };

/// Procedural sound clips, so the game ships its own sounds. Every generator is deterministic (the
/// same arguments give the same samples), mono, peaks below 1, and returns a clip named after the sound.
///
/// Loops (engine layers, skid, wind, turbo, nitrous, brake, reverse beep, siren, horn, sine) repeat
/// seamlessly: every tone and modulation fits a whole number of periods into the clip, and noise is
/// cross-faded from the clip's end into its start. One-shots start and end at silence.
class ClipSynth {
 public:
  static constexpr int kDefaultRate = 44100;

  /// Shape of one engine layer: a harmonic stack of the firing frequency, half-order partials from
  /// uneven cylinders, combustion noise pulsed by the firing, and a slow amplitude wobble.
  struct EngineSettings {
    /// Firing frequency in Hz at pitch 1 (rounded so the clip holds whole periods).
    float firingHz = 60.0f;
    int harmonics = 12;
    /// Harmonic k has amplitude 1 / k^rolloff; smaller is brighter.
    float rolloff = 1.2f;
    /// Level of the half-order partials relative to the harmonics.
    float halfOrders = 0.25f;
    /// Level of the combustion noise relative to the tone.
    float noise = 0.15f;
    /// Centre of the noise band in Hz.
    float noiseHz = 900.0f;
    /// Amplitude wobble rate in Hz and depth (0 to 1).
    float wobbleHz = 4.0f;
    float wobbleDepth = 0.08f;
    /// Loop length in seconds.
    float seconds = 1.0f;
    uint32_t seed = 1;
  };

  /// The preset of one engine layer; on-throttle variants are brighter and noisier than off-throttle.
  static EngineSettings EnginePreset(EngineLayer layer, bool onThrottle);
  /// One engine layer loop from a preset.
  static std::shared_ptr<AudioClip> Engine(EngineLayer layer, bool onThrottle, int rate = kDefaultRate);
  /// One engine layer loop from custom settings; nullptr (with an error) for settings that make no sound.
  static std::shared_ptr<AudioClip> Engine(const EngineSettings& settings, const char* name, int rate = kDefaultRate);

  /// Tyre skid loop: band-passed noise with squealing partials.
  static std::shared_ptr<AudioClip> TyreSkid(int rate = kDefaultRate);
  /// Slide over grass, dirt, sand or gravel: a low scrub with flicked grit, no squeal.
  static std::shared_ptr<AudioClip> GroundSlide(int rate = kDefaultRate);
  /// Wind loop: low-passed noise with slow gusts.
  static std::shared_ptr<AudioClip> Wind(int rate = kDefaultRate);
  /// Crash one-shot: a noise burst with a body thump and ringing metal; `variant` picks a different crash.
  static std::shared_ptr<AudioClip> Crash(uint32_t variant = 0, int rate = kDefaultRate);
  /// Gear shift clunk one-shot; `variant` picks a different clunk.
  static std::shared_ptr<AudioClip> GearShift(uint32_t variant = 0, int rate = kDefaultRate);
  /// Turbo whistle loop (the game raises its pitch with boost).
  static std::shared_ptr<AudioClip> TurboWhistle(int rate = kDefaultRate);
  /// Blow-off valve one-shot: a falling hiss; `variant` picks a different one.
  static std::shared_ptr<AudioClip> BlowOff(uint32_t variant = 0, int rate = kDefaultRate);
  /// Nitrous hiss loop.
  static std::shared_ptr<AudioClip> NitrousHiss(int rate = kDefaultRate);
  /// Brake squeal loop.
  static std::shared_ptr<AudioClip> BrakeSqueal(int rate = kDefaultRate);
  /// Reversing beeper loop: half a second of beep, half a second of silence.
  static std::shared_ptr<AudioClip> ReverseBeep(int rate = kDefaultRate);
  /// Indicator relay tick one-shot.
  static std::shared_ptr<AudioClip> IndicatorTick(int rate = kDefaultRate);
  /// Siren loop.
  static std::shared_ptr<AudioClip> Siren(SirenPattern pattern, int rate = kDefaultRate);
  /// Two-tone horn loop.
  static std::shared_ptr<AudioClip> Horn(int rate = kDefaultRate);
  /// UI button click one-shot.
  static std::shared_ptr<AudioClip> UiClick(int rate = kDefaultRate);
  /// Engine start one-shot: starter cranking, then the engine catching.
  static std::shared_ptr<AudioClip> EngineStart(int rate = kDefaultRate);
  /// Exhaust back-fire pop one-shot; `variant` picks a different pop.
  static std::shared_ptr<AudioClip> ExhaustPop(uint32_t variant = 0, int rate = kDefaultRate);
  /// Suspension bump one-shot.
  static std::shared_ptr<AudioClip> Bump(int rate = kDefaultRate);

  /// Plain sine loop of `frequency` Hz, adjusted so `seconds` holds whole periods.
  static std::shared_ptr<AudioClip> Sine(float frequency, float seconds, int rate = kDefaultRate,
                                         float amplitude = 0.5f);
  /// Uniform white noise of the given peak amplitude.
  static std::shared_ptr<AudioClip> WhiteNoise(float seconds, uint32_t seed = 1, int rate = kDefaultRate,
                                               float amplitude = 0.5f);
};

}  // namespace platform
