/*
 * Plays sources on a limited pool of OpenAL voices and keeps the two in step. The first use opens
 * an output, falling back from the default device to a discarded loopback mix and then to no
 * sound. A play request acquires a voice, attaches the clip's cached buffer, applies the source's
 * settings and starts it; EndFrame then reapplies those settings each frame. Ownership is recorded
 * on both sides, as the voice's owner and slot and as indices in the source's runtime state, and
 * ResetVoice clears both together. OpenAL calls need the context made current by Bind first.
 */
#include "platform/audio/AudioModule.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioHighPassFilter.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioLowPassFilter.h"
#include "platform/audio/AudioMixerGroup.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace platform {
namespace {

constexpr int kSilentRate = 44100;
constexpr int kSilentChunk = 1024;           // frames per render call of the silent output
constexpr float kSilentMaxSeconds = 0.5f;    // longest frame the silent output catches up on
constexpr float kTeleportSpeed = 200.0f;     // m/s; faster moves carry no Doppler shift
constexpr float kMinPitch = 1.0f / 1024.0f;  // below this a voice is frozen and silenced
constexpr float kMaxPitch = 16.0f;
constexpr float kMinDistance = 0.01f;
constexpr int kVoiceLimit = 256;

Vec3 ToAl(const Vec3& v) { return {v.x, v.y, -v.z}; }

float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

/// Velocity from a position change over dt seconds; zero on the first sample, a stopped clock or a teleport.
Vec3 Motion(const Vec3& now, Vec3& last, bool& hasLast, float dt) {
  Vec3 v{0.0f};
  if (hasLast && dt > 0.0f) {
    v = (now - last) / dt;
    // A NaN or infinity in any component makes the sum non-finite, so one test covers all three.
    // The speed limit compares squares to avoid a square root.
    if (!std::isfinite(v.x + v.y + v.z) || SqrMagnitude(v) > kTeleportSpeed * kTeleportSpeed) v = Vec3{0.0f};
  }
  // Stored even after a rejected jump, so the next frame measures from the new place and the
  // Doppler shift resumes.
  last = now;
  hasLast = true;
  return v;
}

// Clamps before scaling so that loud samples saturate instead of wrapping round: 1.0 and 2.0 both
// become 32767, 0.5 becomes 16384 and -1.0 becomes -32767.
std::vector<int16_t> ToPcm16(const std::vector<float>& data) {
  std::vector<int16_t> pcm(data.size());
  for (size_t i = 0; i < data.size(); ++i)
    pcm[i] = static_cast<int16_t>(std::lround(Clamp(data[i], -1.0f, 1.0f) * 32767.0f));
  return pcm;
}

}  // namespace

AudioModule::AudioModule(World& world) : world_(world) {}

AudioModule::~AudioModule() {
  // Sources and listeners are gone by now (the world tears objects down before modules); free the
  // voices and buffers with this context current, then the context, then the device.
  Bind();
  voices_.clear();
  buffers_.clear();
  filter_.Reset();
  context_.Reset();
  device_.Reset();
}

// ---------------------------------------------------------------- device

bool AudioModule::Open() {
  // An output that is already open stays as it is, so this returns false after CreateLoopback has
  // succeeded.
  EnsureOutput();
  return output_ == AudioOutput::Device;
}

bool AudioModule::EnsureOutput() {
  // The choice of output is made once. Later calls only report whether there is a context, so
  // Unavailable keeps returning false without trying the devices again.
  if (output_ != AudioOutput::None) return static_cast<bool>(context_);
  if (ALCdevice* device = alcOpenDevice(nullptr)) {
    device_ = AlcDevice(device);
    if (SetUpContext(0)) {
      output_ = AudioOutput::Device;
      const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
      deviceName_ = name ? name : "default";
      Log::Info("Sound output: " + deviceName_ + " at " + std::to_string(sampleRate_) + " Hz, " +
                std::to_string(maxVoices_) + " voices" + (efx_ ? ", filters on." : ", no filters."));
      return true;
    }
    // SetUpContext has already dropped its context when it fails, so the device can be closed here
    // before the loopback takes its place.
    device_.Reset();
  }
  Log::Warning("No sound output device could be opened; the game runs without sound.");
  if (OpenLoopback(kSilentRate, 0, AudioOutput::Silent)) return true;
  Log::Warning("Sound is off: OpenAL could not mix even without a device.");
  output_ = AudioOutput::Unavailable;
  return false;
}

bool AudioModule::CreateLoopback(int sampleRate, int maxVoices) {
  if (output_ != AudioOutput::None) {
    Log::Error("The loopback sound device was not created: the world already has sound output (" +
               (deviceName_.empty() ? std::string("none") : deviceName_) + ").");
    return false;
  }
  if (sampleRate < 8000 || sampleRate > 192000) {
    Log::Error("The loopback sound device was not created: sample rate " + std::to_string(sampleRate) +
               " Hz is out of range (8000 to 192000 Hz).");
    return false;
  }
  if (!OpenLoopback(sampleRate, maxVoices, AudioOutput::Loopback)) {
    Log::Error("The loopback sound device could not be opened (OpenAL lacks ALC_SOFT_loopback or the format).");
    return false;
  }
  return true;
}

bool AudioModule::OpenLoopback(int sampleRate, int maxVoices, AudioOutput as) {
  // The loopback functions belong to an extension and are looked up at run time, with a null
  // device because none is open yet.
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto supported =
      reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
  auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!open || !supported || !render) return false;
  AlcDevice device(open(nullptr));
  if (!device || !supported(device.get(), sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) return false;
  // SetUpContext reads these members: render_ selects the loopback attributes and sampleRate_
  // fills in the frequency. They must be set before the call and are undone if it fails.
  device_ = std::move(device);
  render_ = render;
  sampleRate_ = sampleRate;
  if (!SetUpContext(maxVoices)) {
    device_.Reset();
    render_ = nullptr;
    sampleRate_ = 0;
    return false;
  }
  output_ = as;
  deviceName_ = "Loopback";
  // Two floats per frame for stereo, so the buffer holds 2048 values, enough for the largest chunk
  // RenderSilently asks for.
  if (as == AudioOutput::Silent) scratch_.assign(2 * kSilentChunk, 0.0f);
  return true;
}

bool AudioModule::SetUpContext(int maxVoices) {
  ALCdevice* device = device_.get();
  std::vector<ALCint> attrs;
  if (render_) {
    // A loopback renders exactly what the tests read back: plain stereo panning, no limiter.
    attrs = {ALC_FORMAT_CHANNELS_SOFT,
             ALC_STEREO_SOFT,
             ALC_FORMAT_TYPE_SOFT,
             ALC_FLOAT_SOFT,
             ALC_FREQUENCY,
             sampleRate_,
             ALC_HRTF_SOFT,
             ALC_FALSE,
             ALC_OUTPUT_LIMITER_SOFT,
             ALC_FALSE};
  }
  const bool wantEfx = alcIsExtensionPresent(device, "ALC_EXT_EFX") == ALC_TRUE;
  // Filters here act only on a source's direct path, so no auxiliary effect sends are requested.
  if (wantEfx) attrs.insert(attrs.end(), {ALC_MAX_AUXILIARY_SENDS, 0});
  // OpenAL reads the attribute list up to a zero, so this must stay the last entry. With nothing
  // else added, the list is just the terminator.
  attrs.push_back(0);
  context_ = AlcContext(alcCreateContext(device, attrs.data()));
  if (!context_ || !Bind()) {
    context_.Reset();
    return false;
  }
  ALCint rate = 0;
  alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
  // The device may mix at another rate than the one asked for; the rate it reports wins, and
  // RenderSilently counts its frames by it.
  if (rate > 0) sampleRate_ = rate;
  ALCint mono = 0, stereo = 0;
  alcGetIntegerv(device, ALC_MONO_SOURCES, 1, &mono);
  alcGetIntegerv(device, ALC_STEREO_SOURCES, 1, &stereo);
  // Some backends (the browser's) report no source counts: take the limit and learn the real one when a
  // source cannot be made.
  maxVoices_ = mono + stereo > 0 ? std::clamp(mono + stereo, 1, kVoiceLimit) : kVoiceLimit;
  // The caller's cap can only lower the device's limit, never raise it.
  if (maxVoices > 0) maxVoices_ = std::min(maxVoices_, maxVoices);
  // AcquireVoice adds voices only while there are fewer than maxVoices_, and that limit only
  // shrinks from here on. The vector therefore never reallocates, and references to a Voice stay
  // valid while others are acquired.
  voices_.reserve(static_cast<size_t>(maxVoices_));

  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  sourceDistanceModel_ = alIsExtensionPresent("AL_EXT_source_distance_model") == AL_TRUE;
  // Lets each source choose its own distance model, which ParamsFor needs to mix linear and
  // inverse fades in the same scene.
  if (sourceDistanceModel_) alEnable(AL_SOURCE_DISTANCE_MODEL);

  efx_ = false;
  if (wantEfx) {
    auto gen = reinterpret_cast<AlFilter::GenFn>(alGetProcAddress("alGenFilters"));
    auto del = reinterpret_cast<AlFilter::DeleteFn>(alGetProcAddress("alDeleteFilters"));
    filteri_ = reinterpret_cast<FilteriFn>(alGetProcAddress("alFilteri"));
    filterf_ = reinterpret_cast<FilterfFn>(alGetProcAddress("alFilterf"));
    // The filter is created only when both setters were found, so a true efx_ also guarantees that
    // Apply can call them.
    if (filteri_ && filterf_) filter_ = AlFilter::Create(gen, del);
    efx_ = static_cast<bool>(filter_);
  }
  // Clears an error the setup calls may have left behind, so that a later error check does not
  // pick it up.
  alGetError();
  return true;
}

std::vector<float> AudioModule::RenderSamples(int frames) {
  if (output_ != AudioOutput::Loopback) {
    Log::Error("RenderSamples needs the loopback device from CreateLoopback; nothing was rendered.");
    return {};
  }
  if (frames <= 0) return {};
  std::vector<float> out(2 * static_cast<size_t>(frames));
  render_(device_.get(), out.data(), frames);
  return out;
}

void AudioModule::RenderSilently(float seconds) {
  // Written as a negated comparison so that NaN is turned away along with zero and negative times.
  if (!render_ || !(seconds > 0.0f)) return;
  // Fractions of a frame carry over, so the silent mix does not drift from the clock. At 44100 Hz,
  // 1/32 s owes 1378.125 frames: one chunk of 1024, one of 354, and 0.125 kept for the next call.
  silentCarry_ += static_cast<double>(std::min(seconds, kSilentMaxSeconds)) * sampleRate_;
  while (silentCarry_ >= 1.0) {
    const int n = static_cast<int>(std::min<double>(silentCarry_, kSilentChunk));
    render_(device_.get(), scratch_.data(), n);
    silentCarry_ -= n;
  }
}

int AudioModule::voicesInUse() const {
  int n = 0;
  for (const Voice& v : voices_) n += v.owner != nullptr;
  return n;
}

// ---------------------------------------------------------------- sources and listeners

void AudioModule::Register(AudioSource& source) {
  EnsureOutput();
  auto& rt = source.rt_;
  // The slot is the source's index in sources_, and -1 means not registered. Registering twice
  // changes nothing.
  if (rt.slot >= 0) return;
  rt.slot = static_cast<int>(sources_.size());
  // Forgets the old position, so a move made while the source was disabled is not taken for
  // motion.
  rt.hasLastPosition = false;
  rt.velocity = Vec3{0.0f};
  sources_.push_back(&source);
}

void AudioModule::Unregister(AudioSource& source) {
  auto& rt = source.rt_;
  // Comes before the slot check, so voices are given back even by a source that is not in the
  // list.
  ReleaseVoices(source);
  if (rt.slot < 0) return;
  const auto at = static_cast<size_t>(rt.slot);
  // Fills the gap with the last source instead of shifting the rest: removing B from A, B, C
  // leaves A, C with C in slot 1. The removed source's slot is cleared last, because it may itself
  // be the last entry and line up with the slot just written.
  sources_[at] = sources_.back();
  sources_[at]->rt_.slot = rt.slot;
  sources_.pop_back();
  rt.slot = -1;
}

void AudioModule::AddListener(AudioListener& listener) {
  EnsureOutput();
  // Removing the listener first prevents duplicates and moves a re-enabled one to the back, which
  // is where UpdateListener looks for the active one.
  std::erase(listeners_, &listener);
  listeners_.push_back(&listener);
  // The next listener position may belong to another object, so the step between the two must not
  // count as velocity.
  listenerHasPosition_ = false;
  if (listeners_.size() > 1 && !warnedListeners_) {
    warnedListeners_ = true;
    Log::Warning(std::to_string(listeners_.size()) + " audio listeners are enabled; only the last enabled, on '" +
                 listener.gameObject().name + "', hears.");
  }
}

void AudioModule::RemoveListener(AudioListener& listener) {
  std::erase(listeners_, &listener);
  listenerHasPosition_ = false;
}

void AudioModule::PlayMain(AudioSource& source) {
  auto& rt = source.rt_;
  if (!source.clip || !EnsureOutput() || !Bind()) return;
  // A source keeps its main voice after stopping, so playing again usually needs no new one. It is
  // gone only if it was released or taken by another source.
  if (rt.voice < 0) rt.voice = AcquireVoice(source, -1);
  if (rt.voice < 0) return;
  Voice& v = voices_[static_cast<size_t>(rt.voice)];
  // OpenAL refuses to change the buffer of a playing or paused source, so the voice is stopped
  // before Attach. Stopping also makes the next play start from the beginning.
  alSourceStop(v.source.id());
  if (!Attach(v, source.clip)) return;
  // Settings go in before the start, so the first mixed samples already have the right gain, pitch
  // and position.
  Apply(v, ParamsFor(source));
  // Applies a seek made while nothing was playing, then clears it so that it is used only once.
  // The offset needs the buffer attached, so this follows Attach.
  if (rt.pendingTime > 0.0f) alSourcef(v.source.id(), AL_SEC_OFFSET, rt.pendingTime);
  rt.pendingTime = -1.0f;
  alSourcePlay(v.source.id());
}

void AudioModule::PlayOneShot(AudioSource& source, const std::shared_ptr<AudioClip>& clip, float scale) {
  auto& rt = source.rt_;
  if (!EnsureOutput() || !Bind()) return;
  int slot = -1;
  for (int i = 0; i < AudioSource::kMaxOneShots; ++i)
    if (rt.oneShots[static_cast<size_t>(i)] < 0) {
      slot = i;
      break;
    }
  if (slot < 0) {
    // All slots busy: the oldest one-shot makes way.
    slot = rt.nextOneShot;
    ResetVoice(voices_[static_cast<size_t>(rt.oneShots[static_cast<size_t>(slot)])]);
  }
  // Moves on round the ring, so when every slot is busy the next call replaces the following slot
  // rather than the one just filled.
  rt.nextOneShot = (slot + 1) % AudioSource::kMaxOneShots;
  const int index = AcquireVoice(source, slot);
  // The slot is still -1 here, either because it was free or because ResetVoice cleared it, so
  // giving up leaves no stale index.
  if (index < 0) return;
  rt.oneShots[static_cast<size_t>(slot)] = index;
  Voice& v = voices_[static_cast<size_t>(index)];
  // A scale that is NaN or infinite counts as 1, and the result is kept on the voice so that Apply
  // can multiply it in every frame.
  v.scale = Clamp01(Finite(scale, 1.0f));
  if (!Attach(v, clip)) {
    ResetVoice(v);
    return;
  }
  Apply(v, ParamsFor(source));
  alSourcePlay(v.source.id());
}

void AudioModule::Stop(AudioSource& source) {
  auto& rt = source.rt_;
  // Drops a seek that was waiting, so the next play starts at the beginning.
  rt.pendingTime = -1.0f;
  if (!Bind()) return;
  // The main voice is only stopped and stays with the source, buffer attached, for a quick
  // restart. The one-shots below go back to the pool.
  if (rt.voice >= 0) {
    alSourceStop(voices_[static_cast<size_t>(rt.voice)].source.id());
    victimlessFrame_ = -1;  // a stopped voice is there for the taking
  }
  for (int& index : rt.oneShots)
    if (index >= 0) ResetVoice(voices_[static_cast<size_t>(index)]);
}

void AudioModule::Pause(AudioSource& source, bool pause) {
  const auto& rt = source.rt_;
  if (!Bind()) return;
  auto apply = [&](int index) {
    if (index < 0) return;
    const Voice& v = voices_[static_cast<size_t>(index)];
    const int state = VoiceState(v);
    // Only a playing voice is paused and only a paused one resumed. Calling play on a voice that
    // is already playing would restart it, and on a stopped one would replay a finished sound.
    if (pause && state == AL_PLAYING) alSourcePause(v.source.id());
    if (!pause && state == AL_PAUSED) alSourcePlay(v.source.id());
  };
  apply(rt.voice);
  for (int index : rt.oneShots) apply(index);
}

bool AudioModule::IsPlaying(const AudioSource& source) const {
  const auto& rt = source.rt_;
  if (!context_ || !Bind()) return false;
  if (rt.voice >= 0) {
    const Voice& v = voices_[static_cast<size_t>(rt.voice)];
    // The clip is compared because a source's clip can change before UpdateSource stops the voice
    // that still plays the old one. Paused voices do not count as playing.
    if (v.clip == source.clip && VoiceState(v) == AL_PLAYING) return true;
  }
  for (int index : rt.oneShots)
    if (index >= 0 && VoiceState(voices_[static_cast<size_t>(index)]) == AL_PLAYING) return true;
  return false;
}

float AudioModule::PlaybackTime(const AudioSource& source) const {
  const auto& rt = source.rt_;
  // A seek that has not been applied yet is reported first, so reading the time back gives the
  // value just set.
  if (rt.pendingTime >= 0.0f) return rt.pendingTime;
  if (rt.voice < 0 || !Bind()) return 0.0f;
  const Voice& v = voices_[static_cast<size_t>(rt.voice)];
  if (v.clip != source.clip) return 0.0f;
  ALfloat seconds = 0.0f;
  alGetSourcef(v.source.id(), AL_SEC_OFFSET, &seconds);
  return seconds;
}

bool AudioModule::SetPlaybackTime(AudioSource& source, float seconds) {
  auto& rt = source.rt_;
  if (rt.voice >= 0 && Bind()) {
    const Voice& v = voices_[static_cast<size_t>(rt.voice)];
    const int state = VoiceState(v);
    // Only a playing or paused voice on the current clip can seek at once. In other cases the time
    // waits in pendingTime until PlayMain applies it.
    if (v.clip == source.clip && (state == AL_PLAYING || state == AL_PAUSED)) {
      alSourcef(v.source.id(), AL_SEC_OFFSET, seconds);
      rt.pendingTime = -1.0f;
      return true;
    }
  }
  rt.pendingTime = seconds;
  return true;
}

void AudioModule::ReleaseVoices(AudioSource& source) {
  auto& rt = source.rt_;
  if (!Bind()) return;
  // ResetVoice also writes -1 into the source's own index, so no separate clearing is needed here.
  if (rt.voice >= 0) ResetVoice(voices_[static_cast<size_t>(rt.voice)]);
  for (int index : rt.oneShots)
    if (index >= 0) ResetVoice(voices_[static_cast<size_t>(index)]);
}

// ---------------------------------------------------------------- voices

int AudioModule::AcquireVoice(AudioSource& requester, int oneShotSlot) {
  // Tries the cheapest choice first: a voice without an owner, then a new OpenAL source while
  // under the limit, then one taken from another sound.
  int index = -1;
  for (size_t i = 0; i < voices_.size(); ++i)
    if (!voices_[i].owner) {
      index = static_cast<int>(i);
      break;
    }
  if (index < 0 && static_cast<int>(voices_.size()) < maxVoices_) {
    AlSource s = AlSource::Create();
    if (s) {
      voices_.push_back(Voice{});
      voices_.back().source = std::move(s);
      index = static_cast<int>(voices_.size()) - 1;
    } else {
      // Lowers the limit to what the device really gave, so later requests go straight to looking
      // for a victim.
      maxVoices_ = static_cast<int>(voices_.size());  // the device has no more to give
    }
  }
  if (index < 0) {
    index = FindVictim(requester);
    // Tells the previous owner that its voice is gone before the new owner is written in, so two
    // sources never hold the same index.
    if (index >= 0) ResetVoice(voices_[static_cast<size_t>(index)]);
  }
  if (index < 0) {
    if (!warnedVoices_) {
      warnedVoices_ = true;
      Log::Warning("All " + std::to_string(maxVoices_) +
                   " sound voices are busy with sounds of equal or higher "
                   "priority; the sound on '" +
                   requester.gameObject().name + "' stays silent.");
    }
    return -1;
  }
  victimlessFrame_ = -1;  // the owners changed: a later requester may find a victim again
  Voice& v = voices_[static_cast<size_t>(index)];
  v.owner = &requester;
  v.oneShotSlot = oneShotSlot;
  v.scale = 1.0f;
  return index;
}

int AudioModule::FindVictim(const AudioSource& requester) {
  // A voice that holds nothing audible goes first; otherwise the least important playing one, and
  // only if it matters less than the requester.
  const int64_t frame = Time::frameCount();
  // A larger priority number matters less. After a failed search for priority 128, a requester at
  // 200 in the same frame gives up at once, while one at 50 still searches.
  if (frame == victimlessFrame_ && requester.priority >= victimlessPriority_) return -1;
  int best = -1;
  // Starting from the requester's own number, with a strict comparison below, means sounds of
  // equal priority do not take voices from each other.
  int bestPriority = requester.priority;
  for (size_t i = 0; i < voices_.size(); ++i) {
    const Voice& v = voices_[i];
    // A source does not steal from itself, so a new one-shot cannot cut off its own main voice
    // here.
    if (!v.owner || v.owner == &requester) continue;
    const int state = VoiceState(v);
    if (state != AL_PLAYING && state != AL_PAUSED) return static_cast<int>(i);
    if (v.owner->priority > bestPriority) {
      best = static_cast<int>(i);
      bestPriority = v.owner->priority;
    }
  }
  if (best < 0) {
    // Several failures in one frame keep the smallest number, which rules out the most requesters:
    // after failures at 128 and 50, everything from 50 up is turned away.
    victimlessPriority_ =
        frame == victimlessFrame_ ? std::min(victimlessPriority_, requester.priority) : requester.priority;
    victimlessFrame_ = frame;
  }
  return best;
}

void AudioModule::ResetVoice(Voice& v) {
  // Clears the owner's index to this voice, in the main or the one-shot slot, so the source cannot
  // reach a voice that may soon belong to another.
  if (v.owner) {
    auto& rt = v.owner->rt_;
    if (v.oneShotSlot < 0) {
      rt.voice = -1;
    } else {
      rt.oneShots[static_cast<size_t>(v.oneShotSlot)] = -1;
    }
  }
  const ALuint id = v.source.id();
  alSourceStop(id);
  // Detaching matters because OpenAL will not delete a buffer while a source uses it. It comes
  // before the clip is let go, since that may make the buffer ready for removal.
  alSourcei(id, AL_BUFFER, 0);
  if (v.filter.type != AL_FILTER_NULL) alSourcei(id, AL_DIRECT_FILTER, AL_FILTER_NULL);
  v.filter = FilterState{};
  v.owner = nullptr;
  v.oneShotSlot = -1;
  v.scale = 1.0f;
  v.clip.reset();
  v.buffer = 0;
}

int AudioModule::VoiceState(const Voice& v) const {
  // OpenAL leaves the value untouched when a query fails, so a failed query reads as stopped.
  ALint state = AL_STOPPED;
  alGetSourcei(v.source.id(), AL_SOURCE_STATE, &state);
  return state;
}

unsigned AudioModule::BufferFor(const std::shared_ptr<AudioClip>& clip) {
  // Each clip is uploaded once and shared by the voices that play it, found by the clip's id.
  auto it = buffers_.find(clip->id());
  if (it != buffers_.end()) return it->second.buffer.id();
  // Buffers whose clips are gone are attached nowhere (voices hold their clips), so they can go.
  std::erase_if(buffers_, [](const auto& entry) { return entry.second.clip.expired(); });
  const std::vector<int16_t> pcm = ToPcm16(clip->data());
  AlBuffer buffer = AlBuffer::Create(pcm.data(), clip->samples(), clip->channels(), clip->frequency());
  if (!buffer) {
    Log::Error("Sound clip '" + clip->name() + "' could not be handed to the sound device; it stays silent.");
    return 0;
  }
  const unsigned id = buffer.id();
  // The cache holds the clip weakly, so an upload does not keep its clip alive; the entry is swept
  // at a later upload once the clip is gone.
  buffers_.emplace(clip->id(), CachedBuffer{clip, std::move(buffer)});
  return id;
}

bool AudioModule::Attach(Voice& v, const std::shared_ptr<AudioClip>& clip) {
  const unsigned buffer = BufferFor(clip);
  if (buffer == 0) return false;
  // Replaying the same clip skips the call. For a different one the caller must have stopped the
  // voice first, as PlayMain does.
  if (v.buffer != buffer) {
    alSourcei(v.source.id(), AL_BUFFER, static_cast<ALint>(buffer));
    v.buffer = buffer;
  }
  v.clip = clip;
  return true;
}

AudioModule::VoiceParams AudioModule::ParamsFor(const AudioSource& s) {
  VoiceParams p;
  // A volume that is not finite becomes silence, whereas a bad pitch below falls back to normal
  // speed.
  p.gain = Clamp01(Finite(s.volume, 0.0f));
  if (s.outputGroup) p.gain *= s.outputGroup->EffectiveVolume();
  if (s.mute) p.gain = 0.0f;
  p.pitch = Clamp(Finite(s.pitch, 1.0f), 0.0f, kMaxPitch);
  // Zero and negative pitches end up here. The voice creeps on at 1/1024 speed with no gain, so it
  // still counts as playing and becomes audible again when the pitch rises.
  if (p.pitch < kMinPitch) {
    p.pitch = kMinPitch;
    p.gain = 0.0f;
  }
  p.loop = s.loop;
  const float blend = Clamp01(Finite(s.spatialBlend, 0.0f));
  // With no blend the defaults stand: the voice sits on the listener with no rolloff, so neither
  // distance nor direction affects it.
  if (blend > 0.0f) {
    // Partial blends pull the sound towards the listener: for a listener at x = 0 and a source at
    // x = 10, a blend of 0.5 places it at x = 5.
    const Vec3 at = listenerPosition_ + (s.transform().position() - listenerPosition_) * blend;
    const float doppler = Clamp(Finite(s.dopplerLevel, 0.0f), 0.0f, 5.0f);
    p.relative = false;
    p.position = ToAl(at);
    p.velocity = ToAl((s.rt_.velocity - listenerVelocity_) * (doppler * blend));
    p.rolloff = 1.0f;
  }
  p.referenceDistance = std::max(Finite(s.minDistance, 1.0f), kMinDistance);
  // The far distance is never below the near one, so a source set with its minimum above its
  // maximum still gives OpenAL a valid range.
  p.maxDistance = std::max(Finite(s.maxDistance, 500.0f), p.referenceDistance);
  p.distanceModel = AL_INVERSE_DISTANCE_CLAMPED;
  if (s.rolloffMode == AudioRolloffMode::Linear) {
    if (sourceDistanceModel_) {
      p.distanceModel = AL_LINEAR_DISTANCE_CLAMPED;
    } else if (!warnedLinear_) {
      warnedLinear_ = true;
      Log::Warning("The sound device cannot fade sources linearly; '" + s.gameObject().name +
                   "' and other linear sources use the inverse-distance fade.");
    }
  }
  const AudioLowPassFilter* lp = s.rt_.lowPass.get();
  const AudioHighPassFilter* hp = s.rt_.highPass.get();
  if ((lp || hp) && !efx_ && !warnedEfx_) {
    warnedEfx_ = true;
    Log::Warning("The sound device has no EFX filters; '" + s.gameObject().name +
                 "' and every other filtered source play unfiltered.");
  }
  // An OpenAL source has room for one direct filter, so a low-pass and a high-pass together become
  // a single band-pass carrying both gains.
  if (efx_ && lp && hp) {
    p.filter = {AL_FILTER_BANDPASS, hp->GainLF(), lp->GainHF()};
  } else if (efx_ && lp) {
    p.filter = {AL_FILTER_LOWPASS, 1.0f, lp->GainHF()};
  } else if (efx_ && hp) {
    p.filter = {AL_FILTER_HIGHPASS, hp->GainLF(), 1.0f};
  }
  return p;
}

void AudioModule::Apply(Voice& v, const VoiceParams& p) {
  const ALuint id = v.source.id();
  alSourcef(id, AL_GAIN, p.gain * v.scale);
  alSourcef(id, AL_PITCH, p.pitch);
  alSourcei(id, AL_SOURCE_RELATIVE, p.relative ? AL_TRUE : AL_FALSE);
  alSource3f(id, AL_POSITION, p.position.x, p.position.y, p.position.z);
  alSource3f(id, AL_VELOCITY, p.velocity.x, p.velocity.y, p.velocity.z);
  alSourcef(id, AL_ROLLOFF_FACTOR, p.rolloff);
  alSourcef(id, AL_REFERENCE_DISTANCE, p.referenceDistance);
  alSourcef(id, AL_MAX_DISTANCE, p.maxDistance);
  if (sourceDistanceModel_) alSourcei(id, AL_DISTANCE_MODEL, p.distanceModel);
  // One-shots never loop, whatever the source says. They must reach their end for UpdateSource to
  // give their voices back.
  alSourcei(id, AL_LOOPING, (p.loop && v.oneShotSlot < 0) ? AL_TRUE : AL_FALSE);
  // Filter calls are made only when the settings differ from those last applied. A change must
  // also be attached again, because editing the shared filter does not alter sources that already
  // use it.
  if (!(v.filter == p.filter)) {
    if (p.filter.type == AL_FILTER_NULL) {
      alSourcei(id, AL_DIRECT_FILTER, AL_FILTER_NULL);
    } else {
      const ALuint f = filter_.id();
      filteri_(f, AL_FILTER_TYPE, p.filter.type);
      if (p.filter.type == AL_FILTER_LOWPASS) {
        filterf_(f, AL_LOWPASS_GAIN, 1.0f);
        filterf_(f, AL_LOWPASS_GAINHF, p.filter.gainHF);
      } else if (p.filter.type == AL_FILTER_HIGHPASS) {
        filterf_(f, AL_HIGHPASS_GAIN, 1.0f);
        filterf_(f, AL_HIGHPASS_GAINLF, p.filter.gainLF);
      } else {
        filterf_(f, AL_BANDPASS_GAIN, 1.0f);
        filterf_(f, AL_BANDPASS_GAINLF, p.filter.gainLF);
        filterf_(f, AL_BANDPASS_GAINHF, p.filter.gainHF);
      }
      alSourcei(id, AL_DIRECT_FILTER, static_cast<ALint>(f));
    }
    v.filter = p.filter;
  }
}

// ---------------------------------------------------------------- frame

void AudioModule::EndFrame() {
  EnsureOutput();
  const float dt = Time::unscaledDeltaTime();
  const bool live = Bind();
  if (live) {
    // Runs before the sources, since ParamsFor places them by the listener position and velocity
    // set here.
    UpdateListener(dt);
    // Deferred so the mixer sees every source of this frame move together.
    alcSuspendContext(context_.get());
  }
  // Runs without a context too, so that objects waiting to be destroyed after their sound still
  // go.
  for (size_t i = 0; i < sources_.size(); ++i) UpdateSource(*sources_[i], dt);
  if (live) {
    alcProcessContext(context_.get());
    // Rendered after the updates are released, so the silent mix advances with this frame's
    // settings.
    if (output_ == AudioOutput::Silent) RenderSilently(dt);
  }
}

void AudioModule::UpdateListener(float dt) {
  Vec3 position{0.0f};
  Quat rotation = IdentityQuat();
  if (!listeners_.empty()) {
    const Transform& t = listeners_.back()->transform();
    position = t.position();
    rotation = t.rotation();
  }
  // Motion also writes the new position into listenerPosition_, which ParamsFor reads later.
  listenerVelocity_ = Motion(position, listenerPosition_, listenerHasPosition_, dt);
  const Vec3 at = ToAl(Rotate(rotation, kForward));
  const Vec3 up = ToAl(Rotate(rotation, kUp));
  const ALfloat orientation[6] = {at.x, at.y, at.z, up.x, up.y, up.z};
  const Vec3 p = ToAl(position);
  alListener3f(AL_POSITION, p.x, p.y, p.z);
  // Doppler goes into each source's relative velocity, so the listener itself stands still.
  alListener3f(AL_VELOCITY, 0.0f, 0.0f, 0.0f);
  alListenerfv(AL_ORIENTATION, orientation);
  const float v = AudioListener::volume;
  alListenerf(AL_GAIN, v >= 0.0f ? std::min(v, 1.0f) : 0.0f);  // NaN and below zero are silence
}

void AudioModule::UpdateSource(AudioSource& s, float dt) {
  auto& rt = s.rt_;
  // Measured every frame, even with no voice, so a sound that starts while the object is moving
  // has a velocity from the start.
  rt.velocity = Motion(s.transform().position(), rt.lastPosition, rt.hasLastPosition, dt);
  if (context_) {
    bool any = false;
    if (rt.voice >= 0) {
      Voice& v = voices_[static_cast<size_t>(rt.voice)];
      // A new clip stops the old one; the next Play attaches it.
      if (v.clip != s.clip) {
        alSourceStop(v.source.id());
        victimlessFrame_ = -1;
      }
      any = true;
    }
    for (int index : rt.oneShots) {
      if (index < 0) continue;
      // A finished one-shot returns its voice here, one frame at the latest after it ends; a
      // paused one keeps it.
      if (VoiceState(voices_[static_cast<size_t>(index)]) == AL_STOPPED) {
        ResetVoice(voices_[static_cast<size_t>(index)]);
      } else {
        any = true;
      }
    }
    // The settings are worked out once and shared by all of the source's voices; Apply adds what
    // differs, namely the one-shot scale and looping.
    if (any) {
      const VoiceParams p = ParamsFor(s);
      if (rt.voice >= 0) Apply(voices_[static_cast<size_t>(rt.voice)], p);
      for (int index : rt.oneShots)
        if (index >= 0) Apply(voices_[static_cast<size_t>(index)], p);
    }
  }
  // Without a context IsPlaying is false, so such an object goes on the first update instead of
  // waiting for a sound that cannot play. The flag keeps the request from being made twice.
  if (rt.destroyWhenDone && !rt.destroyRequested && !IsPlaying(s)) {
    rt.destroyRequested = true;
    world_.Destroy(&s.gameObject());
  }
}

}  // namespace platform
