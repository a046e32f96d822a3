#pragma once

#include "platform/scene/World.h"

/// Escape (Android's back button) ends a windowed run, except in a scene with a pause overlay (the
/// game scene's GameMenu), which takes Escape itself. Added after the input module, so it reads this
/// frame's keys.
class EscapeQuits final : public platform::WorldModule {
 public:
  explicit EscapeQuits(platform::World& world) : world_(world) {}
  void BeginFrame() override;

 private:
  platform::World& world_;
};
