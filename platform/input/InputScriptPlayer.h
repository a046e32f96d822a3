#pragma once

#include <array>
#include <functional>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/input/InputScript.h"

namespace platform {

class InputModule;

/// Plays an InputScript into an InputModule's scripted queue, the same path SDL's events take, so
/// every widget, axis and button sees them as if a player had made them.
class InputScriptPlayer {
 public:
  /// Finds a widget by object name or path: its centre and size on the screen, pixels. False when
  /// there is no such widget (the event is then skipped with a warning).
  using Locator = std::function<bool(std::string_view name, Vec2& centre, Vec2& size)>;

  InputScriptPlayer(InputModule& input, InputScript script, Locator locate = {});

  /// Queues every event due at or before `time` (seconds since the run began); call before each frame.
  void Advance(float time);
  /// Every event has been queued.
  bool finished() const { return next_ >= script_.events.size(); }
  const InputScript& script() const { return script_; }

 private:
  void Play(const InputScriptEvent& e);
  Vec2 ScreenPoint(Vec2 fraction) const;

  InputModule& input_;
  InputScript script_;
  Locator locate_;
  size_t next_ = 0;
  std::array<Vec2, 256> fingerAt_{};  // where each scripted finger last was, pixels
  Vec2 mouseAt_{0.0f};
};

}  // namespace platform
