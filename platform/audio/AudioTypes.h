#pragma once

namespace platform {

// Registers AudioSource with the type registry and reads AudioClip assets from .wav files, so object
// trees can name clips by resource path ("Audio/EngineIdleOn" is <root>/Resources/Audio/EngineIdleOn.wav).
// Safe to call more than once.
void RegisterAudioTypes();

}  // namespace platform
