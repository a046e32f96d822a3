#pragma once

#include "platform/scene/World.h"

/// Escape (Android's back button) ends a windowed run. The game has no pause state yet; once it has,
/// Escape opens that instead. Added after the input module, so it reads this frame's keys.
class EscapeQuits final : public platform::WorldModule {
 public:
  explicit EscapeQuits(platform::World&) {}
  void BeginFrame() override;
};
