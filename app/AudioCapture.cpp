/*
 * Gets a run's sound into a WAV file and gives it a set of ears. A recorder is obtained at the
 * start and handed back at the end, where it is saved and its figures are printed. The two steps
 * are tied together only by that pointer and the path, which must be the same in both.
 */
#include "app/AudioCapture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/AudioRecorder.h"
#include "platform/scene/Scene.h"

using namespace platform;

AudioRecorder* StartAudioCapture(World& world, const std::string& path) {
  if (path.empty()) return nullptr;
  world.Module<AudioModule>();
  AudioRecorder& recorder = world.Module<AudioRecorder>();
  if (!recorder.ok()) {
    std::fprintf(stderr, "citydrive: the sound cannot be recorded (no loopback device)\n");
    return nullptr;
  }
  return &recorder;
}

void AttachChaseListener(GameObject& car) {
  GameObject* ear = car.world().CreateObject("Audio Listener", &car.transform());
  // In the car's own frame: 1.8 up and 5.5 back, so the ear turns with the car.
  ear->transform().SetLocalPosition(Vec3(0.0f, 1.8f, -5.5f));
  ear->AddComponent<AudioListener>();
}

bool FinishAudioCapture(const AudioRecorder* recorder, const std::string& path) {
  // Without a recorder the result is success only if no path was asked for; a path here means the
  // recording never started.
  if (!recorder) return path.empty();
  if (!recorder->Save(path)) return false;
  float peak = 0.0f;
  for (float s : recorder->samples()) peak = std::max(peak, std::fabs(s));
  std::printf("audio_out: %s\naudio_seconds: %.2f\naudio_peak: %.3f\n", path.c_str(),
              static_cast<double>(recorder->seconds()), static_cast<double>(peak));
  return true;
}
