/*
 * Plays sources into a loopback world and judges them by what is rendered: zero crossings give the
 * pitch, RMS the loudness, and time, playing state and voices in use show the rest. The usual path
 * is to take a looping source from the rig, change its settings, call Play, then Run, which ticks
 * the world and renders the same span of sound. Clip time moves only inside Run, so calls made
 * between two Runs happen at one instant. Settings live in a rig built for each test or case,
 * except the static AudioListener::volume.
 */
#include <gtest/gtest.h>

#include <functional>

#include "LoopbackRig.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixerGroup.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipSynth.h"

namespace platform {
namespace {

using Rig = LoopbackRig;

TEST(AudioSourcePitch, PlaybackFrequencyScalesWithPitch) {
  struct Case {
    const char* reason;
    float toneHz;
    int clipRate;
    float pitch;
    float expectHz;
  };
  // The expected tone is toneHz times pitch, and clipRate must drop out: 440 Hz at pitch 0.5 gives
  // 220 Hz from a 48000 Hz clip. A module that ignored the clip's own rate would shift the tone by
  // the ratio of the two rates.
  const Case cases[] = {
      {"pitch 2 doubles the frequency", 440.0f, 44100, 2.0f, 880.0f},
      {"pitch 1 keeps it, though clip and device rates differ", 440.0f, 44100, 1.0f, 440.0f},
      {"pitch 0.5 halves it", 440.0f, 48000, 0.5f, 220.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    // A new rig for each case keeps the previous looping source out of the mix being measured.
    Rig rig;
    AudioSource* s = rig.Source(ClipSynth::Sine(c.toneHz, 1.0f, c.clipRate));
    s->pitch = c.pitch;
    s->Play();
    const float hz = Rig::ZeroCrossingHz(Rig::Channel(rig.Run(0.6f), 0));
    EXPECT_NEAR(hz, c.expectHz, 0.02f * c.expectHz);
  }
}

/// RMS of a sine played through a source set up by `configure`.
float Loudness(const std::function<void(AudioSource&)>& configure) {
  Rig rig;
  AudioSource* s = rig.Source(ClipSynth::Sine(500.0f, 1.0f));
  // Settings go in before Play, so they hold from the first rendered sample and the RMS covers one
  // steady level.
  configure(*s);
  s->Play();
  return Rig::Rms(Rig::Mono(rig.Run(0.35f)));
}

TEST(AudioSourceMixer, GroupVolumesScaleTheOutput) {
  struct Case {
    const char* reason;
    float sourceVolume;
    float groupVolume;
    float parentVolume;
    bool parentMuted;
    float expectRatio;
    float mixVolume = 1.0f;  // AudioListener::volume, the player's sound volume
  };
  // The expected ratio is the product of source, group, parent and mix volume, each held to its
  // range first. The row with the whole mix at half gives 1.0 * 0.5 * 1.0 * 0.5 = 0.25; a group
  // volume of 3 counts as 1, and a mix volume of -2 counts as 0.
  const Case cases[] = {
      {"group at half", 1.0f, 0.5f, 1.0f, false, 0.5f},
      {"parent groups multiply in", 1.0f, 0.5f, 0.5f, false, 0.25f},
      {"source volume and group volume multiply", 0.5f, 0.5f, 1.0f, false, 0.25f},
      {"a silent master silences its children", 1.0f, 1.0f, 0.0f, false, 0.0f},
      {"a muted master silences its children", 1.0f, 1.0f, 1.0f, true, 0.0f},
      {"group volume above 1 is held at 1", 1.0f, 3.0f, 1.0f, false, 1.0f},
      {"the whole mix at half scales every group", 1.0f, 0.5f, 1.0f, false, 0.25f, 0.5f},
      {"a mix volume out of range is held to [0, 1]", 1.0f, 1.0f, 1.0f, false, 0.0f, -2.0f},
  };
  const float reference = Loudness([](AudioSource&) {});
  // Every ratio below divides by this level, so a silent reference has to stop the test here.
  ASSERT_GT(reference, 0.1f);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    auto master = AudioMixerGroup::Create("Master");
    master->volume = c.parentVolume;
    master->mute = c.parentMuted;
    auto engine = AudioMixerGroup::Create("Engine", master);
    engine->volume = c.groupVolume;
    AudioListener::volume = c.mixVolume;
    const float rms = Loudness([&](AudioSource& s) {
      s.volume = c.sourceVolume;
      s.outputGroup = engine;
    });
    // The volume is static and outlives the rig. Left at the last row's -2, it would silence the
    // tests that run later in this process.
    AudioListener::volume = 1.0f;
    EXPECT_NEAR(rms / reference, c.expectRatio, 0.02f);
  }
}

TEST(AudioSourceMixer, GroupLoopsAreRefused) {
  auto master = AudioMixerGroup::Create("Master");
  auto engine = AudioMixerGroup::Create("Engine", master);
  LogCapture log;
  // Engine already hangs under Master, so this would close a ring, and a walk up the parents to
  // multiply volumes would never end.
  EXPECT_FALSE(master->SetParent(engine));
  EXPECT_EQ(master->parent(), nullptr) << "the old parent stays";
  EXPECT_TRUE(log.Contains("'Master' cannot be put under 'Engine'", LogLevel::Error));
  // A group under itself is the shortest possible ring.
  EXPECT_FALSE(engine->SetParent(engine));
}

TEST(AudioSourcePlayback, ClipAtPointObjectGoesWhenTheClipEnds) {
  Rig rig;
  auto clip = ClipSynth::Sine(600.0f, 0.1f);
  Ref<GameObject> shot = AudioSource::PlayClipAtPoint(rig.world, clip, Vec3{0, 0, 2});
  ASSERT_TRUE(shot);
  rig.Run(0.05f);
  ASSERT_TRUE(shot) << "still playing";
  EXPECT_TRUE(shot->GetComponent<AudioSource>()->isPlaying());
  EXPECT_EQ(shot->transform().position(), (Vec3{0, 0, 2}));
  // The 0.1 s clip has about 0.05 s left here, so this Run carries it past its end. The RMS below
  // skips the first 0.1 s of the block, which still holds that tail.
  const std::vector<float> mix = rig.Run(0.2f);
  EXPECT_FALSE(shot) << "destroyed once its clip ended";
  EXPECT_EQ(rig.audio.voicesInUse(), 0) << "its voice went with it";
  EXPECT_LT(Rig::Rms(Rig::Mono(mix), 0.1f), 1e-4f) << "and nothing more plays";
}

TEST(AudioSourcePlayback, ClipAtPointWithoutClipWarns) {
  Rig rig;
  LogCapture log;
  EXPECT_EQ(AudioSource::PlayClipAtPoint(rig.world, nullptr, Vec3{0.0f}), nullptr);
  EXPECT_TRUE(log.Contains("no clip", LogLevel::Warning));
}

TEST(AudioSourcePlayback, NonLoopingClipEndsAndLoopingClipGoesOn) {
  Rig rig;
  AudioSource* once = rig.Source(ClipSynth::Sine(300.0f, 0.1f));
  // The rig hands out looping sources, so the one that should end has to clear the flag.
  once->loop = false;
  AudioSource* looping = rig.Source(ClipSynth::Sine(300.0f, 0.1f));
  once->Play();
  looping->Play();
  rig.Run(0.3f);
  EXPECT_FALSE(once->isPlaying());
  EXPECT_TRUE(looping->isPlaying());
  // The flag is cleared in mid-play, so it has to reach a voice that is already running; the 0.1 s
  // clip then finishes well within the next 0.3 s.
  looping->loop = false;
  rig.Run(0.3f);
  EXPECT_FALSE(looping->isPlaying()) << "clearing loop lets it run out";
}

TEST(AudioSourcePlayback, PauseHoldsThePositionAndPlayRestarts) {
  Rig rig;
  // The clip is 2 s long, so none of the positions checked below comes from a wrap of the loop.
  AudioSource* s = rig.Source(ClipSynth::Sine(300.0f, 2.0f));
  s->Play();
  rig.Run(0.5f);
  EXPECT_NEAR(s->time(), 0.5f, 0.05f);
  s->Pause();
  EXPECT_FALSE(s->isPlaying());
  const std::vector<float> paused = rig.Run(0.5f);
  EXPECT_NEAR(s->time(), 0.5f, 0.05f) << "paused time stands still";
  EXPECT_LT(Rig::Rms(Rig::Mono(paused)), 1e-4f);
  // UnPause carries on from the held position, 0.5 + 0.25 = 0.75 s, while Play further down goes
  // back to zero and reads 0.1 s.
  s->UnPause();
  rig.Run(0.25f);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.75f, 0.05f);
  s->Play();
  rig.Run(0.1f);
  EXPECT_NEAR(s->time(), 0.1f, 0.05f) << "Play starts over";
}

TEST(AudioSourcePlayback, TimeMovesThePlaybackPosition) {
  Rig rig;
  AudioSource* s = rig.Source(ClipSynth::Sine(300.0f, 2.0f));
  // With nothing playing yet, the position is stored and the next Play starts from it: 1.5 + 0.2 =
  // 1.7 s, still short of the 2 s end.
  s->SetTime(1.5f);
  EXPECT_FLOAT_EQ(s->time(), 1.5f) << "kept for the next Play";
  s->Play();
  rig.Run(0.2f);
  EXPECT_NEAR(s->time(), 1.7f, 0.05f);
  s->SetTime(0.25f);
  rig.Run(0.1f);
  EXPECT_NEAR(s->time(), 0.35f, 0.05f);

  LogCapture log;
  s->SetTime(5.0f);
  EXPECT_TRUE(log.Contains("time 5.000000 s is outside the clip 'Sine'", LogLevel::Error));
  EXPECT_NEAR(s->time(), 0.35f, 0.05f) << "a refused time leaves the position alone";
}

TEST(AudioSourcePlayback, AnotherClipStopsThePlayingOne) {
  Rig rig;
  AudioSource* s = rig.Source(ClipSynth::Sine(300.0f, 1.0f));
  s->Play();
  rig.Run(0.2f);
  s->clip = ClipSynth::Sine(1200.0f, 1.0f);
  // Checked before any Run, so assigning the clip must show at once and not only at the next
  // frame.
  EXPECT_FALSE(s->isPlaying());
  EXPECT_LT(Rig::Rms(Rig::Mono(rig.Run(0.2f))), 1e-4f);
  s->Play();
  EXPECT_NEAR(Rig::ZeroCrossingHz(Rig::Channel(rig.Run(0.4f), 0)), 1200.0f, 24.0f);
}

TEST(AudioSourcePlayback, OneShotPlaysOverTheClipAndEnds) {
  Rig rig;
  AudioSource* s = rig.Source(ClipSynth::Sine(300.0f, 1.0f));
  s->Play();
  const float alone = Rig::Rms(Rig::Mono(rig.Run(0.3f)));
  // The one-shot takes a second voice beside the clip's. It lasts 0.2 s, and the two Runs after it
  // add up to 0.35 s, so its voice must be back by then.
  s->PlayOneShot(ClipSynth::Sine(300.0f, 0.2f), 1.0f);
  rig.Run(0.05f);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(rig.audio.voicesInUse(), 2);
  rig.Run(0.3f);
  EXPECT_EQ(rig.audio.voicesInUse(), 1) << "the one-shot's voice is given back";
  EXPECT_TRUE(s->isPlaying()) << "the clip went on under it";
  // The level returns to that of the clip alone, which shows that the one-shot left no gain change
  // behind on the source.
  EXPECT_NEAR(Rig::Rms(Rig::Mono(rig.Run(0.3f)), 0.0f), alone, 0.05f * alone);

  Rig quiet;
  // A source without a clip can still play one-shots. Here the one-shot is alone in the mix, so
  // its level compares directly with the full-volume clip above.
  AudioSource* q = quiet.Source(nullptr);
  q->PlayOneShot(ClipSynth::Sine(300.0f, 1.0f), 0.5f);
  const float half = Rig::Rms(Rig::Mono(quiet.Run(0.3f)));
  EXPECT_NEAR(half / alone, 0.5f, 0.03f) << "volumeScale scales the one-shot";
}

TEST(AudioSourcePlayback, DisablingStopsAndEnablingPlaysOnAwake) {
  Rig rig;
  AudioSource* s = rig.Source(ClipSynth::Sine(300.0f, 1.0f));
  s->Play();
  rig.Run(0.1f);
  s->SetEnabled(false);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(rig.audio.voicesInUse(), 0);
  LogCapture log;
  // Play on a disabled source only warns. It is not remembered either: the restart after
  // SetEnabled(true) comes from playOnAwake.
  s->Play();
  EXPECT_TRUE(log.Contains("refused", LogLevel::Warning));
  EXPECT_FALSE(s->isPlaying());
  s->SetEnabled(true);
  EXPECT_TRUE(s->isPlaying()) << "playOnAwake";
  s->gameObject().SetActive(false);
  EXPECT_FALSE(s->isPlaying());
  rig.world.Destroy(&s->gameObject());
  rig.Run(0.05f);
  EXPECT_EQ(rig.audio.voicesInUse(), 0);
}

TEST(AudioSourcePlayback, ZeroPitchFreezesAndSilences) {
  Rig rig;
  AudioSource* s = rig.Source(ClipSynth::Sine(300.0f, 2.0f));
  s->Play();
  rig.Run(0.3f);
  // Pitch 0 differs from Pause: the position stands still and nothing is heard, yet isPlaying
  // stays true.
  s->pitch = 0.0f;
  const std::vector<float> frozen = rig.Run(0.4f);
  EXPECT_LT(Rig::Rms(Rig::Mono(frozen)), 1e-3f);
  EXPECT_NEAR(s->time(), 0.3f, 0.05f);
  EXPECT_TRUE(s->isPlaying()) << "a killed engine's layers keep playing, inaudibly";
}

// A larger number means a less important sound, and a voice is taken only from a strictly less
// important one. With two voices, vital (0) takes minor's (200), and trivial (256) finds nothing
// to take. Once normal stops, trivial gets that voice, late (256) cannot take it from an equal,
// and urgent (100) can. The default priority has to stay below 200 for this order to hold.
TEST(AudioSourceVoices, PriorityDecidesWhoPlaysWhenVoicesRunOut) {
  Rig rig(2);
  ASSERT_EQ(rig.audio.maxVoices(), 2);
  auto clip = ClipSynth::Sine(300.0f, 1.0f);
  AudioSource* normal = rig.Source(clip);
  AudioSource* minor = rig.Source(clip);
  AudioSource* vital = rig.Source(clip);
  AudioSource* trivial = rig.Source(clip);
  minor->priority = 200;
  vital->priority = 0;
  trivial->priority = 256;
  normal->Play();
  minor->Play();
  rig.Run(0.05f);
  vital->Play();
  EXPECT_TRUE(vital->isPlaying());
  EXPECT_TRUE(normal->isPlaying());
  EXPECT_FALSE(minor->isPlaying()) << "the least important sound gave up its voice";
  LogCapture log;
  trivial->Play();
  EXPECT_FALSE(trivial->isPlaying()) << "nothing less important to take from";
  EXPECT_TRUE(log.Contains("voices are busy", LogLevel::Warning));
  normal->Stop();
  // No Run lies between Stop and this Play, so the freed voice must be usable within the same
  // frame.
  trivial->Play();
  EXPECT_TRUE(trivial->isPlaying()) << "a stopped source's voice is free to take";
  EXPECT_TRUE(vital->isPlaying());
  AudioSource* late = rig.Source(clip);
  late->priority = 256;
  late->Play();
  EXPECT_FALSE(late->isPlaying()) << "nothing less important to take from";
  AudioSource* urgent = rig.Source(clip);
  urgent->priority = 100;
  urgent->Play();
  EXPECT_TRUE(urgent->isPlaying()) << "a failed search in this frame does not turn away a more important sound";
  EXPECT_FALSE(trivial->isPlaying());
}

TEST(AudioSourcePlayback, InstantiatedSourceCopiesSettingsNotPlayback) {
  Rig rig;
  GameObject* tmpl = rig.world.CreateTemplate("Car");
  auto* s = tmpl->AddComponent<AudioSource>();
  s->clip = ClipSynth::Sine(300.0f, 1.0f);
  s->loop = true;
  s->volume = 0.3f;
  // Instantiating starts each clone through playOnAwake, without a Play call. The count of two
  // voices below also shows that the template itself holds none.
  GameObject* a = rig.world.Instantiate(*tmpl);
  GameObject* b = rig.world.Instantiate(*tmpl);
  AudioSource* sa = a->GetComponent<AudioSource>();
  AudioSource* sb = b->GetComponent<AudioSource>();
  EXPECT_FLOAT_EQ(sa->volume, 0.3f);
  EXPECT_TRUE(sa->isPlaying()) << "playOnAwake with a clip";
  EXPECT_TRUE(sb->isPlaying());
  EXPECT_EQ(rig.audio.voicesInUse(), 2) << "each clone has a voice of its own";
  sa->Stop();
  EXPECT_TRUE(sb->isPlaying());
}

}  // namespace
}  // namespace platform
