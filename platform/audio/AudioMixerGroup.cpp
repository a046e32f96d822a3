/*
 * Links mixer groups into a tree through shared pointers to their parents, so a group keeps its
 * whole parent chain alive, and multiplies gains up that chain.
 */
#include "platform/audio/AudioMixerGroup.h"

#include "platform/core/Log.h"
#include "platform/core/Math.h"

namespace platform {

AudioMixerGroup::AudioMixerGroup(Passkey, std::string n) : name(std::move(n)) {}

std::shared_ptr<AudioMixerGroup> AudioMixerGroup::Create(std::string name, std::shared_ptr<AudioMixerGroup> parent) {
  auto group = std::make_shared<AudioMixerGroup>(Passkey{}, std::move(name));
  group->parent_ = std::move(parent);
  return group;
}

bool AudioMixerGroup::SetParent(std::shared_ptr<AudioMixerGroup> parent) {
  // The walk starts at the new parent itself, so a group cannot become its own parent either. A
  // null parent skips the loop and makes this a root.
  for (const AudioMixerGroup* g = parent.get(); g; g = g->parent_.get())
    if (g == this) {
      Log::Error("Mixer group '" + name + "' cannot be put under '" + parent->name +
                 "': that group is already routed through it.");
      return false;
    }
  parent_ = std::move(parent);
  return true;
}

float AudioMixerGroup::EffectiveVolume() const {
  float gain = 1.0f;
  for (const AudioMixerGroup* g = this; g; g = g->parent_.get()) {
    if (g->mute) return 0.0f;
    gain *= Clamp01(g->volume);
  }
  return gain;
}

}  // namespace platform
