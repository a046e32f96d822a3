#pragma once

#include <memory>
#include <string>

#include "platform/scene/Scene.h"

namespace platform {
class AudioClip;
class AudioHighPassFilter;
class AudioLowPassFilter;
class AudioMixerGroup;
class AudioSource;
class ParticleSystem;
}  // namespace platform

class MainCarControllerVV3;

// Common base of the vehicle's parts (controller, wheels, exhaust): shared helpers only, no virtual
// operations of its own.
class MainCar_Core : public platform::Component {
 public:
  // Applies the selected behaviour preset of the settings to a vehicle: copies the assist flags and
  // clamps the handling values into the preset's ranges. Nothing happens when no preset is selected.
  // Clamping works on the vehicle's current values, so applying a preset twice changes nothing more.
  static void SetBehavior(MainCarControllerVV3& vehicle);

  // A sound source on a new object `name` under the owner's child "All Audio Sources" (made when
  // missing), at the owner's pose: distances in metres, Doppler level 0.5, fully positional (flat when
  // both distances are 0). playNow plays at once and on every enable; destroyAfterFinished removes the
  // object after the clip's length (at once without a clip).
  static platform::AudioSource* NewAudioSource(const std::shared_ptr<platform::AudioMixerGroup>& mixerGroup,
                                               platform::GameObject& owner, const std::string& name, float minDistance,
                                               float maxDistance, float volume,
                                               const std::shared_ptr<platform::AudioClip>& clip, bool loop,
                                               bool playNow, bool destroyAfterFinished);
  // A high-pass filter (cut-off in Hz, resonance `level`) on the source's object; nullptr without a source.
  static platform::AudioHighPassFilter* NewHighPassFilter(platform::AudioSource* source, float frequency, int level);
  // A low-pass filter (cut-off in Hz) on the source's object; nullptr without a source.
  static platform::AudioLowPassFilter* NewLowPassFilter(platform::AudioSource* source, float frequency);

  // Authoring: builds a physics wheel with its Main_WheelCollider for each wheel model of the vehicle
  // (the four named models, plus the extra rear ones when the first is set) under a new child "Wheel
  // Colliders", sized from the models, and points the vehicle's wheel fields at them. Does nothing
  // without a front-left model.
  static void CreateWheelColliders(MainCarControllerVV3& vehicle);

  // Centre of the world box around the mesh renderers at and under `root` (particles and trails
  // excluded); root's position when there are none.
  static platform::Vec3 MeshBoundsCenter(const platform::Transform& root);

  // An emitter cloned from the template at `templatePath` (a resource path), parented to `parent` at
  // its origin with emission off; empty when the path is empty or the template has no emitter.
  static platform::Ref<platform::ParticleSystem> CloneEmitter(const std::string& templatePath,
                                                              platform::Transform& parent);
  // Switches an emitter's emission (nothing for a missing emitter).
  static void SetEmission(const platform::Ref<platform::ParticleSystem>& emitter, bool on);
};
