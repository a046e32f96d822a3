#pragma once

#include <string>

namespace platform {
class AudioRecorder;
class GameObject;
class World;
}  // namespace platform

/// --audio-out: records what the listener hears during a headless run. Call before anything in the
/// world plays a sound; nullptr (and nothing recorded) for an empty path or when recording cannot start.
platform::AudioRecorder* StartAudioCapture(platform::World& world, const std::string& path);
/// A listener riding behind and above `car` like the chase camera, for worlds without a camera rig.
void AttachChaseListener(platform::GameObject& car);
/// Writes the recording and prints `audio_out`, its length and peak; false when it cannot be written.
bool FinishAudioCapture(const platform::AudioRecorder* recorder, const std::string& path);
