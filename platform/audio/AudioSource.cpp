/*
 * Passes playback requests on to the world's audio module, which does the playing, while the
 * source holds settings and bookkeeping. OnEnable registers with the module, and from then on a
 * slot of zero or more marks the source as playable. Without a slot, Stop and Pause do nothing,
 * Play and PlayOneShot log a warning, and SetTime stores the position for later.
 */
#include "platform/audio/AudioSource.h"

#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioHighPassFilter.h"
#include "platform/audio/AudioLowPassFilter.h"
#include "platform/audio/AudioModule.h"
#include "platform/core/Log.h"
#include "platform/core/Result.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace platform {

void AudioSource::OnEnable() {
  if (!rt_.module) rt_.module = &world().Module<AudioModule>();
  rt_.module->Register(*this);
  // Filters are looked up before Play, so they are known when the module starts the sound.
  RefreshFilters();
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  if (rt_.module) rt_.module->Unregister(*this);
  // Clears any waiting start position, so one from before the disable cannot affect the next
  // enable.
  rt_.pendingTime = -1.0f;
}

bool AudioSource::CanPlay(const char* what) const {
  if (rt_.slot >= 0) return true;
  Log::Warning(On("AudioSource", gameObject().path()) + what +
               " was refused: the source is disabled or its object is inactive.");
  return false;
}

void AudioSource::Play() {
  if (!CanPlay("Play")) return;
  rt_.module->PlayMain(*this);
}

void AudioSource::Stop() {
  if (rt_.slot >= 0) rt_.module->Stop(*this);
}

void AudioSource::Pause() {
  if (rt_.slot >= 0) rt_.module->Pause(*this, true);
}

void AudioSource::UnPause() {
  if (rt_.slot >= 0) rt_.module->Pause(*this, false);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
  if (!oneShot) {
    Log::Warning(On("AudioSource", gameObject().path()) + "PlayOneShot was given no clip; nothing plays.");
    return;
  }
  if (!CanPlay("PlayOneShot")) return;
  rt_.module->PlayOneShot(*this, oneShot, volumeScale);
}

bool AudioSource::isPlaying() const { return rt_.slot >= 0 && rt_.module->IsPlaying(*this); }

float AudioSource::time() const {
  // Without a slot the answer is the stored position; the -1 that means none reads as 0.
  if (rt_.slot < 0) return rt_.pendingTime > 0.0f ? rt_.pendingTime : 0.0f;
  return rt_.module->PlaybackTime(*this);
}

void AudioSource::SetTime(float seconds) {
  const float length = clip ? clip->length() : 0.0f;
  // With no clip the length is 0, so every time is refused, 0 included. A time equal to the length
  // is refused too.
  if (!std::isfinite(seconds) || seconds < 0.0f || seconds >= length) {
    Log::Error(
        On("AudioSource", gameObject().path()) + "time " + std::to_string(seconds) + " s is outside the clip " +
        (clip ? "'" + clip->name() + "' (0 to " + std::to_string(length) + " s)" : std::string("(there is no clip)")) +
        "; the playback position is unchanged.");
    return;
  }
  if (rt_.slot < 0) {
    rt_.pendingTime = seconds;
    return;
  }
  rt_.module->SetPlaybackTime(*this, seconds);
}

GameObject* AudioSource::PlayClipAtPoint(World& world, std::shared_ptr<AudioClip> clip, const Vec3& position,
                                         float volume) {
  if (!clip) {
    Log::Warning("PlayClipAtPoint was given no clip; nothing plays.");
    return nullptr;
  }
  GameObject* go = world.CreateObject("One shot audio");
  go->transform().SetPosition(position);
  auto* source = go->AddComponent<AudioSource>();
  source->clip = std::move(clip);
  source->volume = volume;
  source->spatialBlend = 1.0f;
  source->rt_.destroyWhenDone = true;
  // An OnEnable run by AddComponent finds no clip yet and starts nothing, hence the explicit Play
  // once the settings are in place.
  source->Play();
  return go;
}

// Clears both choices, then takes the first live filter of each kind in the order GetComponents
// gives them. Further live ones are ignored until the first is disabled and this runs again.
void AudioSource::RefreshFilters() {
  rt_.lowPass = nullptr;
  rt_.highPass = nullptr;
  for (AudioLowPassFilter* f : gameObject().GetComponents<AudioLowPassFilter>())
    if (f->live()) {
      rt_.lowPass = f;
      break;
    }
  for (AudioHighPassFilter* f : gameObject().GetComponents<AudioHighPassFilter>())
    if (f->live()) {
      rt_.highPass = f;
      break;
    }
}

}  // namespace platform
