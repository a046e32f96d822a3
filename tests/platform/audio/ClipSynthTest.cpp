/*
 * Examines generated clips as plain sample arrays, without playing them. Loops are judged by the
 * jump from last sample to first, one-shots by silence at both ends, and engine layers by
 * brightness. The small measuring functions come first, and one test feeds the seam measure a bad
 * loop to show that it can fail. The remaining cases cover repeatability, whole periods and
 * refused settings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "LoopbackRig.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/ClipSynth.h"
#include "platform/core/Log.h"

namespace platform {
namespace {

using Make = std::function<std::shared_ptr<AudioClip>()>;

/// How far the wrap from the last sample to the first jumps, in units of the clip's typical step.
float SeamJump(const std::vector<float>& s) {
  // The typical step is the RMS of the differences between neighbours, so the result does not
  // depend on the clip's volume. A good loop wraps with a step like any other and scores around 1
  // or less. The clip needs at least two samples.
  double sum = 0.0;
  for (size_t i = 1; i < s.size(); ++i) sum += (s[i] - s[i - 1]) * (s[i] - s[i - 1]);
  const double typical = std::sqrt(sum / static_cast<double>(s.size() - 1));
  // The floor keeps a constant clip, whose typical step is 0, from dividing by zero.
  return static_cast<float>(std::fabs(s.front() - s.back()) / std::max(typical, 1e-9));
}

float Peak(const std::vector<float>& s) {
  float m = 0.0f;
  for (float x : s) m = std::max(m, std::fabs(x));
  return m;
}

/// Share of a signal's energy in its first difference: higher for brighter sounds.
float Brightness(const std::vector<float>& s) {
  // Dividing by the energy cancels the volume. For a sine the ratio is about (2 * pi * f / rate)
  // squared, so doubling the frequency quadruples it, and only clips of the same sample rate
  // compare fairly. The signal must not be all zero.
  double e = 0.0, d = 0.0;
  for (size_t i = 1; i < s.size(); ++i) {
    e += s[i] * s[i];
    d += (s[i] - s[i - 1]) * (s[i] - s[i - 1]);
  }
  return static_cast<float>(d / e);
}

// Holds a generator and not a finished clip, so the clip is made inside the test, under its own
// trace name.
struct LoopCase {
  const char* name;
  Make make;
};

// The Sine row asks for 441.3 * 0.5 = 220.65 periods, which cannot loop cleanly as it stands, so
// the generator has to adjust something. The last row repeats an engine layer at another sample
// rate.
const LoopCase kLoops[] = {
    {"EngineIdleOn", [] { return ClipSynth::Engine(EngineLayer::Idle, true); }},
    {"EngineIdleOff", [] { return ClipSynth::Engine(EngineLayer::Idle, false); }},
    {"EngineLowOn", [] { return ClipSynth::Engine(EngineLayer::Low, true); }},
    {"EngineLowOff", [] { return ClipSynth::Engine(EngineLayer::Low, false); }},
    {"EngineMediumOn", [] { return ClipSynth::Engine(EngineLayer::Medium, true); }},
    {"EngineMediumOff", [] { return ClipSynth::Engine(EngineLayer::Medium, false); }},
    {"EngineHighOn", [] { return ClipSynth::Engine(EngineLayer::High, true); }},
    {"EngineHighOff", [] { return ClipSynth::Engine(EngineLayer::High, false); }},
    {"TyreSkid", [] { return ClipSynth::TyreSkid(); }},
    {"Wind", [] { return ClipSynth::Wind(); }},
    {"TurboWhistle", [] { return ClipSynth::TurboWhistle(); }},
    {"NitrousHiss", [] { return ClipSynth::NitrousHiss(); }},
    {"BrakeSqueal", [] { return ClipSynth::BrakeSqueal(); }},
    {"ReverseBeep", [] { return ClipSynth::ReverseBeep(); }},
    {"SirenWail", [] { return ClipSynth::Siren(SirenPattern::Wail); }},
    {"SirenYelp", [] { return ClipSynth::Siren(SirenPattern::Yelp); }},
    {"Horn", [] { return ClipSynth::Horn(); }},
    {"Sine", [] { return ClipSynth::Sine(441.3f, 0.5f); }},
    {"Engine at 22050 Hz", [] { return ClipSynth::Engine(EngineLayer::High, true, 22050); }},
};

TEST(AudioClipSynth, LoopsHaveNoClickAtTheLoopPoint) {
  for (const auto& c : kLoops) {
    SCOPED_TRACE(c.name);
    auto clip = c.make();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->channels(), 1);
    // The Sine row asks for exactly 0.5 s, so making whole periods fit must not shorten the loop
    // below the requested length.
    EXPECT_GE(clip->length(), 0.5f);
    EXPECT_LT(Peak(clip->data()), 1.0f) << "would clip at 16 bits";
    EXPECT_GT(LoopbackRig::Rms(clip->data(), 0.0f), 0.05f) << "audible";
    EXPECT_LT(SeamJump(clip->data()), 3.0f) << "the wrap jumps more than three typical steps";
  }
}

TEST(AudioClipSynth, SeamCheckCatchesALoopOfPartPeriods) {
  // The same measure on a sine cut at a part period, as a naive generator would make it.
  std::vector<float> s(22050);
  // The 22050 samples stop 0.64 of the way through a period, at about -0.39, while the first
  // sample is 0. A typical step is about 0.022, so the seam scores near 17, far above the limit of
  // 3.
  for (size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * std::sin(6.2831853f * 441.3f * static_cast<float>(i) / 44100.0f);
  EXPECT_GT(SeamJump(s), 3.0f);
}

// One-shots do not wrap, so the seam measure says nothing about them. A first or last sample away
// from zero would be heard as a click.
TEST(AudioClipSynth, OneShotsStartAndEndInSilence) {
  const LoopCase shots[] = {
      {"Crash", [] { return ClipSynth::Crash(); }},
      {"Crash variant", [] { return ClipSynth::Crash(3); }},
      {"GearShift", [] { return ClipSynth::GearShift(); }},
      {"BlowOff", [] { return ClipSynth::BlowOff(); }},
      {"IndicatorTick", [] { return ClipSynth::IndicatorTick(); }},
      {"UiClick", [] { return ClipSynth::UiClick(); }},
      {"EngineStart", [] { return ClipSynth::EngineStart(); }},
      {"ExhaustPop", [] { return ClipSynth::ExhaustPop(); }},
      {"Bump", [] { return ClipSynth::Bump(); }},
  };
  for (const auto& c : shots) {
    SCOPED_TRACE(c.name);
    auto clip = c.make();
    ASSERT_NE(clip, nullptr);
    const auto& s = clip->data();
    EXPECT_LT(std::fabs(s.front()), 1e-3f);
    EXPECT_LT(std::fabs(s.back()), 1e-3f);
    EXPECT_GT(Peak(s), 0.5f);
    EXPECT_LT(Peak(s), 1.0f);
    EXPECT_LE(clip->length(), 2.0f) << "one-shots are short";
  }
}

// Generators that use noise must start it from the same state on each call; drawing on shared
// random state would make the equal pairs differ.
TEST(AudioClipSynth, SameArgumentsSameSamplesAndVariantsDiffer) {
  EXPECT_EQ(ClipSynth::Crash(1)->data(), ClipSynth::Crash(1)->data());
  EXPECT_EQ(ClipSynth::Engine(EngineLayer::Low, true)->data(), ClipSynth::Engine(EngineLayer::Low, true)->data());
  EXPECT_NE(ClipSynth::Crash(1)->data(), ClipSynth::Crash(2)->data());
  // The name counts from one while the argument counts from zero, so variant 1 is called Crash2.
  EXPECT_EQ(ClipSynth::Crash(1)->name(), "Crash2");
  EXPECT_NE(ClipSynth::GearShift(0)->data(), ClipSynth::GearShift(1)->data());
}

TEST(AudioClipSynth, SineHoldsWholePeriodsOfTheAskedFrequency) {
  auto clip = ClipSynth::Sine(440.0f, 1.0f, 44100, 0.5f);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->samples(), 44100);
  // The clip's own rate is passed because these samples never went through the rig. Its kRate
  // would scale the reading by kRate / 44100.
  EXPECT_NEAR(LoopbackRig::ZeroCrossingHz(clip->data(), 0.0f, 44100), 440.0f, 0.5f);
  // A period is about 100 samples, so some sample falls close enough to the crest to meet the
  // 0.001 tolerance.
  EXPECT_NEAR(Peak(clip->data()), 0.5f, 1e-3f);
}

TEST(AudioClipSynth, OnThrottleLayersAreBrighterThanOffThrottle) {
  for (EngineLayer layer : {EngineLayer::Idle, EngineLayer::Low, EngineLayer::Medium, EngineLayer::High}) {
    SCOPED_TRACE(static_cast<int>(layer));
    // The layers are compared pair by pair, since a higher layer may be brighter than a lower one
    // whatever the throttle.
    EXPECT_GT(Brightness(ClipSynth::Engine(layer, true)->data()),
              1.5f * Brightness(ClipSynth::Engine(layer, false)->data()));
  }
}

TEST(AudioClipSynth, SettingsThatMakeNoSoundAreRefused) {
  struct Case {
    const char* reason;
    std::function<void(ClipSynth::EngineSettings&)> spoil;
    const char* problem;
  };
  const Case cases[] = {
      {"no firing", [](auto& e) { e.firingHz = 0.0f; }, "firing frequency"},
      {"no harmonics", [](auto& e) { e.harmonics = 0; }, "0 harmonics"},
      {"a loop too short to hold a period", [](auto& e) { e.seconds = 0.01f; }, "loop length"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    // Each case starts from the default settings and spoils one field, so the logged problem can
    // only be about that field.
    ClipSynth::EngineSettings e;
    c.spoil(e);
    LogCapture log;
    EXPECT_EQ(ClipSynth::Engine(e, "Custom"), nullptr);
    EXPECT_TRUE(log.Contains("'Custom'", LogLevel::Error));
    EXPECT_TRUE(log.Contains(c.problem, LogLevel::Error));
  }
  // A separate capture keeps the messages of the engine cases out of this check.
  LogCapture log;
  EXPECT_EQ(ClipSynth::Wind(100), nullptr);
  EXPECT_TRUE(log.Contains("sample rate 100 Hz", LogLevel::Error));
}

}  // namespace
}  // namespace platform
