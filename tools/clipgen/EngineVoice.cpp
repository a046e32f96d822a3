/*
 * Synthesises the looping and start-up clips of an engine from its numeric settings. RenderLayer
 * and RenderStart each build an rpm value per sample and hand it to RenderFirings, which turns the
 * crank along that profile and adds a pulse, a ring and a noise burst per firing. The callers then
 * mix in hiss or starter whine, saturate, and set the final peak. Settings should pass Check
 * first, because rendering divides by the cylinder count and relies on the limits enforced there.
 */
#include "tools/clipgen/EngineVoice.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio/AudioClip.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTau = 2.0 * kPi;

// xorshift32: the same stream for a seed on every machine.
struct Rng {
  explicit Rng(uint32_t seed) : s(seed * 2654435761u + 0x9E3779B9u) {
    // Xorshift maps zero to zero, so a zero state would stay there and Bipolar would return -1 for
    // ever.
    if (s == 0) s = 1;
  }
  uint32_t Next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
  }
  // Uniform in [-1, 1).
  double Bipolar() { return Next() * (2.0 / 4294967296.0) - 1.0; }
  uint32_t s;
};

// RBJ band-pass (0 dB at the centre), transposed direct form II.
struct BandPass {
  BandPass(double hz, double q, int rate) {
    hz = std::clamp(hz, 20.0, 0.45 * rate);
    const double w = kTau * hz / rate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double a0 = 1.0 + alpha;
    b0 = alpha / a0;
    b2 = -alpha / a0;
    a1 = -2.0 * std::cos(w) / a0;
    a2 = (1.0 - alpha) / a0;
  }
  double operator()(double x) {
    const double y = b0 * x + z1;
    z1 = -a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
  double b0, b2, a1, a2, z1 = 0, z2 = 0;
};

// A filter run over a loop twice, keeping the second pass: the state at the seam is the steady state
// of the periodic input, so the output loops as cleanly as the input.
template <class Filter>
void FilterLoop(std::vector<float>& s, Filter f) {
  // f is a private copy that starts from the state it was built with; this pass only settles that
  // state and drops the output.
  for (float x : s) f(x);
  for (float& x : s) x = static_cast<float>(f(x));
}

void Normalize(std::vector<float>& s, float peak) {
  float m = 0.0f;
  for (float x : s) m = std::max(m, std::fabs(x));
  if (m > 0.0f)
    for (float& x : s) x *= peak / m;
}

// Raised-cosine ramps at both ends of a one-shot.
void Fade(std::vector<float>& s, int in, int out) {
  const int n = static_cast<int>(s.size());
  in = std::min(in, n / 2);
  out = std::min(out, n / 2);
  for (int i = 0; i < in; ++i) s[static_cast<size_t>(i)] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * i / in));
  for (int i = 0; i < out; ++i)
    s[static_cast<size_t>(n - 1 - i)] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * i / out));
}

// The peak is set to 1 before shaping, so drive bends the wave equally whatever level came in, and
// dividing by tanh(k) keeps it at 1. With drive 0.3, k is 2.2 and a sample of 0.5 becomes about
// 0.82. Without drive the level is left alone.
void Saturate(std::vector<float>& s, float drive) {
  if (drive <= 0.0f) return;
  Normalize(s, 1.0f);
  const double k = 1.0 + 4.0 * drive;
  const double norm = std::tanh(k);
  for (float& x : s) x = static_cast<float>(std::tanh(k * x) / norm);
}

}  // namespace

const char* EngineVoice::LayerName(Layer layer) {
  switch (layer) {
    case Layer::Idle:
      return "Idle";
    case Layer::Low:
      return "Low";
    case Layer::Medium:
      return "Medium";
    case Layer::High:
      return "High";
  }
  return "";
}

// Divides the speed wanted by the playback pitch at that speed, so that pitching the clip brings
// it back. With maxRPM 6500 the low layer wants 1950 rpm at pitch 1.05 and is rendered near 1857;
// an idle of 800 plays at pitch 0.873 and is rendered near 916.
float EngineVoice::LayerRPM(Layer layer) const {
  auto pitch = [](float r) { return kMinPitch + (kMaxPitch - kMinPitch) * r; };
  switch (layer) {
    case Layer::Idle:
      return idleRPM / pitch(std::clamp(idleRPM / maxRPM, 0.0f, 1.0f));
    case Layer::Low:
      return 0.3f * maxRPM / pitch(0.3f);
    case Layer::Medium:
      return 0.5f * maxRPM / pitch(0.5f);
    case Layer::High:
      return 0.8f * maxRPM / pitch(0.8f);
  }
  return idleRPM;
}

std::string EngineVoice::Check() const {
  if (name.empty()) return "an engine voice has no name";
  if (cylinders < 1 || cylinders > 16) return name + ": cylinders must be 1 to 16";
  if (!firingDegrees.empty() && static_cast<int>(firingDegrees.size()) != cylinders)
    return name + ": firingDegrees must list one angle per cylinder";
  if (!cylinderLevels.empty() && static_cast<int>(cylinderLevels.size()) != cylinders)
    return name + ": cylinderLevels must list one level per cylinder";
  // Written as a negated range test so that NaN, which fails these comparisons, is refused too.
  if (!(idleRPM >= 300.0f && maxRPM > idleRPM && maxRPM <= 20000.0f))
    return name + ": idleRPM must be at least 300 and below maxRPM (at most 20000)";
  if (resonances.empty()) return name + ": at least one resonance is needed";
  for (const Resonance& r : resonances)
    if (!(r.hz > 10.0f && r.hz < 16000.0f && r.decayMs > 0.1f && r.decayMs < 200.0f))
      return name + ": a resonance needs 10-16000 Hz and a decay of 0.1-200 ms";
  if (!(loopSeconds >= 0.25f && loopSeconds <= 5.0f)) return name + ": loopSeconds must be 0.25 to 5";
  return {};
}

void EngineVoice::RenderFirings(std::vector<float>& out, const std::vector<float>& rpm, float gain, float jitterAmount,
                                bool wrap, int rate, uint32_t eventSeed) const {
  // One firing's ring: the sum of the resonances, computed once.
  float longest = 0.0f;
  for (const Resonance& r : resonances) longest = std::max(longest, r.decayMs);
  // Five time constants take a ring down to e^-5, under 1 % of its start. A longest decay of 10 ms
  // gives a 50 ms tail; from 24 ms upwards the 120 ms ceiling applies.
  const int tail = std::max(1, static_cast<int>(std::min(5.0f * longest, 120.0f) * 1e-3f * rate));
  std::vector<float> ring(static_cast<size_t>(tail), 0.0f);
  for (const Resonance& r : resonances) {
    const double tau = r.decayMs * 1e-3;
    for (int i = 0; i < tail; ++i) {
      const double t = static_cast<double>(i) / rate;
      ring[static_cast<size_t>(i)] += static_cast<float>(r.gain * std::exp(-t / tau) * std::sin(kTau * r.hz * t));
    }
  }
  Normalize(ring, 1.0f);
  const int rasp = std::max(1, static_cast<int>(pulseNoiseMs * 1e-3f * rate));

  // Each cylinder's firing angle and its fixed level.
  std::vector<double> angle(static_cast<size_t>(cylinders));
  std::vector<double> level(static_cast<size_t>(cylinders));
  // Seeded from the voice alone, not from eventSeed, so a cylinder keeps the same level in each
  // clip of the voice.
  Rng cylRng(seed * 7919u + 17u);
  for (int c = 0; c < cylinders; ++c) {
    angle[static_cast<size_t>(c)] =
        firingDegrees.empty() ? 720.0 * c / cylinders : std::fmod(firingDegrees[static_cast<size_t>(c)], 720.0f);
    level[static_cast<size_t>(c)] = 1.0 + cylinderSpread * cylRng.Bipolar();
  }
  std::vector<int> order(static_cast<size_t>(cylinders));
  for (int c = 0; c < cylinders; ++c) order[static_cast<size_t>(c)] = c;
  std::sort(order.begin(), order.end(), [&](int a, int b) { return angle[size_t(a)] < angle[size_t(b)]; });
  // Levels are listed in firing order, hence the detour through order: for firingDegrees 0, 540,
  // 180, 360 the second level goes to cylinder index 2. They replace the random spread.
  if (static_cast<int>(cylinderLevels.size()) == cylinders)
    for (int k = 0; k < cylinders; ++k)
      level[static_cast<size_t>(order[static_cast<size_t>(k)])] = cylinderLevels[static_cast<size_t>(k)];

  const int n = static_cast<int>(out.size());
  Rng rng(eventSeed);
  BandPass raspFilter(2500.0, 0.8, rate);
  double theta = 0.0;  // crank degrees since the start
  int next = 0;        // index into `order` of the next cylinder to fire
  int cycle = 0;
  auto nextAngle = [&] { return cycle * 720.0 + angle[static_cast<size_t>(order[static_cast<size_t>(next)])]; };
  for (int i = 0; i < n; ++i) {
    // A loop rather than a test, because cylinders with equal or very close angles can fall due on
    // the same sample.
    while (theta >= nextAngle()) {
      const int c = order[static_cast<size_t>(next)];
      const double a = gain * level[static_cast<size_t>(c)] * (1.0 + jitterAmount * rng.Bipolar());
      // The pressure pulse: a half-sine lasting pulseDuty of the gap to the next firing.
      const double gap = 60.0 / std::max(1.0f, rpm[static_cast<size_t>(i)]) * 2.0 / cylinders;
      // At 3000 rpm a crank turn takes 20 ms, so four cylinders fire 10 ms apart and a pulseDuty
      // of 0.4 gives a 4 ms pulse.
      const int body = std::max(2, static_cast<int>(pulseDuty * gap * rate));
      for (int k = 0; k < body; ++k) {
        int j = i + k;
        if (j >= n) {
          if (!wrap) break;
          j -= n;
        }
        out[static_cast<size_t>(j)] += static_cast<float>(a * pulseBody * std::sin(kPi * k / body));
      }
      for (int k = 0; k < tail; ++k) {
        int j = i + k;
        // One subtraction brings j back into range only while the tail is no longer than the
        // buffer. The tail is at most 120 ms and Check asks for loops of at least 0.25 s.
        if (j >= n) {
          if (!wrap) break;
          j -= n;
        }
        double v = ring[static_cast<size_t>(k)];
        if (k < rasp) v += pulseNoise * raspFilter(rng.Bipolar()) * (1.0 - static_cast<double>(k) / rasp) * 3.0;
        out[static_cast<size_t>(j)] += static_cast<float>(a * v);
      }
      if (++next == cylinders) {
        next = 0;
        ++cycle;
      }
    }
    theta += rpm[static_cast<size_t>(i)] / 60.0 * 360.0 / rate;
  }
}

std::shared_ptr<platform::AudioClip> EngineVoice::RenderLayer(Layer layer, bool onThrottle, int rate) const {
  // A whole number of engine cycles (two crank turns) in the loop, so the firing pattern repeats exactly.
  const int n = std::max(1, static_cast<int>(std::lround(loopSeconds * rate)));
  const double span = static_cast<double>(n) / rate;
  // Rounding shifts the speed slightly, and rpm is derived back from the rounded count. At 2600
  // rpm a one-second loop would hold 21.67 cycles; it gets 22 and runs at 2640 rpm.
  const double cycles = std::max(1.0, std::round(LayerRPM(layer) / 120.0 * span));
  const float rpm = static_cast<float>(cycles * 120.0 / span);
  const std::vector<float> profile(static_cast<size_t>(n), rpm);
  // Layer and throttle state enter the seed so that the clips do not share one jitter and hiss
  // pattern.
  const uint32_t layerSeed = seed * 101u + static_cast<uint32_t>(layer) * 13u + (onThrottle ? 1u : 0u);

  std::vector<float> s(static_cast<size_t>(n), 0.0f);
  RenderFirings(s, profile, 1.0f, onThrottle ? jitter : offJitter, true, rate, layerSeed);
  Normalize(s, 1.0f);

  std::vector<float> hiss(static_cast<size_t>(n));
  Rng rng(layerSeed ^ 0xA5A5u);
  for (float& x : hiss) x = static_cast<float>(rng.Bipolar());
  FilterLoop(hiss, BandPass(intakeHz, 0.7, rate));
  Normalize(hiss, 1.0f);
  for (size_t i = 0; i < s.size(); ++i) s[i] += intakeNoise * (onThrottle ? 1.0f : 0.6f) * hiss[i];

  Saturate(s, onThrottle ? drive : 0.5f * drive);
  if (!onThrottle) {
    // One-pole low-pass: the closed throttle takes the edge off the pulses.
    const double a = std::exp(-kTau * offLowpassHz / rate);
    double y = 0.0;
    // y is captured by value, so the filter memory lives in the lambda's copy and carries over
    // from the first pass into the second.
    FilterLoop(s, [a, y](double x) mutable { return y = (1.0 - a) * x + a * y; });
  }
  const float peak = layer == Layer::Idle ? 0.7f : 0.8f;
  // Saturation and filtering have moved the peak, so the level is set last. With offGain 0.45 an
  // off-throttle layer peaks at 0.8 × 0.72 = 0.576; idle ignores offGain.
  Normalize(s, onThrottle || layer == Layer::Idle ? peak : peak * std::clamp(offGain * 1.6f, 0.1f, 1.0f));
  std::string clipName = LayerName(layer);
  if (layer != Layer::Idle) clipName += onThrottle ? "On" : "Off";
  return platform::AudioClip::FromSamples(clipName, std::move(s), 1, rate);
}

std::shared_ptr<platform::AudioClip> EngineVoice::RenderStart(int rate) const {
  constexpr double kCrank = 0.7, kCatch = 0.95, kSettle = 1.7, kLength = 2.2;
  const int n = static_cast<int>(kLength * rate);
  std::vector<float> rpm(static_cast<size_t>(n));
  std::vector<float> fire(static_cast<size_t>(n), 0.0f);
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / rate;
    double r;
    // The three branches crank, flare and settle. For an idle of 800 the flare tops at 1760 rpm,
    // then decays with a 0.25 s time constant to about 848 rpm at 1.7 s.
    if (t < kCrank)
      r = 220.0 + 40.0 * std::sin(kTau * 3.0 * t);  // the starter labours against each compression
    else if (t < kCatch)
      r = 240.0 + (2.2 * idleRPM - 240.0) * (t - kCrank) / (kCatch - kCrank);
    else
      r = idleRPM + (1.2 * idleRPM) * std::exp(-(t - kCatch) / ((kSettle - kCatch) / 3.0));
    rpm[static_cast<size_t>(i)] = static_cast<float>(r);
  }
  // Compression chuffs while cranking, then real firings.
  std::vector<float> cranking(static_cast<size_t>(n), 0.0f);
  // Both renders follow the same rpm profile, so their firings start on the same samples and the
  // cross-fade below keeps one rhythm.
  RenderFirings(cranking, rpm, 0.25f, 0.2f, false, rate, seed * 31u + 5u);
  RenderFirings(fire, rpm, 1.0f, jitter * 2.0f, false, rate, seed * 37u + 9u);
  std::vector<float> s(static_cast<size_t>(n), 0.0f);
  // The phase is accumulated sample by sample because the speed varies; multiplying the current
  // speed by t would bend the pitch. At 220 rpm the whine sits at 132 Hz.
  double starterPhase = 0.0;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double lit = std::clamp((t - kCrank) / (kCatch - kCrank), 0.0, 1.0);
    // Starter motor: a geared whine that follows the cranking speed, gone once the engine runs.
    starterPhase += kTau * 0.6 * rpm[static_cast<size_t>(i)] / rate;
    const double starter =
        t < kCatch ? (1.0 - lit) * 0.25 * (std::sin(starterPhase) + 0.5 * std::sin(2 * starterPhase)) : 0.0;
    s[static_cast<size_t>(i)] = static_cast<float>((1.0 - lit) * cranking[static_cast<size_t>(i)] +
                                                   lit * fire[static_cast<size_t>(i)] + starter);
  }
  Saturate(s, drive);
  // Fades after saturation, since tanh would lift the quiet part of the ramps. The fade-in takes 5
  // ms, the fade-out 350 ms.
  Fade(s, rate / 200, static_cast<int>(0.35 * rate));
  Normalize(s, 0.8f);
  return platform::AudioClip::FromSamples("Start", std::move(s), 1, rate);
}
