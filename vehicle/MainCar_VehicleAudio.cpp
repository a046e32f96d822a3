/*
 * Sets volume and pitch on the vehicle's audio sources, which live in the controller's fields, so
 * the methods here keep no state of their own between calls. CreateAudios has to run first: the
 * others adjust, start or stop the sources it made and pass over missing ones. EngineSounds turns
 * engine speed into layer levels through Mix and shares them between on-throttle and off-throttle
 * sources. Audio derives wind and brake squeal from speed and front brake torque, and
 * ReversingSound drives the beeper.
 */
#include "vehicle/MainCar_VehicleAudio.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "platform/physics/WheelCollider.h"
#include "vehicle/MainCarControllerVV3.h"
#include "vehicle/MainCar_Settings.h"
#include "vehicle/Main_WheelCollider.h"

using namespace platform;

namespace {

// A missing source or one without a clip is skipped, and a source already playing is left alone,
// so calling this every step does not restart its loop.
void StartIfSilent(AudioSource* source) {
  if (source && source->clip && !source->isPlaying()) source->Play();
}

void Set(AudioSource* source, float volume, float pitch) {
  if (!source) return;
  source->volume = volume;
  source->pitch = pitch;
}

}  // namespace

// Depends on its arguments alone. With a red line of 6000 and 1500 rpm, R is 0.25 and Q is 0.5, so
// before maxVolume scales them low is 0.5, medium 0.25 and high 0, while idle is three quarters of
// idleVolume if the engine runs.
MainCar_VehicleAudio::EngineMix MainCar_VehicleAudio::Mix(float engineRPM, float maxEngineRPM, bool running,
                                                          float minPitch, float maxPitch, float maxVolume,
                                                          float idleVolume) {
  // A red line of zero gives a ratio of 0 instead of a division by zero, which leaves a running
  // engine at minPitch and full idleVolume.
  const float r = maxEngineRPM > 0.0f ? engineRPM / maxEngineRPM : 0.0f;
  const float R = Clamp01(r);
  float low, medium;
  if (engineRPM < 0.5f * maxEngineRPM) {
    const float Q = Clamp01(engineRPM / (0.5f * maxEngineRPM));
    low = Q;
    medium = 1.5f * Q - 0.5f;
  } else {
    // At half the red line these give 0.625 and 0.75, falling to 0.25 and 0.5 at the red line, so
    // both layers stay audible under the high one.
    low = 1.0f - 0.75f * R;
    medium = 1.0f - 0.5f * R;
  }
  EngineMix m;
  m.high = Clamp01(2.0f * R - 1.0f) * maxVolume;
  m.mid = Clamp01(medium) * maxVolume;
  m.low = Clamp01(low) * maxVolume;
  // Stopping the engine zeroes the pitch and the idle volume only; high, mid and low keep the
  // levels the rpm gives them.
  m.pitch = (minPitch + (maxPitch - minPitch) * R) * (running ? 1.0f : 0.0f);
  m.idle = (running ? idleVolume : 0.0f) * (1.0f - R);
  return m;
}

// The audio type decides which engine sources exist: the high pair for every layered type, the low
// pair for two or three sources, the medium pair for three. The remaining fields are not assigned
// here.
void MainCar_VehicleAudio::CreateAudios(MainCarControllerVV3& v) {
  using Type = MainCarControllerVV3::AudioType;
  MainCar_Settings& s = v.MainCarSettings();
  const auto& mixer = s.audioMixer.asset;
  GameObject& owner = v.gameObject();
  const bool layered = v.audioType != Type::Off;
  const bool two = v.audioType == Type::TwoSource || v.audioType == Type::ThreeSource;
  const bool three = v.audioType == Type::ThreeSource;
  auto engine = [&](const char* name, float maxDistance, const AssetRef<AudioClip>& clip) {
    return MainCar_Core::NewAudioSource(mixer, owner, name, 5.0f, maxDistance, 0.0f, clip.asset, true, true, false);
  };
  // An off layer reuses its on layer's clip behind a low-pass, unless the template gives its own.
  auto offLayer = [&](const char* name, float maxDistance, const AssetRef<AudioClip>& on,
                      const AssetRef<AudioClip>& off) {
    AudioSource* source = engine(name, maxDistance, v.autoCreateEngineOffSounds ? on : off);
    // Only a reused on clip needs muffling; an off clip supplied by the template plays without
    // this filter.
    if (v.autoCreateEngineOffSounds) MainCar_Core::NewLowPassFilter(source, 3000.0f);
    return source;
  };
  if (layered) {
    v.engineSoundHigh = engine("Engine Sound High AudioSource", 50.0f, v.engineClipHigh);
    if (three) v.engineSoundMed = engine("Engine Sound Medium AudioSource", 50.0f, v.engineClipMed);
    if (two) v.engineSoundLow = engine("Engine Sound Low AudioSource", 25.0f, v.engineClipLow);
    v.engineSoundHighOff = offLayer("Engine Sound High Off AudioSource", 50.0f, v.engineClipHigh, v.engineClipHighOff);
    if (three)
      v.engineSoundMedOff = offLayer("Engine Sound Medium Off AudioSource", 50.0f, v.engineClipMed, v.engineClipMedOff);
    if (two)
      v.engineSoundLowOff = offLayer("Engine Sound Low Off AudioSource", 25.0f, v.engineClipLow, v.engineClipLowOff);
  }
  // Made for every audio type, although EngineSounds returns before adjusting it when the type is
  // Off.
  v.engineSoundIdle = engine("Engine Sound Idle AudioSource", 25.0f, v.engineClipIdle);
  v.reversingSound = MainCar_Core::NewAudioSource(mixer, owner, "Reverse Sound AudioSource", 1.0f, 10.0f, 0.0f,
                                                  s.reversingClip.asset, true, false, false);
  v.windSound = MainCar_Core::NewAudioSource(mixer, owner, "Wind Sound AudioSource", 1.0f, 10.0f, 0.0f,
                                             s.windClip.asset, true, true, false);
  v.brakeSound = MainCar_Core::NewAudioSource(mixer, owner, "Brake Sound AudioSource", 1.0f, 10.0f, 0.0f,
                                              s.brakeClip.asset, true, true, false);
  if (v.useNOS)
    v.NOSSound = MainCar_Core::NewAudioSource(mixer, owner, "NOS Sound AudioSource", 5.0f, 10.0f, 1.0f, s.NOSClip.asset,
                                              true, false, false);
  // A turbo blows off too, so the blow-off source comes with either.
  if (v.useNOS || v.useTurbo)
    v.blowSound =
        MainCar_Core::NewAudioSource(mixer, owner, "NOS Blow", 1.0f, 10.0f, 1.0f, nullptr, false, false, false);
  if (v.useTurbo) {
    v.turboSound = MainCar_Core::NewAudioSource(mixer, owner, "Turbo Sound AudioSource", 0.1f, 0.5f, 0.0f,
                                                s.turboClip.asset, true, true, false);
    MainCar_Core::NewHighPassFilter(v.turboSound.get(), 10000.0f, 10);
  }
}

void MainCar_VehicleAudio::EngineSounds(MainCarControllerVV3& v) {
  using Type = MainCarControllerVV3::AudioType;
  if (v.audioType == Type::Off) return;
  // The throttle splits a layer between twins whose volumes add up to the layer's level: at 0.25
  // throttle a high level of 0.8 becomes 0.2 on and 0.6 off.
  const float t = Clamp01(v.throttleInput);
  const EngineMix m = Mix(v.engineRPM, v.maxEngineRPM, v.engineRunning, v.minEngineSoundPitch, v.maxEngineSoundPitch,
                          v.maxEngineSoundVolume, v.idleEngineSoundVolume);
  switch (v.audioType) {
    case Type::ThreeSource:
      Set(v.engineSoundHigh.get(), m.high * t, m.pitch);
      Set(v.engineSoundMed.get(), m.mid * t, m.pitch);
      Set(v.engineSoundLow.get(), m.low * t, m.pitch);
      Set(v.engineSoundHighOff.get(), m.high * (1.0f - t), m.pitch);
      Set(v.engineSoundMedOff.get(), m.mid * (1.0f - t), m.pitch);
      Set(v.engineSoundLowOff.get(), m.low * (1.0f - t), m.pitch);
      StartIfSilent(v.engineSoundLow.get());
      StartIfSilent(v.engineSoundMed.get());
      break;
    case Type::TwoSource:
      Set(v.engineSoundHigh.get(), m.high * t, m.pitch);
      Set(v.engineSoundLow.get(), m.low * t, m.pitch);
      Set(v.engineSoundHighOff.get(), m.high * (1.0f - t), m.pitch);
      Set(v.engineSoundLowOff.get(), m.low * (1.0f - t), m.pitch);
      StartIfSilent(v.engineSoundLow.get());
      break;
    case Type::OneSource: {
      // One pair has no other layer to crossfade with, so Mix's layer volumes are not used: the
      // pair's total stays at V, and engine speed is heard through pitch and the idle loop.
      const float V = v.maxEngineSoundVolume;
      Set(v.engineSoundHigh.get(), V * t, m.pitch);
      Set(v.engineSoundHighOff.get(), V * (1.0f - t), m.pitch);
      break;
    }
    case Type::Off:
      return;
  }
  Set(v.engineSoundIdle.get(), m.idle, m.pitch);
  StartIfSilent(v.engineSoundHigh.get());
  StartIfSilent(v.engineSoundIdle.get());
}

void MainCar_VehicleAudio::Audio(MainCarControllerVV3& v) {
  MainCar_Settings& s = v.MainCarSettings();
  if (AudioSource* wind = v.windSound.get()) {
    // Wind reaches its full volume at a speed of 300; at 150 it has half of maxWindSoundVolume.
    wind->volume = Clamp01(v.speed / 300.0f) * s.maxWindSoundVolume;
    wind->pitch = Random::Range(0.9f, 1.0f);
  }
  if (AudioSource* brake = v.brakeSound.get()) {
    float volume = 0.0f;
    const WheelCollider* fl = v.FrontLeftWheelCollider ? v.FrontLeftWheelCollider->wheelCollider() : nullptr;
    const WheelCollider* fr = v.FrontRightWheelCollider ? v.FrontRightWheelCollider->wheelCollider() : nullptr;
    // The test for a positive brakeTorque also guards the division below. With a brakeTorque of
    // 2000 and 1000 applied at each front wheel, pressed is 0.5; at 25 rpm on the front left wheel
    // the volume is then a quarter of maxBrakeSoundVolume.
    if (v.direction == 1 && fl && fr && v.brakeTorque > 0.0f) {
      const float pressed = Clamp01((fl->brakeTorque + fr->brakeTorque) / (2.0f * v.brakeTorque));
      volume = s.maxBrakeSoundVolume * Clamp01(pressed * Clamp01(fl->rpm() / 50.0f));
    }
    // Written even when the conditions fail, so the squeal falls to zero instead of holding its
    // last volume.
    brake->volume = volume;
  }
}

void MainCar_VehicleAudio::ReversingSound(MainCarControllerVV3& v) {
  AudioSource* beeper = v.reversingSound.get();
  if (!beeper) return;
  if (v.direction == -1) {
    StartIfSilent(beeper);
    // An empty gear list or a zero up-shift speed selects level 1 and avoids dividing by zero.
    // With an up-shift at 40, reversing at 10 sets both volume and pitch to 0.25.
    const float firstUpShift = v.gears.empty() ? 0.0f : static_cast<float>(v.gears[0].targetSpeedForNextGear);
    const float level = firstUpShift > 0.0f ? Clamp01(v.speed / firstUpShift) : 1.0f;
    Set(beeper, level, level);
  } else {
    if (beeper->isPlaying()) beeper->Stop();
    Set(beeper, 0.0f, 0.0f);
  }
}
