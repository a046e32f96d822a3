#pragma once

#include <array>
#include <memory>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace platform {

class AudioClip;
class AudioHighPassFilter;
class AudioLowPassFilter;
class AudioMixerGroup;
class AudioModule;
class GameObject;
class World;

/// How a 3-D source fades between minDistance and maxDistance.
enum class AudioRolloffMode {
  /// Inverse distance: full volume up to minDistance, then minDistance / distance, held from maxDistance on.
  Logarithmic,
  /// Straight line from full volume at minDistance to silence at maxDistance.
  Linear,
};

/// Plays clips at its object's position. Settings are plain fields read every frame: the voice follows
/// the transform, volume, pitch and the rest at the end of each frame, and at once on Play.
/// Playing needs the component enabled on an active object; disabling stops it.
class AudioSource final : public Component {
 public:
  /// One-shot sounds one source can play over its own clip at once; a further one replaces the oldest.
  static constexpr int kMaxOneShots = 4;

  /// What Play plays. Giving a playing source another clip stops it.
  std::shared_ptr<AudioClip> clip;
  /// Bus this source is mixed through; none means straight to the listener.
  std::shared_ptr<AudioMixerGroup> outputGroup;
  /// Linear gain, clamped to [0, 1].
  float volume = 1.0f;
  /// Playback speed (and so pitch) factor, clamped to [0, 16]; 0 freezes the sound and silences it.
  float pitch = 1.0f;
  bool loop = false;
  /// Play when the source becomes enabled.
  bool playOnAwake = true;
  /// Silences the source while it keeps playing.
  bool mute = false;
  /// 0 (most important) to 256; when voices run out a source may take one from a source with a
  /// larger number.
  int priority = 128;
  /// Distance in metres up to which a 3-D source is at full volume (at least 0.01).
  float minDistance = 1.0f;
  /// Distance in metres where the roll-off ends.
  float maxDistance = 500.0f;
  AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
  /// Scale of the Doppler pitch shift, clamped to [0, 5]; 0 turns it off.
  float dopplerLevel = 1.0f;
  /// 0 plays flat (centred on the listener, no distance fade), 1 fully positional; values between
  /// move the sound that fraction of the way from the listener to the object.
  float spatialBlend = 0.0f;

  /// Starts the clip from the beginning (or from the time set while stopped).
  void Play();
  /// Stops the clip and every one-shot; the next Play starts over.
  void Stop();
  /// Holds the clip and one-shots where they are; UnPause resumes, Play restarts.
  void Pause();
  void UnPause();
  /// Plays `oneShot` once over whatever plays already, at volume × volumeScale (clamped to [0, 1]),
  /// following this source's position and settings.
  void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.0f);
  /// True while the clip or a one-shot plays (muted ones too); false when paused, stopped, finished,
  /// or left without a voice.
  bool isPlaying() const;
  /// Playback position of the clip in seconds.
  float time() const;
  /// Moves the playback position; a time outside the clip is refused with an error.
  void SetTime(float seconds);

  /// A new object "One shot audio" at `position` with a fully positional source that plays `clip` once
  /// and destroys the object when the sound ends. nullptr (with a warning) for a missing clip.
  static GameObject* PlayClipAtPoint(World& world, std::shared_ptr<AudioClip> clip, const Vec3& position,
                                     float volume = 1.0f);

  /// Joins the world's mix, picks up the object's filters and, with playOnAwake and a clip, plays.
  void OnEnable() override;
  /// Stops everything and gives the voices back.
  void OnDisable() override;

 private:
  friend class AudioModule;
  friend class AudioPassFilter;

  /// Playback state owned by the audio module's bookkeeping; a copied source starts without any.
  struct Runtime {
    Runtime() = default;
    Runtime(const Runtime&) {}
    Runtime& operator=(const Runtime&) { return *this; }

    AudioModule* module = nullptr;
    int slot = -1;   // index in the module's source list while enabled
    int voice = -1;  // module voice playing `clip`
    std::array<int, kMaxOneShots> oneShots{-1, -1, -1, -1};
    int nextOneShot = 0;
    float pendingTime = -1.0f;  // position for the next Play, seconds
    Vec3 lastPosition{0.0f};
    Vec3 velocity{0.0f};  // metres per second of real time
    bool hasLastPosition = false;
    bool destroyWhenDone = false;
    bool destroyRequested = false;
    Ref<AudioLowPassFilter> lowPass;
    Ref<AudioHighPassFilter> highPass;
  };

  /// Picks up the live filters on this object.
  void RefreshFilters();
  bool CanPlay(const char* what) const;

  Runtime rt_;
};

}  // namespace platform
