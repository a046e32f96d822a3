/*
 * Measures what the low-pass and high-pass filter components do to sound by playing white noise
 * through a loopback rig and comparing the energy in a high and a low band. Results are judged as
 * ratios to an unfiltered run, so the absolute loudness of the rig does not matter. A further test
 * changes the cut-off while the source plays, and the last one checks the functions that turn a
 * cut-off into a gain without playing anything.
 */
#include <gtest/gtest.h>

#include <functional>

#include "LoopbackRig.h"
#include "platform/audio/AudioHighPassFilter.h"
#include "platform/audio/AudioLowPassFilter.h"
#include "platform/audio/ClipSynth.h"

namespace platform {
namespace {

using Rig = LoopbackRig;

struct Bands {
  float high = 0.0f;
  float low = 0.0f;
};

/// High- and low-band energy of white noise played through a source set up by `configure`.
Bands Measure(const std::function<void(GameObject&)>& configure) {
  // A new rig for each measurement, so no filter or source is left over from the one before.
  Rig rig;
  AudioSource* s = rig.Source(ClipSynth::WhiteNoise(1.0f, 7, Rig::kRate));
  // The filters are in place before playback starts, so the recording holds no unfiltered
  // beginning.
  configure(s->gameObject());
  s->Play();
  // Half a second of a one-second clip: the recording ends before the noise does.
  const std::vector<float> mono = Rig::Channel(rig.Run(0.5f), 0);
  return {Rig::HighBandEnergy(mono), Rig::LowBandEnergy(mono)};
}

TEST(AudioFilter, FiltersShapeWhiteNoise) {
  struct Case {
    const char* reason;
    std::function<void(GameObject&)> configure;
    // A range of 0.9 to 1.1 means the band is left as it was; a maximum of 0.2 means at least four
    // fifths of its energy is gone.
    float highMin, highMax;  // ratios to unfiltered
    float lowMin, lowMax;
  };
  const Case cases[] = {
      {"low-pass at 1 kHz takes the top off and keeps the bottom",
       [](GameObject& go) { go.AddComponent<AudioLowPassFilter>()->cutoffFrequency = 1000.0f; }, 0.0f, 0.2f, 0.8f,
       1.2f},
      {"low-pass at 22 kHz leaves the sound alone",
       [](GameObject& go) { go.AddComponent<AudioLowPassFilter>()->cutoffFrequency = 22000.0f; }, 0.9f, 1.1f, 0.9f,
       1.1f},
      {"high-pass at 2 kHz takes the bottom off and keeps the top",
       [](GameObject& go) { go.AddComponent<AudioHighPassFilter>()->cutoffFrequency = 2000.0f; }, 0.8f, 1.2f, 0.0f,
       0.5f},
      {"both together take both ends off",
       [](GameObject& go) {
         go.AddComponent<AudioLowPassFilter>()->cutoffFrequency = 1000.0f;
         go.AddComponent<AudioHighPassFilter>()->cutoffFrequency = 2000.0f;
       },
       0.0f, 0.2f, 0.0f, 0.5f},
      {"a disabled filter does nothing",
       [](GameObject& go) {
         auto* f = go.AddComponent<AudioLowPassFilter>();
         // A cut-off that would be clearly audible, so the case fails if the disabled filter still
         // acts.
         f->cutoffFrequency = 1000.0f;
         f->SetEnabled(false);
       },
       0.9f, 1.1f, 0.9f, 1.1f},
      {"a removed filter does nothing",
       [](GameObject& go) {
         auto* f = go.AddComponent<AudioLowPassFilter>();
         f->cutoffFrequency = 1000.0f;
         go.world().DestroyImmediate(f);
       },
       0.9f, 1.1f, 0.9f, 1.1f},
  };
  // The baseline for all rows. It is divided by below, so both bands must hold some energy.
  const Bands plain = Measure([](GameObject&) {});
  ASSERT_GT(plain.high, 0.0f);
  ASSERT_GT(plain.low, 0.0f);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    const Bands b = Measure(c.configure);
    EXPECT_GE(b.high / plain.high, c.highMin);
    EXPECT_LE(b.high / plain.high, c.highMax);
    EXPECT_GE(b.low / plain.low, c.lowMin);
    EXPECT_LE(b.low / plain.low, c.lowMax);
  }
}

TEST(AudioFilter, FilterAddedBeforeTheSourceAndRetunedLaterApplies) {
  Rig rig;
  GameObject* go = rig.world.CreateObject("Exhaust");
  // The filter is added while the object has no source yet; the source has to pick it up when it
  // comes later.
  auto* lp = go->AddComponent<AudioLowPassFilter>();
  lp->cutoffFrequency = 22000.0f;
  auto* s = go->AddComponent<AudioSource>();
  s->clip = ClipSynth::WhiteNoise(1.0f, 9, Rig::kRate);
  s->loop = true;
  s->Play();
  const float open = Rig::HighBandEnergy(Rig::Channel(rig.Run(0.4f), 0));
  // Changed while the sound is playing, with no restart of the source.
  lp->cutoffFrequency = 1000.0f;
  const float closed = Rig::HighBandEnergy(Rig::Channel(rig.Run(0.4f), 0));
  EXPECT_LT(closed, 0.2f * open) << "a new cut-off applies from the next frame";
}

TEST(AudioFilter, CutoffMapsToAShelfGainThatRisesWithTheCutoff) {
  EXPECT_NEAR(AudioLowPassFilter::GainHFFor(5000.0f, 1.0f), 0.7071f, 1e-3f) << "-3 dB at the shelf frequency";
  EXPECT_NEAR(AudioHighPassFilter::GainLFFor(250.0f, 1.0f), 0.7071f, 1e-3f);
  EXPECT_NEAR(AudioLowPassFilter::GainHFFor(22000.0f, 1.0f), 1.0f, 2e-3f) << "the top cut-off is all but open";
  EXPECT_FLOAT_EQ(AudioLowPassFilter::GainHFFor(1.0f, 1.0f), AudioLowPassFilter::GainHFFor(10.0f, 1.0f))
      << "cut-offs below 10 Hz are held at 10 Hz";
  // NaN gives the same gain as 5000 Hz and does not spread into the result.
  EXPECT_FLOAT_EQ(AudioLowPassFilter::GainHFFor(NAN, 1.0f), AudioLowPassFilter::GainHFFor(5000.0f, 1.0f));
  EXPECT_GT(AudioLowPassFilter::GainHFFor(4000.0f, 10.0f), AudioLowPassFilter::GainHFFor(4000.0f, 1.0f))
      << "resonance lifts the response near the cut-off";
  // Starting values that the first step cannot fail against, as gains lie between 0 and 1.
  float previousLow = 0.0f, previousHigh = 2.0f;
  // Steps by a factor of 1.5 from 20 Hz to about 19.7 kHz, 18 cut-offs in all. Raising the cut-off
  // lets more through the low-pass and less through the high-pass; equal neighbours are allowed.
  for (float fc = 20.0f; fc <= 20000.0f; fc *= 1.5f) {
    const float low = AudioLowPassFilter::GainHFFor(fc, 1.0f);
    const float high = AudioHighPassFilter::GainLFFor(fc, 1.0f);
    EXPECT_GE(low, previousLow) << fc;
    EXPECT_LE(high, previousHigh) << fc;
    EXPECT_GE(low, 0.0f);
    EXPECT_LE(high, 1.0f);
    previousLow = low;
    previousHigh = high;
  }
}

}  // namespace
}  // namespace platform
