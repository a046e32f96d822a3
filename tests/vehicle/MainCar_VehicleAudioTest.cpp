/*
 * Checks the vehicle's sounds from the pure mixing formula up to the audio sources on a spawned
 * car. Most tests configure a car before it starts, since that decides which sources exist, then
 * set its speed, rpm or torque by hand, call one sound function directly and read volume and pitch
 * back. Others let the world run so that the car updates its sounds itself. Clips are short
 * generated tones, so the sources have something to play without any asset files.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "VehicleTestRig.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioLowPassFilter.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/WheelCollider.h"
#include "vehicle/MainCarControllerVV3.h"
#include "vehicle/MainCar_VehicleAudio.h"

using namespace platform;

namespace {

using VehicleAudio = VehicleWorld;
using Type = MainCarControllerVV3::AudioType;

// 4000 mono samples at 8000 Hz make half a second of sine at amplitude 0.4.
std::shared_ptr<AudioClip> Loop() {
  std::vector<float> s(4000);
  for (size_t i = 0; i < s.size(); ++i) s[i] = 0.4f * std::sin(static_cast<float>(i) * 0.2f);
  return AudioClip::FromSamples("loop", std::move(s), 1, 8000);
}

// Sources are looked up by object name under one holder; a car without the holder counts as having
// none.
bool Has(const MainCarControllerVV3& car, const std::string& name) {
  const Transform* holder = car.transform().Find("All Audio Sources");
  return holder && holder->Find(name);
}

// Every clip the vehicle and the settings can give, so sources have something to play.
void GiveClips(MainCarControllerVV3& v, MainCar_Settings& s) {
  // Each engine layer gets a clip object of its own, so a test can tell by address whether an off
  // layer plays the on clip or its own.
  for (auto* clip : {&v.engineClipHigh, &v.engineClipMed, &v.engineClipLow, &v.engineClipIdle, &v.engineClipHighOff,
                     &v.engineClipMedOff, &v.engineClipLowOff})
    clip->asset = Loop();
  // These five share one clip object, so they cannot be told apart by address. They sit in the
  // settings, not on the car, so a later call replaces them for cars spawned before as well.
  s.reversingClip.asset = s.windClip.asset = s.brakeClip.asset = s.turboClip.asset = s.NOSClip.asset = Loop();
}

TEST(VehicleAudioMix, LayerVolumesAndPitchFollowRpm) {
  // Both volume limits are 0.85, so the rows read as shares of the limit: high 1, medium 0.5 and
  // low 0.25 at the red line.
  constexpr float kMax = 7000.0f, V = 0.85f, I = 0.85f;
  struct Case {
    float rpm;
    bool running;
    float high, mid, low, idle, pitch;
    const char* why;
  };
  // Rpm counts as a share of the red line, capped at 1. Pitch runs from 0.75 to 1.75 along it:
  // 1000 / 7000 = 1/7 gives 0.893, and 8000 is treated as 7000. Idle falls the other way, 0.85 x
  // (1 - 1/7) = 0.729. Just below and exactly at half the red line are separate rows because the
  // medium and low curves jump there.
  const Case cases[] = {
      {7000, true, V, 0.5f * V, 0.25f * V, 0.0f, 1.75f, "red line: high full, medium half, low a quarter, no idle"},
      {3499.3f, true, 0.0f, V, V, 0.5f * I, 1.25f, "just under half the red line: medium and low at their peak"},
      {3500, true, 0.0f, 0.75f * V, 0.625f * V, 0.5f * I, 1.25f, "at half the red line the shapes switch over"},
      {1000, true, 0.0f, 0.0f, V / 3.5f, I * (1 - 1.0f / 7), 0.75f + 1.0f / 7, "idle: only the low layer"},
      {2333.3f, true, 0.0f, 0.5f * V, V * 2.0f / 3.0f, I * (1 - 1.0f / 3), 0.75f + 1.0f / 3,
       "a third of the red line: the medium layer half in"},
      {8000, true, V, 0.5f * V, 0.25f * V, 0.0f, 1.75f, "over the red line: held at the red line"},
      {3499.3f, false, 0.0f, V, V, 0.0f, 0.0f, "engine off: pitch 0 (inaudible), idle silent"},
  };
  for (const Case& c : cases) {
    const auto m = MainCar_VehicleAudio::Mix(c.rpm, kMax, c.running, 0.75f, 1.75f, V, I);
    EXPECT_NEAR(m.high, c.high, 1e-3f) << c.why;
    EXPECT_NEAR(m.mid, c.mid, 1e-3f) << c.why;
    EXPECT_NEAR(m.low, c.low, 1e-3f) << c.why;
    // The tolerance leaves room for 3499.3 rpm, which is 0.4999 of the red line: idle comes to
    // 0.85 x 0.5001 = 0.42509 against 0.425 in the table.
    EXPECT_NEAR(m.idle, c.idle, 1e-4f) << c.why;
    EXPECT_NEAR(m.pitch, c.pitch, 1e-3f) << c.why;
  }
}

TEST_F(VehicleAudio, SourcesMadeForEachAudioType) {
  struct Case {
    Type type;
    bool high, med, low;
    const char* why;
  };
  const Case cases[] = {
      {Type::OneSource, true, false, false, "one layer: high and its off twin"},
      {Type::TwoSource, true, false, true, "two layers: low and high"},
      {Type::ThreeSource, true, true, true, "three layers"},
      {Type::Off, false, false, false, "no engine layers"},
  };
  for (const Case& c : cases) {
    // The type is set in the callback, before the car starts, because the sources are made from it
    // at start. No clips are assigned here: a source object exists even with nothing to play.
    MainCarControllerVV3& car = SpawnVehicle([&](MainCarControllerVV3& v) { v.audioType = c.type; }).car();
    EXPECT_EQ(Has(car, "Engine Sound High AudioSource"), c.high) << c.why;
    EXPECT_EQ(Has(car, "Engine Sound High Off AudioSource"), c.high) << c.why;
    EXPECT_EQ(Has(car, "Engine Sound Medium AudioSource"), c.med) << c.why;
    EXPECT_EQ(Has(car, "Engine Sound Medium Off AudioSource"), c.med) << c.why;
    EXPECT_EQ(Has(car, "Engine Sound Low AudioSource"), c.low) << c.why;
    EXPECT_EQ(Has(car, "Engine Sound Low Off AudioSource"), c.low) << c.why;
    for (const char* always : {"Engine Sound Idle AudioSource", "Reverse Sound AudioSource", "Wind Sound AudioSource",
                               "Brake Sound AudioSource"})
      EXPECT_TRUE(Has(car, always)) << always << ": " << c.why;
    // The blow-off source belongs to nitrous and turbo, and these cars have neither; the turbo
    // test at the end covers the opposite case.
    EXPECT_FALSE(Has(car, "NOS Blow")) << "no nitrous and no turbo: no blow-off";
  }
}

TEST_F(VehicleAudio, OffLayersBorrowTheOnClipBehindALowPassUnlessTheirOwnIsAsked) {
  MainCarControllerVV3& automatic = SpawnVehicle([&](MainCarControllerVV3& v) {
                                      v.audioType = Type::TwoSource;
                                      GiveClips(v, *settings);
                                    }).car();
  // Pointer comparison: the off layer plays the very clip of the on layer, and the 3000 Hz
  // low-pass makes the difference in sound.
  EXPECT_EQ(automatic.engineSoundLowOff->clip, automatic.engineClipLow.asset);
  ASSERT_NE(automatic.engineSoundLowOff->GetComponent<AudioLowPassFilter>(), nullptr);
  EXPECT_FLOAT_EQ(automatic.engineSoundLowOff->GetComponent<AudioLowPassFilter>()->cutoffFrequency, 3000.0f);

  MainCarControllerVV3& own = SpawnVehicle([&](MainCarControllerVV3& v) {
                                v.audioType = Type::TwoSource;
                                // Turns off the borrowing, so the clip assigned for the off layer
                                // is used as it is and needs no filter.
                                v.autoCreateEngineOffSounds = false;
                                GiveClips(v, *settings);
                              }).car();
  EXPECT_EQ(own.engineSoundLowOff->clip, own.engineClipLowOff.asset);
  EXPECT_EQ(own.engineSoundLowOff->GetComponent<AudioLowPassFilter>(), nullptr);
}

TEST_F(VehicleAudio, ThrottleCrossFadesOnAndOffLayers) {
  MainCarControllerVV3& car = SpawnVehicle([&](MainCarControllerVV3& v) {
                                v.audioType = Type::ThreeSource;
                                v.canControl = false;
                                v.externalController = true;
                                GiveClips(v, *settings);
                              }).car();
  struct Case {
    float throttle;
    const char* why;
  };
  for (const Case& c : {Case{1.0f, "full throttle: off layers silent"}, Case{0.0f, "closed: on layers silent"},
                        Case{0.3f, "part throttle splits each layer"}}) {
    // At the red line the three layers have volume to split. At low rpm the high layer would be 0
    // and its checks would hold whatever the throttle did.
    car.engineRPM = car.maxEngineRPM;
    car.throttleInput = c.throttle;
    // Called directly, with no frame in between that could overwrite the rpm and throttle just
    // set.
    MainCar_VehicleAudio::EngineSounds(car);
    // Expected values come from Mix() itself, so this test covers just the split. At throttle 0.3
    // an on layer gets 0.3 of its mix and the off twin 0.7, which together give the full layer.
    const auto m = MainCar_VehicleAudio::Mix(car.maxEngineRPM, car.maxEngineRPM, true, 0.75f, 1.75f,
                                             car.maxEngineSoundVolume, car.idleEngineSoundVolume);
    EXPECT_NEAR(car.engineSoundHigh->volume, m.high * c.throttle, 1e-5f) << c.why;
    EXPECT_NEAR(car.engineSoundHighOff->volume, m.high * (1 - c.throttle), 1e-5f) << c.why;
    EXPECT_NEAR(car.engineSoundMed->volume, m.mid * c.throttle, 1e-5f) << c.why;
    EXPECT_NEAR(car.engineSoundMedOff->volume, m.mid * (1 - c.throttle), 1e-5f) << c.why;
    EXPECT_NEAR(car.engineSoundLow->volume, m.low * c.throttle, 1e-5f) << c.why;
    EXPECT_NEAR(car.engineSoundLowOff->volume, m.low * (1 - c.throttle), 1e-5f) << c.why;
    EXPECT_FLOAT_EQ(car.engineSoundLow->pitch, 1.75f) << "every layer shares the pitch";
  }
}

TEST_F(VehicleAudio, AudioTypeOffLeavesTheIdleAtItsCreationVolume) {
  MainCarControllerVV3& car = SpawnVehicle([&](MainCarControllerVV3& v) {
                                v.audioType = Type::Off;
                                GiveClips(v, *settings);
                              }).car();
  Run(0.5f);
  // The idle source exists for this type too, but with no engine layers to mix its volume stays at
  // 0 for the whole run.
  EXPECT_FLOAT_EQ(car.engineSoundIdle->volume, 0.0f);
}

TEST_F(VehicleAudio, KilledEngineKeepsLayersPlayingAtPitchZero) {
  MainCarControllerVV3& car = SpawnVehicle([&](MainCarControllerVV3& v) {
                                v.audioType = Type::ThreeSource;
                                GiveClips(v, *settings);
                              }).car();
  // The first run gets the engine sounds going, so the second shows what killing the engine
  // changes.
  Run(0.2f);
  car.KillEngine();
  Run(0.2f);
  for (AudioSource* s : {car.engineSoundHigh.get(), car.engineSoundMed.get(), car.engineSoundLow.get()}) {
    // Silence comes from pitch 0, not from stopping the source, so the layers need no restart when
    // the engine runs again.
    EXPECT_FLOAT_EQ(s->pitch, 0.0f) << s->gameObject().name;
    EXPECT_TRUE(s->isPlaying()) << s->gameObject().name << " keeps its voice";
  }
  EXPECT_FLOAT_EQ(car.engineSoundIdle->volume, 0.0f);
}

TEST_F(VehicleAudio, ReversingBeeperOnlyInReverse) {
  MainCarControllerVV3& car = SpawnVehicle([&](MainCarControllerVV3& v) { GiveClips(v, *settings); }).car();
  // The beeper scales with the speed at which first gear shifts up, read from the car so that the
  // test follows its gear table.
  const float firstUpShift = static_cast<float>(car.gears[0].targetSpeedForNextGear);
  struct Case {
    int direction;
    float speed, volume;
    bool playing;
    const char* why;
  };
  const Case cases[] = {
      {-1, firstUpShift, 1.0f, true, "at first gear's up-shift speed: volume and pitch 1"},
      {-1, firstUpShift / 2, 0.5f, true, "half that speed: half"},
      {-1, 3 * firstUpShift, 1.0f, true, "faster: held at 1"},
      {1, firstUpShift, 0.0f, false, "forward: stopped and silent"},
      {0, firstUpShift, 0.0f, false, "neutral: stopped and silent"},
  };
  // The order matters: the forward row comes after a reverse row that left the beeper playing, so
  // it proves that the sound is actually stopped.
  for (const Case& c : cases) {
    car.direction = c.direction;
    car.speed = c.speed;
    MainCar_VehicleAudio::ReversingSound(car);
    EXPECT_FLOAT_EQ(car.reversingSound->volume, c.volume) << c.why;
    // Volume and pitch share one expected value, speed / firstUpShift held at 1: half the speed
    // gives 0.5 for both.
    EXPECT_FLOAT_EQ(car.reversingSound->pitch, c.volume) << c.why;
    EXPECT_EQ(car.reversingSound->isPlaying(), c.playing) << c.why;
  }
}

TEST_F(VehicleAudio, BrakeSquealFromTheFrontBrakesOnlyGoingForward) {
  // Volume is the brake torque's share of the car's full torque times this limit: 0.5 x 0.4 = 0.2
  // for half brakes.
  settings->maxBrakeSoundVolume = 0.4f;
  VehicleTestRig& rig = SpawnVehicle([&](MainCarControllerVV3& v) {
    v.externalController = true;
    GiveClips(v, *settings);
  });
  MainCarControllerVV3& car = rig.car();
  struct Case {
    float velocity;  // m/s along the body
    int direction;
    float brake, want;
    const char* why;
  };
  // The last two rows separate two conditions. One has the wheel rolling forward with the car in
  // reverse, the other a forward gear with the wheel turning backwards; either alone silences the
  // squeal.
  const Case cases[] = {
      {6.0f, 1, 1.0f, 0.4f, "full brakes on a wheel turning faster than 50 rpm"},
      {6.0f, 1, 0.5f, 0.2f, "half brakes: half"},
      {6.0f, -1, 1.0f, 0.0f, "reversing: silent"},
      {-6.0f, 1, 1.0f, 0.0f, "the front-left wheel turning backwards: silent"},
  };
  for (const Case& c : cases) {
    rig.body().SetVelocity(rig.root().transform().forward() * c.velocity);
    Run(0.3f);  // the wheels roll up to the ground speed
    // Direction and torques are set after the run, so no frame can change them before Audio()
    // reads them.
    car.direction = c.direction;
    rig.physicsWheel(VehicleTestRig::kFrontLeft).brakeTorque = c.brake * car.brakeTorque;
    rig.physicsWheel(VehicleTestRig::kFrontRight).brakeTorque = c.brake * car.brakeTorque;
    MainCar_VehicleAudio::Audio(car);
    EXPECT_NEAR(car.brakeSound->volume, c.want, 1e-4f)
        << c.why << " (front-left " << rig.physicsWheel(VehicleTestRig::kFrontLeft).rpm() << " rpm)";
  }
}

TEST_F(VehicleAudio, TurboOnlyCarsGetTheBlowOffSource) {
  // Turbo without nitrous: the blow-off and turbo sources must exist while the nitrous one stays
  // null.
  MainCarControllerVV3& car = SpawnVehicle([&](MainCarControllerVV3& v) {
                                v.useTurbo = true;
                                GiveClips(v, *settings);
                              }).car();
  EXPECT_TRUE(car.blowSound) << "a turbo blows off without nitrous too";
  EXPECT_TRUE(car.turboSound);
  EXPECT_FALSE(car.NOSSound);
}

}  // namespace
