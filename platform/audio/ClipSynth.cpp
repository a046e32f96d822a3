/*
 * Builds sound effects in code as mono clips, from sines, filtered noise and decaying envelopes. A
 * generator checks its sample rate before making samples; a refused rate or setting logs an error
 * and gives nullptr. Loops hold their tones to whole cycles, take noise from LoopedNoise and end
 * in Finish, without fades. One-shots end in FinishOneShot, which fades both ends. Sine and
 * WhiteNoise use neither, so the amplitude asked for is kept. Random numbers come from a local
 * generator with a fixed or given seed, so the order of the draws is part of each sound.
 */
#include "platform/audio/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"

namespace platform {
namespace {

constexpr double kPi64 = 3.141592653589793;  // double precision for long phase sums
constexpr double kTau = 2.0 * kPi64;

/// xorshift32: the same stream for a seed on every machine.
struct Rng {
  // The multiply and add spread neighbouring seeds far apart, which matters as variants use
  // consecutive ones. Unsigned overflow simply wraps.
  explicit Rng(uint32_t seed) : s(seed * 2654435761u + 0x9E3779B9u) {
    // Zero would stay zero through the shifts and xors, and the stream would be constant.
    if (s == 0) s = 1;
  }
  uint32_t Next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
  }
  /// Uniform in [-1, 1).
  float Bipolar() { return static_cast<float>(Next() * (2.0 / 4294967296.0) - 1.0); }
  // Takes one draw: -1 gives lo and 0 gives the midpoint, so Range(0.3, 1.0) yields 0.65 for a
  // draw of 0.
  float Range(float lo, float hi) { return lo + (hi - lo) * 0.5f * (Bipolar() + 1.0f); }
  uint32_t s;
};

/// RBJ biquad, transposed direct form II.
struct Biquad {
  // These starting values pass the input through unchanged until Set is called.
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  double z1 = 0, z2 = 0;

  enum Kind { kLow, kHigh, kBand };
  // Replaces the coefficients but leaves z1 and z2 alone, so BlowOff can retune a running filter
  // without restarting it. The frequency is held below Nyquist: 7000 Hz at a rate of 8000 becomes
  // 3600.
  void Set(Kind kind, double fc, double q, int rate) {
    fc = std::clamp(fc, 10.0, 0.45 * rate);
    const double w = kTau * fc / rate;
    // A larger q makes alpha smaller, which narrows the band or sharpens the corner.
    const double c = std::cos(w), alpha = std::sin(w) / (2.0 * q);
    const double a0 = 1.0 + alpha;
    switch (kind) {
      case kLow:
        b0 = (1 - c) / 2;
        b1 = 1 - c;
        b2 = (1 - c) / 2;
        break;
      case kHigh:
        b0 = (1 + c) / 2;
        b1 = -(1 + c);
        b2 = (1 + c) / 2;
        break;
      case kBand:
        b0 = alpha;
        b1 = 0;
        b2 = -alpha;
        break;  // 0 dB at the centre
    }
    // Dividing by a0 here spares the per-sample step a division; a1 and a2 below include it
    // already.
    b0 /= a0;
    b1 /= a0;
    b2 /= a0;
    a1 = -2.0 * c / a0;
    a2 = (1.0 - alpha) / a0;
  }
  static Biquad Make(Kind kind, double fc, double q, int rate) {
    Biquad f;
    f.Set(kind, fc, q, rate);
    return f;
  }
  // Each call moves the filter on by one sample, so samples must come in order and once each. z1
  // is updated before z2 because it needs the old z2.
  float operator()(float x) {
    const double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return static_cast<float>(y);
  }
};

/// Frequency nudged to a whole number of cycles (at least one) in `seconds`.
double Fit(double hz, double seconds) { return std::max(1.0, std::round(hz * seconds)) / seconds; }

// At least one frame, so buffers are not empty and a ramp length can be divided by. For example,
// 0.35 s at 44100 Hz is 15435 frames.
int Frames(double seconds, int rate) { return std::max(1, static_cast<int>(std::lround(seconds * rate))); }

// The phase is in radians and is added after the time term, so a varying phase bends the pitch for
// a moment without drifting from hz.
double Wave(double hz, double t, double phase = 0.0) { return std::sin(kTau * hz * t + phase); }

/// `n` samples of a noise process that loop seamlessly: the process runs on for a cross-fade's
/// length past the end, and that tail is blended (equal power, as the two ends are uncorrelated) into
/// the start, so the last sample leads straight into the first. Filters settle before recording.
template <class Gen>
std::vector<float> LoopedNoise(int n, int rate, Gen&& gen) {
  // A quarter of the loop, but at most a quarter of a second: a 2 s loop at 44100 Hz blends 11025
  // of its 88200 samples.
  const int fade = std::max(1, std::min(n / 4, rate / 4));
  // These calls also use up the caller's random numbers: gen runs rate / 10 + n + fade times in
  // all.
  for (int i = 0; i < rate / 10; ++i) gen();
  std::vector<float> raw(static_cast<size_t>(n + fade));
  for (float& x : raw) x = gen();
  std::vector<float> out(raw.begin(), raw.begin() + n);
  for (int i = 0; i < fade; ++i) {
    // At i = 0 the weight w is near 0, so the output is almost raw[n], the natural follower of the
    // loop's last sample raw[n - 1]. By the end of the fade the original start has taken over. The
    // squares of the two weights add up to 1, which keeps the loudness of the noise even.
    const double w = (i + 0.5) / fade;
    out[static_cast<size_t>(i)] = static_cast<float>(raw[static_cast<size_t>(i)] * std::sqrt(w) +
                                                     raw[static_cast<size_t>(n + i)] * std::sqrt(1.0 - w));
  }
  return out;
}

/// Scales so the largest magnitude is `peak`; silence stays silence.
void Normalize(std::vector<float>& s, float peak) {
  float m = 0.0f;
  for (float x : s) m = std::max(m, std::fabs(x));
  if (m <= 0.0f) return;
  const float k = peak / m;
  for (float& x : s) x *= k;
}

/// Raised-cosine ramps at both ends so a one-shot starts and ends at silence.
void Fade(std::vector<float>& s, int rate, double inSeconds, double outSeconds) {
  const int n = static_cast<int>(s.size());
  // Each ramp gets at most half the clip, so on a very short sound the two cannot overlap.
  const int in = std::min(n / 2, Frames(inSeconds, rate));
  const int out = std::min(n / 2, Frames(outSeconds, rate));
  // The first sample is multiplied by exactly 0 and the one halfway up the ramp by 0.5. The second
  // loop does the same counting back from the end.
  for (int i = 0; i < in; ++i) s[static_cast<size_t>(i)] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi64 * i / in));
  for (int i = 0; i < out; ++i)
    s[static_cast<size_t>(n - 1 - i)] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi64 * i / out));
}

// Meant for loops: it adds no fades, since a dip at the ends would be heard on each pass.
std::shared_ptr<AudioClip> Finish(const char* name, std::vector<float> s, int rate, float peak) {
  Normalize(s, peak);
  return AudioClip::FromSamples(name, std::move(s), 1, rate);
}

// Fades before scaling, so the peak is still reached when a ramp has cut down the loudest sample.
std::shared_ptr<AudioClip> FinishOneShot(const char* name, std::vector<float> s, int rate, float peak,
                                         double fadeIn = 0.002, double fadeOut = 0.02) {
  Fade(s, rate, fadeIn, fadeOut);
  Normalize(s, peak);
  return AudioClip::FromSamples(name, std::move(s), 1, rate);
}

// Names count from 1 while variants count from 0: variant 0 of Crash is Crash1.
std::string Numbered(const char* base, uint32_t variant) { return std::string(base) + std::to_string(variant + 1); }

/// A sum of decaying sines with random frequencies: the ring of struck metal.
void AddRing(std::vector<float>& s, int rate, Rng& rng, int partials, float lo, float hi, float level, float minDecay,
             float maxDecay) {
  for (int p = 0; p < partials; ++p) {
    // Each partial takes three draws in this order. A changed order or number of partials gives a
    // different sound for the same seed.
    const double f = rng.Range(lo, hi);
    const double tau = rng.Range(minDecay, maxDecay);
    const double a = level * rng.Range(0.3f, 1.0f);
    for (size_t i = 0; i < s.size(); ++i) {
      const double t = static_cast<double>(i) / rate;
      s[i] += static_cast<float>(a * std::exp(-t / tau) * std::sin(kTau * f * t));
    }
  }
}

/// A sine thump whose pitch falls from f0 to f1, decaying with time constant tau, starting at `start` s.
void AddThump(std::vector<float>& s, int rate, double start, double f0, double f1, double tau, double level) {
  double phase = 0.0;
  for (size_t i = static_cast<size_t>(start * rate); i < s.size(); ++i) {
    const double t = static_cast<double>(i) / rate - start;
    // The pitch falls faster than the level, with 0.7 of its time constant: the Crash thump has
    // tau 0.12 s, so its slide from 110 towards 45 Hz uses 0.084 s.
    const double f = f1 + (f0 - f1) * std::exp(-t / (tau * 0.7));
    // The phase is summed step by step because f keeps changing; sin(kTau * f * t) with a moving f
    // would give the wrong pitch.
    phase += kTau * f / rate;
    s[i] += static_cast<float>(level * std::exp(-t / tau) * std::sin(phase));
  }
}

// Logs the reason itself, so callers just return nullptr. The lower limit also keeps the clamp in
// Biquad::Set valid, as 0.45 * 8000 is 3600, well above its lower bound of 10.
bool RateOk(int rate, const char* name) {
  if (rate >= 8000 && rate <= 192000) return true;
  Log::Error(std::string("Sound clip '") + name + "' was not made: sample rate " + std::to_string(rate) +
             " Hz is out of range (8000 to 192000 Hz).");
  return false;
}

/// Cubic saturation for |x| <= 1: adds only the third harmonic of what it is given, so a band-limited
/// tone stays below Nyquist (unlike tanh, whose endless harmonics fold back).
double SoftClip(double x) {
  // Input beyond the range is held at the ends, where the curve is flat. Inside it, 0.5 becomes
  // 0.6875 and 1 stays 1.
  x = std::clamp(x, -1.0, 1.0);
  return 1.5 * x - 0.5 * x * x * x;
}

double TimeOf(size_t i, int rate) { return static_cast<double>(i) / rate; }

/// Harmonic series of `hz` with amplitudes 1 / k^rolloff, stopping well below Nyquist so the game can
/// raise the pitch without aliasing.
double Harmonics(double hz, double t, int count, double rolloff, int rate) {
  double s = 0.0;
  // At 44100 Hz partials stop below 9702 Hz, so even doubled in pitch they stay under the 22050 Hz
  // limit. At 8000 Hz the stop is 1760, and a 405 Hz tone keeps four of its harmonics.
  for (int k = 1; k <= count && k * hz < 0.22 * rate; ++k) s += std::sin(kTau * k * hz * t) / std::pow(k, rolloff);
  return s;
}

}  // namespace

ClipSynth::EngineSettings ClipSynth::EnginePreset(EngineLayer layer, bool onThrottle) {
  // Fields not set below, such as the loop length, keep the defaults of the struct.
  EngineSettings e;
  // Distinct for each pair of layer and throttle state, so no two presets share a seed and with it
  // their phases and noise.
  const uint32_t base = static_cast<uint32_t>(layer) * 2u + (onThrottle ? 1u : 0u);
  e.seed = 1000u + base;
  // From Idle to High the firing frequency, noise centre and wobble rate go up, while the
  // harmonics, half orders and wobble depth go down. Keep that trend when tuning one layer, or it
  // will stand out from its neighbours.
  switch (layer) {
    case EngineLayer::Idle:
      e.firingHz = 33.0f;
      e.harmonics = 18;
      e.halfOrders = 0.45f;
      e.noiseHz = 600.0f;
      e.wobbleHz = 2.5f;
      e.wobbleDepth = 0.15f;
      break;
    case EngineLayer::Low:
      e.firingHz = 50.0f;
      e.harmonics = 16;
      e.halfOrders = 0.35f;
      e.noiseHz = 800.0f;
      e.wobbleHz = 3.5f;
      e.wobbleDepth = 0.09f;
      break;
    case EngineLayer::Medium:
      e.firingHz = 78.0f;
      e.harmonics = 14;
      e.halfOrders = 0.3f;
      e.noiseHz = 1100.0f;
      e.wobbleHz = 5.0f;
      e.wobbleDepth = 0.06f;
      break;
    case EngineLayer::High:
      e.firingHz = 118.0f;
      e.harmonics = 12;
      e.halfOrders = 0.25f;
      e.noiseHz = 1500.0f;
      e.wobbleHz = 7.0f;
      e.wobbleDepth = 0.05f;
      break;
  }
  // Off the throttle the intake closes: a darker, quieter, less noisy tone.
  e.rolloff = onThrottle ? 0.9f : 1.6f;
  e.noise = onThrottle ? 0.25f : 0.07f;
  // A closed throttle runs less evenly: the idle depth of 0.15 becomes 0.195.
  if (!onThrottle) e.wobbleDepth *= 1.3f;
  return e;
}

std::shared_ptr<AudioClip> ClipSynth::Engine(EngineLayer layer, bool onThrottle, int rate) {
  // Rows are indexed by the layer's value and columns by off, then on, so the table must follow
  // the order of EngineLayer.
  static const char* kNames[4][2] = {{"EngineIdleOff", "EngineIdleOn"},
                                     {"EngineLowOff", "EngineLowOn"},
                                     {"EngineMediumOff", "EngineMediumOn"},
                                     {"EngineHighOff", "EngineHighOn"}};
  return Engine(EnginePreset(layer, onThrottle), kNames[static_cast<int>(layer)][onThrottle ? 1 : 0], rate);
}

std::shared_ptr<AudioClip> ClipSynth::Engine(const EngineSettings& e, const char* name, int rate) {
  if (!RateOk(rate, name)) return nullptr;
  // Only the first problem found is reported. The isfinite tests are needed because NaN makes both
  // range comparisons false and would slip through.
  std::string problem;
  if (!std::isfinite(e.firingHz) || e.firingHz < 2.0f || e.firingHz > 0.1f * rate)
    problem = "firing frequency " + std::to_string(e.firingHz) + " Hz is out of range";
  else if (e.harmonics < 1 || e.harmonics > 64)
    problem = std::to_string(e.harmonics) + " harmonics (1 to 64 allowed)";
  else if (!std::isfinite(e.seconds) || e.seconds < 0.1f || e.seconds > 10.0f)
    problem = "loop length " + std::to_string(e.seconds) + " s (0.1 to 10 s allowed)";
  if (!problem.empty()) {
    Log::Error(std::string("Sound clip '") + name + "' was not made: " + problem + ".");
    return nullptr;
  }
  const int n = Frames(e.seconds, rate);
  const double span = static_cast<double>(n) / rate;
  // Half-order partials sit at multiples of half the firing frequency, so that is what must fit.
  const double half = Fit(e.firingHz / 2.0, span);
  // Doubling the fitted half keeps the firing frequency on whole cycles too, and on an even number
  // of them. In a 1 s loop 33 Hz has a half of 16.5, which rounds to 17, so the engine fires at 34
  // Hz.
  const double firing = 2.0 * half;
  // Zero has to bypass Fit, which would raise it to one cycle per loop; Wave then stays at 0 and
  // there is no wobble.
  const double wobble = e.wobbleHz > 0.0f ? Fit(e.wobbleHz, span) : 0.0;
  Rng rng(e.seed);

  std::vector<float> tone(static_cast<size_t>(n), 0.0f);
  // k counts in half orders, so e.harmonics whole orders take twice as many steps. Even k are
  // multiples of the firing frequency, odd k lie between them.
  for (int k = 1; k <= 2 * e.harmonics; ++k) {
    const double f = k * half;
    if (f >= 0.22 * rate) break;
    const double order = k / 2.0;
    // At Idle on the throttle the first half order has 0.45 / 0.5^0.9, about 0.84, against 1 for
    // the firing tone. The second harmonic has 0.54 there, but 0.33 with the off-throttle roll-off
    // of 1.6.
    const double amp = ((k % 2 == 0) ? 1.0 : e.halfOrders) / std::pow(order, e.rolloff);
    // Anywhere from 0 up to a full turn. Random phases keep the peaks of the partials from piling
    // up at one instant. These draws come before the noise, so the number of partials also changes
    // the noise.
    const double phase = kPi64 * (rng.Bipolar() + 1.0f);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] += static_cast<float>(amp * Wave(f, TimeOf(i, rate), phase));
  }
  // Tone and noise are both brought to a peak of 1, so that e.noise is the ratio between them.
  Normalize(tone, 1.0f);

  Biquad band = Biquad::Make(Biquad::kBand, e.noiseHz, 0.9, rate);
  std::vector<float> noise = LoopedNoise(n, rate, [&] { return band(rng.Bipolar()); });
  Normalize(noise, 1.0f);

  std::vector<float> out(static_cast<size_t>(n));
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = TimeOf(i, rate);
    // The noise swells once per firing, between 0.35 and 1. Squaring narrows the swell: where the
    // wave crosses 0 the factor is 0.5125, not the middle of that range.
    const double pulse = 0.35 + 0.65 * std::pow(0.5 + 0.5 * Wave(firing, t), 2.0);
    // The clamp on the depth keeps this factor from going negative, which would flip the signal.
    const double wob = 1.0 + Clamp01(e.wobbleDepth) * Wave(wobble, t);
    out[i] = static_cast<float>(wob * (tone[i] + e.noise * noise[i] * pulse));
  }
  return Finish(name, std::move(out), rate, 0.8f);
}

std::shared_ptr<AudioClip> ClipSynth::TyreSkid(int rate) {
  if (!RateOk(rate, "TyreSkid")) return nullptr;
  const int n = Frames(2.0, rate);
  const double span = static_cast<double>(n) / rate;
  Rng rng(11);
  Biquad low = Biquad::Make(Biquad::kBand, 1400.0, 1.2, rate);
  Biquad high = Biquad::Make(Biquad::kBand, 3000.0, 2.5, rate);
  std::vector<float> s = LoopedNoise(n, rate, [&] {
    const float x = rng.Bipolar();
    // Both bands filter the same sample, so each output takes one draw.
    return low(x) + 0.5f * high(x);
  });
  Normalize(s, 1.0f);
  // In the 2 s loop these make 1760, 12 and 3 cycles, so Fit leaves them as they are; it matters
  // once a pitch or the length is changed.
  const double f = Fit(880.0, span), vibrato = Fit(6.0, span), chirp = Fit(1.5, span);
  std::vector<float> squeal(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = TimeOf(i, rate);
    // A phase swing of 1.2 radians at 6 Hz bends the pitch by up to 7.2 Hz either way. The
    // harmonics get two and three times the swing, so they stay in tune with the fundamental.
    const double mod = 1.2 * Wave(vibrato, t);
    const double v = Wave(f, t, mod) + 0.4 * Wave(2 * f, t, 2 * mod) + 0.15 * Wave(3 * f, t, 3 * mod);
    squeal[i] = static_cast<float>((0.55 + 0.45 * Wave(chirp, t)) * v);
  }
  Normalize(squeal, 1.0f);
  for (size_t i = 0; i < s.size(); ++i) s[i] = 0.6f * s[i] + 0.5f * squeal[i];
  return Finish("TyreSkid", std::move(s), rate, 0.8f);
}

std::shared_ptr<AudioClip> ClipSynth::Wind(int rate) {
  if (!RateOk(rate, "Wind")) return nullptr;
  const int n = Frames(4.0, rate);
  const double span = static_cast<double>(n) / rate;
  Rng rng(21);
  Biquad a = Biquad::Make(Biquad::kLow, 500.0, 0.707, rate);
  Biquad b = Biquad::Make(Biquad::kLow, 900.0, 0.5, rate);
  // Two low-passes in a row fall off more steeply than one, leaving a dull rumble with little
  // hiss.
  std::vector<float> s = LoopedNoise(n, rate, [&] { return b(a(rng.Bipolar())); });
  Normalize(s, 1.0f);
  // One and three swells fit the 4 s loop, so the gusts join up at its end. The level moves within
  // 0.3 to 1 and does not drop to silence.
  const double g1 = Fit(0.25, span), g2 = Fit(0.75, span);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = TimeOf(i, rate);
    s[i] *= static_cast<float>(0.65 + 0.25 * Wave(g1, t) + 0.1 * Wave(g2, t, 1.3));
  }
  return Finish("Wind", std::move(s), rate, 0.7f);
}

std::shared_ptr<AudioClip> ClipSynth::Crash(uint32_t variant, int rate) {
  const std::string name = Numbered("Crash", variant);
  if (!RateOk(rate, name.c_str())) return nullptr;
  Rng rng(100u + variant);
  std::vector<float> s(static_cast<size_t>(Frames(1.5, rate)), 0.0f);
  // The corner is drawn first, so variants differ in brightness as well as in burst times and
  // noise.
  Biquad lp = Biquad::Make(Biquad::kLow, rng.Range(2500.0f, 4500.0f), 0.707, rate);
  // One main impact and a few crunches of parts giving way after it.
  double bursts[4] = {0.0, rng.Range(0.04f, 0.12f), rng.Range(0.12f, 0.25f), rng.Range(0.25f, 0.4f)};
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = TimeOf(i, rate);
    double env = 0.9 * std::exp(-t / 0.25);
    // Starts at 1 because entry 0 is the main impact, which env already holds. Later bursts add to
    // what is left of it.
    for (int k = 1; k < 4; ++k)
      if (t >= bursts[k]) env += 0.35 * std::exp(-(t - bursts[k]) / 0.05);
    s[i] = static_cast<float>(env * lp(rng.Bipolar()));
  }
  AddThump(s, rate, 0.0, 110.0, 45.0, 0.12, 1.2);
  // The ring's time constants reach 0.6 s against 0.25 s for the noise, so the metal can be heard
  // after the impact has died down.
  AddRing(s, rate, rng, 7, 350.0f, 3800.0f, 0.35f, 0.12f, 0.6f);
  return FinishOneShot(name.c_str(), std::move(s), rate, 0.9f, 0.001, 0.1);
}

std::shared_ptr<AudioClip> ClipSynth::GearShift(uint32_t variant, int rate) {
  const std::string name = Numbered("GearShift", variant);
  if (!RateOk(rate, name.c_str())) return nullptr;
  Rng rng(200u + variant);
  std::vector<float> s(static_cast<size_t>(Frames(0.35, rate)), 0.0f);
  Biquad hp = Biquad::Make(Biquad::kHigh, 2000.0, 0.707, rate);
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<float>(0.6 * hp(rng.Bipolar()) * std::exp(-TimeOf(i, rate) / 0.002));
  // Two knocks follow the 2 ms noise click: one at 4 ms, and a lower, softer one between 55 and 75
  // ms, at a time that depends on the variant.
  AddThump(s, rate, 0.004, 160.0, 110.0, 0.035, 0.8);
  AddThump(s, rate, 0.055 + rng.Range(0.0f, 0.02f), 120.0, 80.0, 0.04, 0.5);
  AddRing(s, rate, rng, 3, 500.0f, 1800.0f, 0.15f, 0.015f, 0.05f);
  return FinishOneShot(name.c_str(), std::move(s), rate, 0.8f, 0.0005, 0.05);
}

std::shared_ptr<AudioClip> ClipSynth::TurboWhistle(int rate) {
  if (!RateOk(rate, "TurboWhistle")) return nullptr;
  const int n = Frames(1.0, rate);
  const double span = static_cast<double>(n) / rate;
  const double f = Fit(2400.0, span), am = Fit(2.0, span);
  Rng rng(31);
  // Centred on the fitted whistle with a high q, so the breath noise gathers in a band about 400
  // Hz wide around the tone.
  Biquad band = Biquad::Make(Biquad::kBand, f, 6.0, rate);
  std::vector<float> breath = LoopedNoise(n, rate, [&] { return band(rng.Bipolar()); });
  Normalize(breath, 1.0f);
  std::vector<float> s(static_cast<size_t>(n));
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = TimeOf(i, rate);
    const double tone = Wave(f, t) + 0.15 * Wave(2 * f, t) + 0.05 * Wave(3 * f, t);
    s[i] = static_cast<float>((1.0 + 0.05 * Wave(am, t)) * (tone + 0.25 * breath[i]));
  }
  return Finish("TurboWhistle", std::move(s), rate, 0.7f);
}

std::shared_ptr<AudioClip> ClipSynth::BlowOff(uint32_t variant, int rate) {
  const std::string name = Numbered("BlowOff", variant);
  if (!RateOk(rate, name.c_str())) return nullptr;
  Rng rng(300u + variant);
  std::vector<float> s(static_cast<size_t>(Frames(0.8, rate)), 0.0f);
  // The slide between these goes by ratio, so it sounds even: from 4000 to 1000 Hz it would pass
  // 2000 halfway through its 0.6 s, and then hold the end pitch.
  const double from = rng.Range(3600.0f, 4800.0f), to = rng.Range(700.0f, 1100.0f);
  // Left without coefficients here because the loop tunes it at i = 0, before its first sample.
  Biquad band;
  Biquad air = Biquad::Make(Biquad::kLow, 7000.0, 0.707, rate);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = TimeOf(i, rate);
    // The valve's hiss falls in pitch as the pressure drains; retuned every 16 samples.
    if (i % 16 == 0) band.Set(Biquad::kBand, from * std::pow(to / from, std::min(1.0, t / 0.6)), 1.8, rate);
    const float x = rng.Bipolar();
    // The wide air noise dies away in about half the time of the pitched hiss, which gives a sharp
    // start and a whistling tail.
    s[i] = static_cast<float>(band(x) * std::exp(-t / 0.22) + 0.3 * air(x) * std::exp(-t / 0.1));
  }
  return FinishOneShot(name.c_str(), std::move(s), rate, 0.8f, 0.004, 0.08);
}

std::shared_ptr<AudioClip> ClipSynth::NitrousHiss(int rate) {
  if (!RateOk(rate, "NitrousHiss")) return nullptr;
  const int n = Frames(2.0, rate);
  const double span = static_cast<double>(n) / rate;
  Rng rng(41);
  Biquad hp = Biquad::Make(Biquad::kHigh, 1800.0, 0.707, rate);
  Biquad bp = Biquad::Make(Biquad::kBand, 6500.0, 0.8, rate);
  std::vector<float> s = LoopedNoise(n, rate, [&] {
    const float x = rng.Bipolar();
    return hp(x) + 0.6f * bp(x);
  });
  // One cycle in the 2 s loop, a slow drift of 4 % in level that joins up at the end.
  const double am = Fit(0.5, span);
  for (size_t i = 0; i < s.size(); ++i) s[i] *= static_cast<float>(1.0 + 0.04 * Wave(am, TimeOf(i, rate)));
  return Finish("NitrousHiss", std::move(s), rate, 0.6f);
}

std::shared_ptr<AudioClip> ClipSynth::GroundSlide(int rate) {
  if (!RateOk(rate, "GroundSlide")) return nullptr;
  const int n = Frames(2.0, rate);
  Rng rng(61);
  // A low scrub of tread over loose ground, with grit flicking off it: no rubber squeal.
  Biquad low = Biquad::Make(Biquad::kLow, 380.0, 0.7, rate);
  Biquad body = Biquad::Make(Biquad::kBand, 160.0, 0.9, rate);
  Biquad grit = Biquad::Make(Biquad::kBand, 2200.0, 1.5, rate);
  std::vector<float> s = LoopedNoise(n, rate, [&] {
    const float x = rng.Bipolar();
    // Sparse clicks: a few hundred small stones a second.
    const float click = (rng.Next() % 160u == 0u) ? rng.Bipolar() * 6.0f : 0.0f;
    // At 44100 Hz one sample in 160 makes about 276 clicks a second. Each is a single sample,
    // which the grit band rings out into a short tick. The number of clicks grows with the sample
    // rate.
    return low(x) + 0.8f * body(x) + 0.35f * grit(click);
  });
  return Finish("GroundSlide", std::move(s), rate, 0.7f);
}

std::shared_ptr<AudioClip> ClipSynth::BrakeSqueal(int rate) {
  if (!RateOk(rate, "BrakeSqueal")) return nullptr;
  const int n = Frames(2.0, rate);
  const double span = static_cast<double>(n) / rate;
  // Whole cycles in the 2 s loop: 5500, 14 and 3.
  const double f = Fit(2750.0, span), vibrato = Fit(7.0, span), am = Fit(1.5, span);
  Rng rng(51);
  Biquad band = Biquad::Make(Biquad::kBand, f, 4.0, rate);
  std::vector<float> grit = LoopedNoise(n, rate, [&] { return band(rng.Bipolar()); });
  Normalize(grit, 1.0f);
  std::vector<float> s(static_cast<size_t>(n));
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = TimeOf(i, rate);
    const double mod = 0.8 * Wave(vibrato, t);
    const double v = Wave(f, t, mod) + 0.25 * Wave(2 * f, t, 2 * mod) + 0.08 * Wave(3 * f, t, 3 * mod);
    // The squeal swells between 0.4 and 1 of its level, while the grit is added outside that swell
    // and stays steady.
    s[i] = static_cast<float>((0.7 + 0.3 * Wave(am, t)) * v + 0.08 * grit[i]);
  }
  return Finish("BrakeSqueal", std::move(s), rate, 0.6f);
}

std::shared_ptr<AudioClip> ClipSynth::ReverseBeep(int rate) {
  if (!RateOk(rate, "ReverseBeep")) return nullptr;
  const int n = Frames(1.0, rate);
  const double span = static_cast<double>(n) / rate;
  const double f = Fit(1000.0, span);
  // Half tone and half silence, so the 1 s loop beeps once a second. The ramp is 353 samples at
  // 44100 Hz.
  const int on = n / 2, ramp = Frames(0.008, rate);
  std::vector<float> s(static_cast<size_t>(n), 0.0f);
  for (int i = 0; i < on; ++i) {
    const double t = TimeOf(static_cast<size_t>(i), rate);
    // The distance to the nearer end of the beep lets one formula shape both ramps; it is 0 on the
    // first and last sample of the tone, so neither end clicks.
    const int edge = std::min(i, on - 1 - i);
    const double env = edge < ramp ? 0.5 - 0.5 * std::cos(kPi64 * edge / ramp) : 1.0;
    s[static_cast<size_t>(i)] = static_cast<float>(env * (Wave(f, t) + 0.2 * Wave(3 * f, t)));
  }
  return Finish("ReverseBeep", std::move(s), rate, 0.6f);
}

std::shared_ptr<AudioClip> ClipSynth::IndicatorTick(int rate) {
  if (!RateOk(rate, "IndicatorTick")) return nullptr;
  Rng rng(61);
  Biquad hp = Biquad::Make(Biquad::kHigh, 1500.0, 0.707, rate);
  std::vector<float> s(static_cast<size_t>(Frames(0.09, rate)));
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = TimeOf(i, rate);
    // A noise click and tones at 2300 and 950 Hz, with time constants of 1.5, 6 and 14 ms, so the
    // lower tone rings last. The pitches need no Fit, as a one-shot has no loop point to meet.
    s[i] = static_cast<float>(0.5 * hp(rng.Bipolar()) * std::exp(-t / 0.0015) + std::exp(-t / 0.006) * Wave(2300, t) +
                              0.6 * std::exp(-t / 0.014) * Wave(950, t));
  }
  return FinishOneShot("IndicatorTick", std::move(s), rate, 0.7f, 0.0003, 0.01);
}

std::shared_ptr<AudioClip> ClipSynth::Siren(SirenPattern pattern, int rate) {
  const bool wail = pattern == SirenPattern::Wail;
  const char* name = wail ? "SirenWail" : "SirenYelp";
  if (!RateOk(rate, name)) return nullptr;
  // The sweep must go into the loop a whole number of times, or the pitch would jump at the wrap:
  // one wail in 4 s, eight yelps in 2 s.
  const double seconds = wail ? 4.0 : 2.0, sweep = wail ? 4.0 : 0.25;
  const double lo = wail ? 600.0 : 700.0, hi = wail ? 1400.0 : 1600.0;
  const int n = Frames(seconds, rate);
  // Two passes are needed: the first stores the pitch curve and counts its cycles, and the second
  // plays it with the correction that this count gives.
  std::vector<double> f(static_cast<size_t>(n));
  double cycles = 0.0;
  for (size_t i = 0; i < f.size(); ++i) {
    // Runs from 0 up to 1 and back once per sweep. As an exponent it moves the pitch by ratio, so
    // the wail is at about 917 Hz when u is 0.5, not at 1000.
    const double u = 0.5 - 0.5 * std::cos(kTau * TimeOf(i, rate) / sweep);
    f[i] = lo * std::pow(hi / lo, u);
    cycles += f[i] / rate;
  }
  // Stretch the sweep's pitch slightly so the loop holds a whole number of cycles.
  const double k = std::round(cycles) / cycles;
  std::vector<float> s(static_cast<size_t>(n));
  double phase = 0.0;
  for (size_t i = 0; i < s.size(); ++i) {
    // 1.42 is the sum of the three amplitudes, so v stays in the range SoftClip takes without
    // being cut.
    const double v = (std::sin(phase) + 0.3 * std::sin(3 * phase) + 0.12 * std::sin(5 * phase)) / 1.42;
    s[i] = static_cast<float>(SoftClip(v));
    // Advanced after use, so the first sample is at phase 0 and the step after the last one lands
    // on a whole number of turns, where the loop starts again.
    phase += kTau * k * f[i] / rate;
  }
  return Finish(name, std::move(s), rate, 0.75f);
}

std::shared_ptr<AudioClip> ClipSynth::Horn(int rate) {
  if (!RateOk(rate, "Horn")) return nullptr;
  const int n = Frames(1.0, rate);
  const double span = static_cast<double>(n) / rate;
  const double f1 = Fit(405.0, span), f2 = Fit(510.0, span);
  std::vector<float> s(static_cast<size_t>(n));
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = TimeOf(i, rate);
    // Each tone's steep edge is moved off the loop point, where the wrap would sit on it.
    s[i] =
        static_cast<float>(Harmonics(f1, t + 0.3 / f1, 8, 1.0, rate) + 0.9 * Harmonics(f2, t + 0.6 / f2, 8, 1.0, rate));
  }
  // The sum of two tones must be brought within 1 before SoftClip, which would otherwise cut it
  // flat. Finish sets the final level afterwards.
  Normalize(s, 1.0f);
  for (float& x : s) x = static_cast<float>(SoftClip(x));
  return Finish("Horn", std::move(s), rate, 0.75f);
}

std::shared_ptr<AudioClip> ClipSynth::UiClick(int rate) {
  if (!RateOk(rate, "UiClick")) return nullptr;
  Rng rng(71);
  Biquad hp = Biquad::Make(Biquad::kHigh, 3000.0, 0.707, rate);
  std::vector<float> s(static_cast<size_t>(Frames(0.045, rate)));
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = TimeOf(i, rate);
    // The tone and its octave fade with time constants of 6 and 3 ms, and the noise with 0.8 ms,
    // so the sound starts bright and ends as a plain 1800 Hz blip.
    s[i] = static_cast<float>(std::exp(-t / 0.006) * Wave(1800, t) + 0.3 * std::exp(-t / 0.003) * Wave(3600, t) +
                              0.5 * hp(rng.Bipolar()) * std::exp(-t / 0.0008));
  }
  return FinishOneShot("UiClick", std::move(s), rate, 0.6f, 0.0003, 0.008);
}

std::shared_ptr<AudioClip> ClipSynth::EngineStart(int rate) {
  if (!RateOk(rate, "EngineStart")) return nullptr;
  Rng rng(81);
  Biquad lp = Biquad::Make(Biquad::kLow, 1500.0, 0.707, rate);
  std::vector<float> s(static_cast<size_t>(Frames(1.3, rate)));
  // Running phases for three pitches that change over time. They advance by the current frequency
  // on each sample, which keeps the waves free of jumps.
  double starter = 0.0, crank = 0.0, engine = 0.0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = TimeOf(i, rate);
    // Cranking: the starter whine, chopped by compression strokes that speed up as it spins.
    starter += kTau * (180.0 + 60.0 * t) / rate;
    // The strokes speed up from 8 to 12 a second over the first 0.75 s and then hold.
    crank += kTau * (8.0 + 4.0 * std::min(t, 0.75) / 0.75) / rate;
    // The cube makes each stroke a short peak with a long low stretch at 0.35 between peaks.
    const double pulse = 0.35 + 0.65 * std::pow(0.5 + 0.5 * std::sin(crank), 3.0);
    const double whine = std::sin(starter) + 0.4 * std::sin(2 * starter) + 0.2 * std::sin(3 * starter);
    // The starter fades out from 0.7 to 0.8 s, while the engine comes in from 0.65 s, so the two
    // overlap without a gap.
    const double crankEnv = t < 0.7 ? 1.0 : std::max(0.0, 1.0 - (t - 0.7) / 0.1);
    double v = crankEnv * pulse * (0.5 * whine + 0.4 * lp(rng.Bipolar()));
    // The engine catches and settles from a flare of revs to idle.
    if (t >= 0.65) {
      const double u = t - 0.65;
      // Starts at 60 Hz and settles towards 33, the firing frequency of the Idle preset, so the
      // idle loop can follow on.
      engine += kTau * (33.0 + 27.0 * std::exp(-u / 0.15)) / rate;
      // Rises over 70 ms, holds until 1 s and falls to 0 at 1.3 s, the end of the clip.
      const double env = std::min(1.0, u / 0.07) * (t < 1.0 ? 1.0 : std::max(0.0, 1.0 - (t - 1.0) / 0.3));
      double tone = 0.0;
      for (int k = 1; k <= 14; ++k) tone += std::sin(k * engine) / std::pow(k, 1.1);
      v += 0.8 * env * tone;
    }
    s[i] = static_cast<float>(v);
  }
  return FinishOneShot("EngineStart", std::move(s), rate, 0.85f, 0.005, 0.15);
}

std::shared_ptr<AudioClip> ClipSynth::ExhaustPop(uint32_t variant, int rate) {
  const std::string name = Numbered("ExhaustPop", variant);
  if (!RateOk(rate, name.c_str())) return nullptr;
  Rng rng(400u + variant);
  // Drawn before the noise, so each variant has its own brightness, from dull at 1200 Hz to
  // sharper at 2200.
  Biquad lp = Biquad::Make(Biquad::kLow, rng.Range(1200.0f, 2200.0f), 0.707, rate);
  std::vector<float> s(static_cast<size_t>(Frames(0.2, rate)));
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<float>(lp(rng.Bipolar()) * std::exp(-TimeOf(i, rate) / 0.02));
  AddThump(s, rate, 0.0, 95.0, 60.0, 0.03, 0.8);
  return FinishOneShot(name.c_str(), std::move(s), rate, 0.9f, 0.0005, 0.03);
}

std::shared_ptr<AudioClip> ClipSynth::Bump(int rate) {
  if (!RateOk(rate, "Bump")) return nullptr;
  Rng rng(500);
  Biquad lp = Biquad::Make(Biquad::kLow, 700.0, 0.707, rate);
  std::vector<float> s(static_cast<size_t>(Frames(0.35, rate)));
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<float>(0.5 * lp(rng.Bipolar()) * std::exp(-TimeOf(i, rate) / 0.045));
  // The thump lasts longer than the noise, 0.07 s against 0.045, and carries the weight of the
  // sound; the quiet ring after it adds loose parts.
  AddThump(s, rate, 0.0, 80.0, 55.0, 0.07, 1.0);
  AddRing(s, rate, rng, 3, 200.0f, 900.0f, 0.12f, 0.02f, 0.08f);
  return FinishOneShot("Bump", std::move(s), rate, 0.85f, 0.001, 0.05);
}

std::shared_ptr<AudioClip> ClipSynth::Sine(float frequency, float seconds, int rate, float amplitude) {
  if (!RateOk(rate, "Sine")) return nullptr;
  // The pitch must lie below half the sample rate to be representable. The 600 s limit keeps the
  // frame count within an int: at most 115,200,000 at 192000 Hz.
  if (!std::isfinite(frequency) || frequency <= 0.0f || frequency >= 0.5f * rate || !std::isfinite(seconds) ||
      seconds <= 0.0f || seconds > 600.0f) {
    Log::Error("Sound clip 'Sine' was not made: " + std::to_string(frequency) + " Hz for " + std::to_string(seconds) +
               " s is out of range (above 0 and below half the sample rate, up to 600 s).");
    return nullptr;
  }
  const int n = Frames(seconds, rate);
  // The pitch may move so that the clip loops: 440.3 Hz for 1 s becomes 440. A clip shorter than
  // one cycle is given a full one, so 50 Hz for 0.01 s plays at 100 Hz.
  const double f = Fit(frequency, static_cast<double>(n) / rate);
  const double a = Clamp01(amplitude);
  std::vector<float> s(static_cast<size_t>(n));
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<float>(a * Wave(f, TimeOf(i, rate)));
  return AudioClip::FromSamples("Sine", std::move(s), 1, rate);
}

std::shared_ptr<AudioClip> ClipSynth::WhiteNoise(float seconds, uint32_t seed, int rate, float amplitude) {
  if (!RateOk(rate, "WhiteNoise")) return nullptr;
  if (!std::isfinite(seconds) || seconds <= 0.0f || seconds > 600.0f) {
    Log::Error("Sound clip 'WhiteNoise' was not made: length " + std::to_string(seconds) + " s (up to 600 s).");
    return nullptr;
  }
  Rng rng(seed);
  std::vector<float> s(static_cast<size_t>(Frames(seconds, rate)));
  const float a = Clamp01(amplitude);
  // No cross-fade is needed for looping, as neighbouring samples of white noise are unrelated and
  // the wrap is a step like the others.
  for (float& x : s) x = a * rng.Bipolar();
  return AudioClip::FromSamples("WhiteNoise", std::move(s), 1, rate);
}

}  // namespace platform
