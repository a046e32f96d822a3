/*
 * Measures what position, rotation and motion do to a source's loudness, balance and pitch. Each
 * case places a source and, where it matters, a listener in a new loopback world, renders a short
 * stretch and compares left with right, or the level with a reference. Listeners without rotation
 * face +z with +x on their right, and the expected sides follow from that. Velocities are never
 * set: a source or listener moves by changing its transform between frames.
 */
#include <gtest/gtest.h>

#include "LoopbackRig.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/ClipSynth.h"

namespace platform {
namespace {

using Rig = LoopbackRig;

// The defaults put a fully positional source exactly at its minDistance, where the fade has not
// yet begun.
struct Placement {
  float spatialBlend = 1.0f;
  AudioRolloffMode rolloff = AudioRolloffMode::Logarithmic;
  float minDistance = 1.0f;
  float maxDistance = 500.0f;
  float distance = 1.0f;  // straight ahead of a listener at the origin
};

float Loudness(const Placement& p) {
  Rig rig;
  // The source sits on the +z axis, so both ears get the same share and averaging the channels
  // brings no panning into the ratio.
  AudioSource* s = rig.Source(ClipSynth::Sine(500.0f, 1.0f), Vec3{0, 0, p.distance}, p.spatialBlend);
  s->rolloffMode = p.rolloff;
  s->minDistance = p.minDistance;
  s->maxDistance = p.maxDistance;
  s->Play();
  return Rig::Rms(Rig::Mono(rig.Run(0.35f)));
}

TEST(AudioSpatial, DistanceFadesOnlyPositionalSources) {
  struct Case {
    const char* reason;
    Placement at;
    float expectRatio;  // to the same source at minDistance
  };
  using M = AudioRolloffMode;
  // The logarithmic fade is minDistance / distance, with the distance held at maxDistance: 2 / 10
  // = 0.2, and with a maximum of 5 it stays at 1 / 5 = 0.2. The linear fade is (max - distance) /
  // (max - min), so (21 - 11) / (21 - 1) = 0.5. A blend of 0.5 turns 10 into 5, which gives 1 / 5
  // = 0.2.
  const Case cases[] = {
      {"2-D ignores distance", {0.0f, M::Logarithmic, 1, 500, 10}, 1.0f},
      {"3-D at 10x minDistance is a tenth", {1.0f, M::Logarithmic, 1, 500, 10}, 0.1f},
      {"minDistance scales the fade", {1.0f, M::Logarithmic, 2, 500, 10}, 0.2f},
      {"the inverse fade holds from maxDistance on", {1.0f, M::Logarithmic, 1, 5, 10}, 0.2f},
      {"linear is half way at the middle", {1.0f, M::Linear, 1, 21, 11}, 0.5f},
      {"linear is silent past maxDistance", {1.0f, M::Linear, 1, 5, 10}, 0.0f},
      {"half blend hears the source at half the distance", {0.5f, M::Logarithmic, 1, 500, 10}, 0.2f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    Placement ref = c.at;
    // Only the distance differs from the measured case, so clip level and blend cancel out of the
    // ratio.
    ref.distance = ref.minDistance;
    const float reference = Loudness(ref);
    ASSERT_GT(reference, 0.05f);
    // The fixed 0.005 leaves room in the row that expects 0, where a purely relative tolerance
    // would be zero too.
    EXPECT_NEAR(Loudness(c.at) / reference, c.expectRatio, 0.1f * c.expectRatio + 0.005f);
  }
}

TEST(AudioSpatial, PanningFollowsTheListener) {
  struct Case {
    const char* reason;
    Vec3 source;
    Vec3 listenerPosition;
    Quat listenerRotation;
    bool expectRight;
  };
  // Turning 90 degrees about y faces the listener along +x, which puts -z on its right and +z on
  // its left. In the last row the source at x = 5 is 5 to the left of a listener at x = 10,
  // although its world x is positive.
  const Case cases[] = {
      {"+x is to the right", {5, 0, 0}, {0, 0, 0}, IdentityQuat(), true},
      {"-x is to the left", {-5, 0, 0}, {0, 0, 0}, IdentityQuat(), false},
      {"a listener turned round hears +x on its left", {5, 0, 0}, {0, 0, 0}, Euler(0, 180, 0), false},
      {"a listener facing +x hears +z on its left", {0, 0, 5}, {0, 0, 0}, Euler(0, 90, 0), false},
      {"a listener facing +x hears -z on its right", {0, 0, -5}, {0, 0, 0}, Euler(0, 90, 0), true},
      {"the listener's position counts", {5, 0, 0}, {10, 0, 0}, IdentityQuat(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    Rig rig;
    GameObject* ears = rig.world.CreateObject("Camera");
    ears->transform().SetPositionAndRotation(c.listenerPosition, c.listenerRotation);
    ears->AddComponent<AudioListener>();
    AudioSource* s = rig.Source(ClipSynth::Sine(500.0f, 1.0f), c.source, 1.0f);
    s->Play();
    const std::vector<float> mix = rig.Run(0.3f);
    const float left = Rig::Rms(Rig::Channel(mix, 0));
    const float right = Rig::Rms(Rig::Channel(mix, 1));
    if (c.expectRight) {
      EXPECT_GT(right, 1.5f * left);
    } else {
      EXPECT_GT(left, 1.5f * right);
    }
  }
}

TEST(AudioSpatial, TwoDimensionalSourcesStayCentred) {
  Rig rig;
  // At x = 50 a positional source would sit far to the right, so equal channels show that a blend
  // of 0 drops the direction as well as the distance.
  AudioSource* s = rig.Source(ClipSynth::Sine(500.0f, 1.0f), Vec3{50, 0, 0}, 0.0f);
  s->Play();
  const std::vector<float> mix = rig.Run(0.3f);
  EXPECT_NEAR(Rig::Rms(Rig::Channel(mix, 0)), Rig::Rms(Rig::Channel(mix, 1)), 1e-3f);
}

TEST(AudioSpatial, MotionShiftsPitchByDopplerLevel) {
  constexpr float c = 343.3f;
  struct Case {
    const char* reason;
    float sourceSpeed;    // along z; negative approaches a listener ahead at the origin
    float listenerSpeed;  // along z
    float dopplerLevel;
    float expectHz;
  };
  // The shift depends on relative speed alone: 30 towards each other gives 440 * 343.3 / 313.3 =
  // 482.1 Hz, whichever side moves. The textbook formula for a moving listener gives 478.5 Hz,
  // which the 0.6 % tolerance (2.9 Hz) tells apart.
  const Case cases[] = {
      {"an approaching source sounds higher", -30.0f, 0.0f, 1.0f, 440.0f * c / (c - 30.0f)},
      {"a receding source sounds lower", 30.0f, 0.0f, 1.0f, 440.0f * c / (c + 30.0f)},
      {"dopplerLevel 0 turns the shift off", -30.0f, 0.0f, 0.0f, 440.0f},
      {"dopplerLevel scales the relative speed", -30.0f, 0.0f, 0.5f, 440.0f * c / (c - 15.0f)},
      {"a listener driving at the source hears it higher", 0.0f, 30.0f, 1.0f, 440.0f * c / (c - 30.0f)},
      {"moving together there is no shift", -20.0f, -20.0f, 1.0f, 440.0f},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.reason);
    Rig rig;
    GameObject* ears = rig.world.CreateObject("Camera");
    ears->AddComponent<AudioListener>();
    // At 60 units ahead, closing at 30 for 0.6 s covers only 18, so the source never passes the
    // listener and the shift keeps its sign.
    AudioSource* s = rig.Source(ClipSynth::Sine(440.0f, 1.0f), Vec3{0, 0, 60}, 1.0f);
    s->dopplerLevel = k.dopplerLevel;
    s->maxDistance = 1000.0f;
    s->Play();
    // The callback runs before each frame and moves both by speed * kFrame, so the module sees a
    // steady speed from one frame to the next.
    const std::vector<float> mix = rig.Run(0.6f, [&] {
      s->transform().Translate(Vec3{0, 0, k.sourceSpeed * Rig::kFrame}, true);
      ears->transform().Translate(Vec3{0, 0, k.listenerSpeed * Rig::kFrame}, true);
    });
    EXPECT_NEAR(Rig::ZeroCrossingHz(Rig::Mono(mix), 0.15f), k.expectHz, 0.006f * k.expectHz);
  }
}

TEST(AudioSpatial, TeleportCarriesNoDopplerShift) {
  Rig rig;
  AudioSource* s = rig.Source(ClipSynth::Sine(440.0f, 1.0f), Vec3{0, 0, 400}, 1.0f);
  s->maxDistance = 1000.0f;
  // With minDistance at 100 the tone is at a quarter of its level from 400 away and at full level
  // after the jump, loud enough to measure.
  s->minDistance = 100.0f;
  s->Play();
  rig.Run(0.1f);
  s->transform().SetPosition(Vec3{0, 0, 100});  // 300 m in one frame
  const std::vector<float> mix = rig.Run(0.2f);
  // Nothing is skipped, so a shift lasting just the first frame after the jump would still count.
  EXPECT_NEAR(Rig::ZeroCrossingHz(Rig::Mono(mix), 0.0f), 440.0f, 4.0f);
}

}  // namespace
}  // namespace platform
