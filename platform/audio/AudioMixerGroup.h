#pragma once

#include <memory>
#include <string>

namespace platform {

/// A bus that sources route to ("Master", "Engine", "Effects", "UI"). A source's gain is its own volume
/// times its group's volume times every parent group's volume.
class AudioMixerGroup {
  struct Passkey {};

 public:
  /// Made by Create only (the key is private); public so std::make_shared can call it.
  AudioMixerGroup(Passkey, std::string name);

  /// A new group under `parent` (nullptr for a root such as "Master").
  static std::shared_ptr<AudioMixerGroup> Create(std::string name, std::shared_ptr<AudioMixerGroup> parent = nullptr);

  std::string name;
  /// Linear gain of this group, clamped to [0, 1] when applied.
  float volume = 1.0f;
  /// Silences the group and everything routed through it.
  bool mute = false;

  const std::shared_ptr<AudioMixerGroup>& parent() const { return parent_; }
  /// Re-parents; refuses (with an error, keeping the old parent) a parent that would close a loop.
  bool SetParent(std::shared_ptr<AudioMixerGroup> parent);
  /// Product of the clamped volumes up the chain; 0 when this group or a parent is muted.
  float EffectiveVolume() const;

 private:
  std::shared_ptr<AudioMixerGroup> parent_;
};

}  // namespace platform
