/*
 * Feeds a script's events into the input module as their times come. Advance moves a cursor
 * through the sorted list and passes each due event to Play, which makes the matching Inject call.
 * Touch, press and drag events also store the finger's pixel position, because a release carries
 * no point and lifts the finger where it last was.
 */
#include "platform/input/InputScriptPlayer.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/input/InputModule.h"

namespace platform {

InputScriptPlayer::InputScriptPlayer(InputModule& input, InputScript script, Locator locate)
    : input_(input), script_(std::move(script)), locate_(std::move(locate)) {}

// Fractions outside 0..1 land on the screen's edge; 0.25 on a screen 800 pixels wide gives x =
// 200.
Vec2 InputScriptPlayer::ScreenPoint(Vec2 fraction) const {
  const Vec2 screen = input_.screenSize();
  return {Clamp01(fraction.x) * screen.x, Clamp01(fraction.y) * screen.y};
}

// One call can play several events after a long frame. The cursor only moves forward, so passing
// an earlier time replays nothing.
void InputScriptPlayer::Advance(float time) {
  while (next_ < script_.events.size() && script_.events[next_].time <= time) Play(script_.events[next_++]);
}

void InputScriptPlayer::Play(const InputScriptEvent& e) {
  using K = InputScriptEvent::Kind;
  using P = InputScriptEvent::Phase;
  // Keeps the index inside the array even for events that did not come through Parse's 0..255
  // check.
  const size_t f = static_cast<size_t>(e.finger) % fingerAt_.size();
  switch (e.kind) {
    case K::Key:
      if (e.phase == P::Up)
        input_.InjectKeyUp(e.key);
      else
        input_.InjectKeyDown(e.key);
      break;
    case K::GamepadAxis:
      input_.InjectGamepadAxis(e.pad, e.axis, e.value);
      break;
    case K::GamepadButton:
      input_.InjectGamepadButton(e.pad, e.button, e.phase != P::Up);
      break;
    case K::Touch: {
      const Vec2 p = ScreenPoint(e.at);
      fingerAt_[f] = p;
      if (e.phase == P::Down) input_.InjectTouchBegin(e.finger, p);
      if (e.phase == P::Move) input_.InjectTouchMove(e.finger, p);
      if (e.phase == P::Up) input_.InjectTouchEnd(e.finger, p);
      break;
    }
    case K::Mouse: {
      mouseAt_ = ScreenPoint(e.at);
      if (e.phase == P::Move)
        input_.InjectMouseMove(mouseAt_);
      else
        input_.InjectMouseButton(e.finger, e.phase == P::Down, mouseAt_);
      break;
    }
    case K::Tilt:
      input_.InjectAcceleration(e.tilt);
      break;
    case K::Press:
    case K::Drag: {
      Vec2 centre, size;
      if (!locate_ || !locate_(e.target, centre, size)) {
        Log::Warning("Input script: no widget \"" + e.target + "\" on screen; the event at " + std::to_string(e.time) +
                     " s is skipped");
        break;
      }
      // With a widget 200 pixels wide, an x offset of -0.4 lands 80 pixels left of its centre.
      const Vec2 p = centre + e.at * size;
      fingerAt_[f] = p;
      if (e.kind == K::Press)
        input_.InjectTouchBegin(e.finger, p);
      else
        input_.InjectTouchMove(e.finger, p);
      break;
    }
    case K::Release:
      input_.InjectTouchEnd(e.finger, fingerAt_[f]);
      break;
  }
}

}  // namespace platform
