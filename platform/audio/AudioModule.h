#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AlBuffer.h"
#include "platform/audio/AlFilter.h"
#include "platform/audio/AlSource.h"
#include "platform/audio/AlcContext.h"
#include "platform/audio/AlcDevice.h"
#include "platform/core/Math.h"
#include "platform/scene/World.h"

namespace platform {

class AudioClip;
class AudioListener;
class AudioSource;

/// Where the mix goes.
enum class AudioOutput {
  /// Nothing opened yet; the first source, listener or frame opens the default device.
  None,
  /// The system's default playback device (OpenAL Soft's null backend counts as one).
  Device,
  /// A loopback device from CreateLoopback; the caller pulls the mix with RenderSamples.
  Loopback,
  /// No playback device could be opened: a loopback is mixed in step with the frame clock and thrown
  /// away, so sounds still start, play out and end.
  Silent,
  /// Not even that worked: sources stay silent and report that they are not playing.
  Unavailable,
};

/// The world's sound: owns the OpenAL device and context, the pool of voices sources play on, and the
/// clips uploaded to the device. At the end of every frame it moves the listener to the live
/// AudioListener and every enabled AudioSource to its transform.
///
/// Coordinates: OpenAL is right-handed, the world is y up, z forward, x right, so z is negated on the
/// way in. Doppler uses each source's velocity relative to the listener (from position changes over
/// real time), scaled by the source's dopplerLevel; a jump faster than 200 m/s counts as a teleport
/// and moves with no Doppler shift.
class AudioModule final : public WorldModule {
 public:
  explicit AudioModule(World& world);
  ~AudioModule() override;
  AudioModule(const AudioModule&) = delete;
  AudioModule& operator=(const AudioModule&) = delete;

  /// Opens a loopback device mixing stereo floats at `sampleRate` Hz, rendered only by RenderSamples.
  /// maxVoices > 0 caps the voices sources may hold (else the device's limit). Refused, with an error,
  /// once an output is open or for a rate outside 8000-192000 Hz.
  bool CreateLoopback(int sampleRate, int maxVoices = 0);
  /// Opens the default device now rather than on first use; false when the output is anything else
  /// (the silent stand-in included).
  bool Open();
  /// Mixes the next `frames` frames: stereo interleaved floats, left first (2 × frames values).
  /// Empty unless the output is a loopback from CreateLoopback.
  std::vector<float> RenderSamples(int frames);

  AudioOutput output() const { return output_; }
  /// The device's own name ("OpenAL Soft", "Loopback"), empty before one is open.
  const std::string& deviceName() const { return deviceName_; }
  /// Mixing rate in Hz, 0 before a device is open.
  int sampleRate() const { return sampleRate_; }
  /// True when EFX filters are applied; without EFX, filter components are ignored (one warning).
  bool filtersAvailable() const { return efx_; }
  /// Voices sources may hold at once.
  int maxVoices() const { return maxVoices_; }
  /// Voices held by sources now, playing or kept for their next Play.
  int voicesInUse() const;

  /// Moves the listener and every enabled source to their objects and pushes their settings to OpenAL;
  /// ends self-destroying one-shot objects whose sound is over; advances the silent output.
  void EndFrame() override;

 private:
  friend class AudioSource;
  friend class AudioListener;

  struct FilterState {
    int type = 0;  // AL_FILTER_NULL, _LOWPASS, _HIGHPASS or _BANDPASS
    float gainLF = 1.0f;
    float gainHF = 1.0f;
    bool operator==(const FilterState&) const = default;
  };
  struct Voice {
    AlSource source;
    AudioSource* owner = nullptr;
    int oneShotSlot = -1;             // -1 for the owner's main voice
    float scale = 1.0f;               // one-shot volume factor
    std::shared_ptr<AudioClip> clip;  // keeps the attached buffer's clip (and so the buffer) alive
    unsigned buffer = 0;
    FilterState filter;
  };
  /// Everything a voice is set to from its source for one frame.
  struct VoiceParams {
    float gain = 1.0f;
    float pitch = 1.0f;
    bool relative = true;
    Vec3 position{0.0f};  // OpenAL axes
    Vec3 velocity{0.0f};  // OpenAL axes
    float rolloff = 0.0f;
    float referenceDistance = 1.0f;
    float maxDistance = 500.0f;
    int distanceModel = 0;
    bool loop = false;
    FilterState filter;
  };
  struct CachedBuffer {
    std::weak_ptr<AudioClip> clip;
    AlBuffer buffer;
  };
  using RenderFn = void (*)(ALCdevice_struct*, void*, int);
  using FilteriFn = void (*)(unsigned, int, int);
  using FilterfFn = void (*)(unsigned, int, float);

  // ---- device ----
  bool EnsureOutput();
  bool OpenLoopback(int sampleRate, int maxVoices, AudioOutput as);
  bool SetUpContext(int maxVoices);
  void RenderSilently(float seconds);
  bool Bind() const { return context_.MakeCurrent(); }

  // ---- used by AudioSource and AudioListener ----
  void Register(AudioSource& source);
  void Unregister(AudioSource& source);
  void AddListener(AudioListener& listener);
  void RemoveListener(AudioListener& listener);
  void PlayMain(AudioSource& source);
  void PlayOneShot(AudioSource& source, const std::shared_ptr<AudioClip>& clip, float scale);
  void Stop(AudioSource& source);
  void Pause(AudioSource& source, bool pause);
  bool IsPlaying(const AudioSource& source) const;
  float PlaybackTime(const AudioSource& source) const;
  bool SetPlaybackTime(AudioSource& source, float seconds);
  void ReleaseVoices(AudioSource& source);

  // ---- voices ----
  int AcquireVoice(AudioSource& requester, int oneShotSlot);
  int FindVictim(const AudioSource& requester);
  void ResetVoice(Voice& voice);
  int VoiceState(const Voice& voice) const;
  unsigned BufferFor(const std::shared_ptr<AudioClip>& clip);
  bool Attach(Voice& voice, const std::shared_ptr<AudioClip>& clip);
  VoiceParams ParamsFor(const AudioSource& source);
  void Apply(Voice& voice, const VoiceParams& p);
  void UpdateListener(float dt);
  void UpdateSource(AudioSource& source, float dt);

  World& world_;
  AudioOutput output_ = AudioOutput::None;
  std::string deviceName_;
  int sampleRate_ = 0;

  // Declared first so they go last: every voice, buffer and filter is freed while the context lives.
  AlcDevice device_;
  AlcContext context_;
  AlFilter filter_;  // scratch: EFX copies filter settings into a source when it is attached
  std::vector<Voice> voices_;
  std::unordered_map<uint64_t, CachedBuffer> buffers_;

  RenderFn render_ = nullptr;
  FilteriFn filteri_ = nullptr;
  FilterfFn filterf_ = nullptr;
  bool efx_ = false;
  bool sourceDistanceModel_ = false;
  int maxVoices_ = 0;
  std::vector<float> scratch_;  // silent output's render target
  double silentCarry_ = 0.0;    // frames owed to the silent output

  std::vector<AudioSource*> sources_;
  std::vector<AudioListener*> listeners_;
  Vec3 listenerPosition_{0.0f};
  Vec3 listenerVelocity_{0.0f};
  bool listenerHasPosition_ = false;

  bool warnedVoices_ = false;
  // A search for a victim that found none: in that frame no requester as important or less can find
  // one either until a voice changes hands, so it is not asked of every voice again (each ask is a
  // locked call into the mixer, and a crowd of sources asks every frame).
  int64_t victimlessFrame_ = -1;
  int victimlessPriority_ = 0;
  bool warnedEfx_ = false;
  bool warnedLinear_ = false;
  bool warnedListeners_ = false;
};

}  // namespace platform
