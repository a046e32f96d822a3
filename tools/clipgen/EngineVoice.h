#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class AudioClip;
}

// One engine's voice, as a sound designer tunes it in tools/clipgen/SoundSet.json (every field is
// described in tools/clipgen/README.md).
//
// The sound is built the way an engine makes it: every cylinder fires once per two crank turns, and
// each firing is a pressure pulse that rings the exhaust and body resonances. So the spectrum holds the
// firing frequency  f = rpm / 60 × cylinders / 2  and its harmonics, shaped by the resonances, plus
// cam-order lines (rpm / 120 and multiples) from the small differences between cylinders — the
// uneven cylinder count of a triple and the bank-to-bank firing of a cross-plane V8 give those lines
// their typical thrum and burble. Everything is periodic in the loop (a whole number of engine cycles,
// ringing tails wrapped around the end), so the loops repeat without a click.
struct EngineVoice {
  // A ringing exhaust or body mode excited by each firing.
  struct Resonance {
    float hz = 100.0f;
    float decayMs = 10.0f;  // time constant of the ring
    float gain = 1.0f;
  };

  std::string name;                  // folder of its clips under Audio/ ("Engine_I4")
  int cylinders = 4;                 // 1 to 16
  std::vector<float> firingDegrees;  // crank angle of each cylinder's firing in the 720° cycle; empty: even
  float idleRPM = 800.0f;
  float maxRPM = 6500.0f;  // red line the layers are placed for
  std::vector<Resonance> resonances;
  float pulseBody = 0.8f;             // the exhaust pressure pulse itself, relative to the rings: the low end
  float pulseDuty = 0.4f;             // its length as a share of the time between firings
  float pulseNoise = 0.25f;           // combustion rasp in each pulse, relative to the rings
  float pulseNoiseMs = 4.0f;          // length of that rasp
  float cylinderSpread = 0.08f;       // fixed amplitude difference between cylinders (cam-order content)
  std::vector<float> cylinderLevels;  // level of each firing in firing order; empty: 1 ± cylinderSpread
  float jitter = 0.05f;               // random amplitude change from firing to firing
  float intakeNoise = 0.05f;          // steady intake and mechanical hiss
  float intakeHz = 1800.0f;           // centre of that hiss
  float drive = 0.3f;                 // soft saturation, 0 clean .. 1 gritty
  float offGain = 0.45f;              // off-throttle pulse level relative to on-throttle
  float offLowpassHz = 900.0f;        // off-throttle darkening
  float offJitter = 0.18f;            // off-throttle firing irregularity (overrun burble)
  float loopSeconds = 1.0f;
  uint32_t seed = 1;

  // Pitch range of the vehicle's layers (the controller's minEngineSoundPitch / maxEngineSoundPitch).
  static constexpr float kMinPitch = 0.75f;
  static constexpr float kMaxPitch = 1.75f;

  // The engine speed a layer clip is rendered at. A layer playing at R = rpm / maxRPM is pitched by
  // kMinPitch + (kMaxPitch − kMinPitch) R; the clip is made at the rpm that this pitch turns into the
  // true engine speed at the centre of the layer's range (low 0.3, medium 0.5, high 0.8 of the red
  // line), so the fundamental is right where the layer is loudest. Idle: the true idle.
  enum class Layer { Idle, Low, Medium, High };
  float LayerRPM(Layer layer) const;
  static const char* LayerName(Layer layer);

  // A looping layer clip ("LowOn", "HighOff", "Idle").
  std::shared_ptr<platform::AudioClip> RenderLayer(Layer layer, bool onThrottle, int rate) const;
  // Starter cranking, the engine catching, a flare and settling to idle (one-shot).
  std::shared_ptr<platform::AudioClip> RenderStart(int rate) const;

  // Empty when the settings can make a sound; otherwise what is wrong.
  std::string Check() const;

 private:
  // Renders firings along an rpm profile (rpm at each sample) into `out`; `wrap` wraps ringing tails
  // around the end for a loop.
  void RenderFirings(std::vector<float>& out, const std::vector<float>& rpm, float gain, float jitterAmount, bool wrap,
                     int rate, uint32_t seed) const;
};
