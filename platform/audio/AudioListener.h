#pragma once

#include "platform/scene/Component.h"

namespace platform {

class AudioModule;

/// The ears of the mix: the listener takes this object's position, facing (+z) and up (+y) at the end
/// of every frame. Put one on the camera object. With several enabled, the last one enabled hears;
/// with none, the listener stays at the origin facing +z.
class AudioListener final : public Component {
 public:
  AudioListener() = default;
  AudioListener(const AudioListener& other) : Component(other) {}
  AudioListener& operator=(const AudioListener&) = delete;

  /// Gain of the whole mix in [0, 1] (the player's sound volume), for every world.
  static float volume;

  /// Becomes the listener the mix is heard from.
  void OnEnable() override;
  /// Hands the listener back to the one enabled before it (or the origin).
  void OnDisable() override;

 private:
  AudioModule* module_ = nullptr;
};

}  // namespace platform
