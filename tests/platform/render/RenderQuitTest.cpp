/*
 * Starts hidden windowed worlds and checks that outside requests reach Application::Run through
 * the real SDL queue or a process signal. Each scenario names whether an input module is present,
 * because that decides which module takes the events from the queue. A run first completes a few
 * frames undisturbed, then the request is made, and the next run must end early. The quit request
 * outlives a world, so it is cleared between cases.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>

#include "platform/input/InputModule.h"
#include "platform/render/Application.h"
#include "platform/render/RenderModule.h"
#include "platform/scene/World.h"

namespace platform {
namespace {

// A windowed run as the game starts one (hidden, offscreen driver): whatever takes SDL's events,
// a close, a quit or a signal must end Application::Run.
struct QuitWorld {
  World world;
  RenderModule* render = nullptr;
  explicit QuitWorld(bool withInput) {
    // The input module is added before the render module opens, so the world already has its event
    // taker when rendering starts.
    if (withInput) world.Module<InputModule>();
    RenderOptions o;
    o.window.width = 320;
    o.window.height = 180;
    o.window.hidden = true;
    // Frames don't wait for a display refresh.
    o.vsync = false;
    render = &RenderModule::Open(world, o);
  }
};

// Puts an event in SDL's queue, which copies it, so the local variable may go out of scope.
void Push(Uint32 type, Uint8 windowEvent = 0, Uint32 windowId = 0, SDL_Keycode key = SDLK_UNKNOWN) {
  SDL_Event e{};
  e.type = type;
  // SDL_Event is a union, so only the member that belongs to the type is filled in; writing the
  // key as well would overwrite window fields.
  if (type == SDL_WINDOWEVENT) {
    e.window.event = windowEvent;
    e.window.windowID = windowId;
  }
  if (type == SDL_KEYDOWN) e.key.keysym.sym = key;
  SDL_PushEvent(&e);
}

TEST(RenderQuit, CloseQuitAndSignalsEndTheWindowedLoop) {
  struct Case {
    bool withInput;
    std::function<void(QuitWorld&)> ask;
    const char* why;
  };
  const Case cases[] = {
      {true, [](QuitWorld& w) { Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_CLOSE, w.render->window()->id()); },
       "the window's close button, events taken by the input module"},
      {false, [](QuitWorld& w) { Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_CLOSE, w.render->window()->id()); },
       "the close button with no input module: the render module takes the events itself"},
      {true, [](QuitWorld&) { Push(SDL_QUIT); }, "SDL's quit (last window closed, system logout)"},
      {true, [](QuitWorld&) { std::raise(SIGTERM); }, "SIGTERM"},
      {false, [](QuitWorld&) { std::raise(SIGINT); }, "Ctrl+C"},
  };
  // The handlers must be in place before a case raises a signal, because the default action of
  // SIGTERM and SIGINT ends the process.
  Application::QuitOnSignals();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Application::ClearQuit();
    QuitWorld w(c.withInput);
    ASSERT_TRUE(w.render->ok()) << w.render->error();
    // Run returns the number of frames it ran, so 5 of 5 shows that no stale request is left.
    EXPECT_EQ(Application::Run(w.world, 5), 5) << "nothing asked to quit yet";
    c.ask(w);
    // Of 50 allowed frames at most two may run.
    EXPECT_LE(Application::Run(w.world, 50), 2) << "the loop ends with the frame that saw the request";
    EXPECT_TRUE(Application::quitRequested());
  }
  Application::ClearQuit();
}

// Both ways of taking events are tried because the key must be handled exactly once: handled twice
// in one frame, the overlay would be switched on and off again and look untouched.
TEST(RenderQuit, F1ThroughTheQueueTogglesTheOverlayOnce) {
  for (bool withInput : {true, false}) {
    SCOPED_TRACE(withInput ? "input module takes the events" : "render module pumps them");
    QuitWorld w(withInput);
    ASSERT_TRUE(w.render->ok()) << w.render->error();
    w.world.Frame(1.0f / 60.0f);
    EXPECT_FALSE(w.render->overlayVisible()) << "players start without the developer overlay";
    Push(SDL_KEYDOWN, 0, 0, SDLK_F1);
    w.world.Frame(1.0f / 60.0f);
    EXPECT_TRUE(w.render->overlayVisible()) << "one press shows it (not shown and hidden again by two handlers)";
  }
}

}  // namespace
}  // namespace platform
