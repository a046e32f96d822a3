/*
 * Registers the listener with its world's AudioModule on enable and removes it on disable, looking
 * the module up only once.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioModule.h"
#include "platform/scene/World.h"

namespace platform {

float AudioListener::volume = 1.0f;

void AudioListener::OnEnable() {
  if (!module_) module_ = &world().Module<AudioModule>();
  module_->AddListener(*this);
}

void AudioListener::OnDisable() {
  if (module_) module_->RemoveListener(*this);
}

}  // namespace platform
