#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/audio/AudioModule.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipSynth.h"
#include "platform/scene/Scene.h"

namespace platform {
namespace {

// OpenAL Soft reads its backend list on first use; naming none that exists makes every device open
// fail, as on a phone or CI machine without a sound card.
const bool kNoBackends = setenv("ALSOFT_DRIVERS", "no-such-backend", 1) == 0;

TEST(AudioNoCard, GameRunsSilentAndSoundsStillEnd) {
  ASSERT_TRUE(kNoBackends);
  World world;
  LogCapture log;
  AudioModule& audio = world.Module<AudioModule>();
  EXPECT_FALSE(audio.Open());
  EXPECT_EQ(audio.output(), AudioOutput::Silent);
  EXPECT_TRUE(log.Contains("No sound output device", LogLevel::Warning));

  GameObject* car = world.CreateObject("Car");
  auto* engine = car->AddComponent<AudioSource>();
  engine->clip = ClipSynth::Engine(EngineLayer::Idle, true);
  engine->loop = true;
  engine->Play();
  Ref<GameObject> shot = AudioSource::PlayClipAtPoint(world, ClipSynth::GearShift(), Vec3{0.0f});
  ASSERT_TRUE(shot);
  world.RunFor(0.6f, 1.0f / 60.0f);
  EXPECT_FALSE(shot) << "the frame clock drives the silent mix, so the 0.35 s one-shot ended";
  EXPECT_TRUE(engine->isPlaying());
  EXPECT_NEAR(engine->time(), 0.6f, 0.05f) << "the loop moved on with the frames";
}

}  // namespace
}  // namespace platform
