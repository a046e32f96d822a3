/*
 * Checks which output the audio module opens, keeps or refuses, and which listener it hears
 * through. Most cases use the loopback rig, where sound advances only as the test pulls samples,
 * so levels and tones can be measured from the mix. The default-device case has no samples to read
 * and asserts on output kind and playing state instead.
 */
#include <gtest/gtest.h>

#include "LoopbackRig.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/ClipSynth.h"

namespace platform {
namespace {

TEST(AudioModuleDevice, LoopbackIsRefusedOnceAnOutputIsOpen) {
  LoopbackRig rig;
  ASSERT_EQ(rig.audio.output(), AudioOutput::Loopback);
  EXPECT_EQ(rig.audio.sampleRate(), LoopbackRig::kRate);
  EXPECT_TRUE(rig.audio.filtersAvailable());
  LogCapture log;
  EXPECT_FALSE(rig.audio.CreateLoopback(44100));
  EXPECT_TRUE(log.Contains("already has sound output", LogLevel::Error));
  EXPECT_EQ(rig.audio.sampleRate(), LoopbackRig::kRate) << "the open device is kept";
  // Ten frames of interleaved stereo make 20 floats, so the refused call left the first device
  // able to render.
  EXPECT_EQ(rig.audio.RenderSamples(10).size(), 20u);
}

TEST(AudioModuleDevice, BadLoopbackRequestsAreRefused) {
  World world;
  AudioModule& audio = world.Module<AudioModule>();
  LogCapture log;
  // A refused request leaves the output at None, so the RenderSamples call below finds no loopback
  // device, logs that and returns an empty vector.
  EXPECT_FALSE(audio.CreateLoopback(100));
  EXPECT_TRUE(log.Contains("sample rate 100 Hz is out of range", LogLevel::Error));
  EXPECT_EQ(audio.output(), AudioOutput::None);
  EXPECT_TRUE(audio.RenderSamples(64).empty());
  EXPECT_TRUE(log.Contains("RenderSamples needs the loopback device", LogLevel::Error));
}

TEST(AudioModuleDevice, RendersSilenceWithNothingPlaying) {
  LoopbackRig rig;
  const std::vector<float> mix = rig.Run(0.1f);
  ASSERT_EQ(mix.size(), 2u * 4800u);
  // A skip of 0.0f measures from the very first sample, so a start-up click would break the exact
  // zero.
  EXPECT_EQ(LoopbackRig::Rms(mix, 0.0f), 0.0f);
}

TEST(AudioModuleDevice, DefaultDeviceOpensOnFirstUseAndPlays) {
  // Under the test environment OpenAL Soft runs its null backend; on a bare machine this is silent output.
  World world;
  GameObject* go = world.CreateObject("Horn");
  auto* s = go->AddComponent<AudioSource>();
  AudioModule* audio = world.GetModule<AudioModule>();
  ASSERT_NE(audio, nullptr) << "the first source brings the module";
  EXPECT_TRUE(audio->output() == AudioOutput::Device || audio->output() == AudioOutput::Silent);
  s->clip = ClipSynth::Horn();
  // Looping keeps the clip from ending within the three frames, so isPlaying does not depend on
  // the clip's length.
  s->loop = true;
  s->Play();
  world.RunFrames(3, 1.0f / 60.0f);
  EXPECT_TRUE(s->isPlaying());
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
}

TEST(AudioModuleDevice, TwoWorldsKeepTheirOwnDevices) {
  LoopbackRig a;
  LoopbackRig b;
  AudioSource* sa = a.Source(ClipSynth::Sine(300.0f, 1.0f));
  AudioSource* sb = b.Source(ClipSynth::Sine(900.0f, 1.0f));
  sa->Play();
  sb->Play();
  // Both tolerances are 2 %: 6 Hz of 300 and 18 Hz of 900. If the two worlds shared a device, both
  // tones would land in one mix and the counts would miss.
  EXPECT_NEAR(LoopbackRig::ZeroCrossingHz(LoopbackRig::Channel(a.Run(0.3f), 0)), 300.0f, 6.0f);
  EXPECT_NEAR(LoopbackRig::ZeroCrossingHz(LoopbackRig::Channel(b.Run(0.3f), 0)), 900.0f, 18.0f);
  EXPECT_TRUE(sa->isPlaying());
  EXPECT_TRUE(sb->isPlaying());
}

TEST(AudioModuleListener, LastEnabledListenerHearsAndAWarningSaysSo) {
  LoopbackRig rig;
  GameObject* left = rig.world.CreateObject("Left");
  left->transform().SetPosition(Vec3{10, 0, 0});
  GameObject* right = rig.world.CreateObject("Right");
  right->transform().SetPosition(Vec3{-10, 0, 0});
  left->AddComponent<AudioListener>();
  // Capture starts after the first listener is added, so the warning must come from adding the
  // second.
  LogCapture log;
  right->AddComponent<AudioListener>();
  EXPECT_TRUE(log.Contains("2 audio listeners are enabled", LogLevel::Warning));
  AudioSource* s = rig.Source(ClipSynth::Sine(500.0f, 1.0f), Vec3{0, 0, 0}, 1.0f);
  s->Play();
  std::vector<float> mix = rig.Run(0.3f);
  EXPECT_GT(LoopbackRig::Rms(LoopbackRig::Channel(mix, 1)), 1.5f * LoopbackRig::Rms(LoopbackRig::Channel(mix, 0)))
      << "heard from x = -10: the source is to the right";
  // Deactivating the newer listener hands hearing back to the one at x = +10, for which the source
  // at the origin lies on the left.
  right->SetActive(false);
  mix = rig.Run(0.3f);
  EXPECT_GT(LoopbackRig::Rms(LoopbackRig::Channel(mix, 0)), 1.5f * LoopbackRig::Rms(LoopbackRig::Channel(mix, 1)))
      << "back to the first listener at x = +10";
}

}  // namespace
}  // namespace platform
