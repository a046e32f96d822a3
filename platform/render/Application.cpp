/*
 * Process-wide services kept in file-level variables, so they work before a window or world
 * exists. An address passes through CheckUrl, then goes to the installed launcher or to xdg-open.
 * Quit requests come from code or from a signal handler, and Run polls both between frames. Cursor
 * settings are remembered here and pushed to the window when one is registered.
 */
#include "platform/render/Application.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/Window.h"
#include "platform/scene/World.h"

#ifndef __EMSCRIPTEN__
// POSIX leaves this for the program to declare; passing it to posix_spawnp gives the handler the
// same environment as this process.
extern char** environ;
#endif

namespace platform {
namespace {

Application::UrlLauncher g_launcher;
bool g_quit = false;
volatile std::sig_atomic_t g_signalled = 0;  // written by the signal handler, read by the main loop
std::string g_identifier = "com.citydrive.game";
Window* g_window = nullptr;
bool g_cursorVisible = true;
bool g_cursorLocked = false;
#ifdef __EMSCRIPTEN__
void ReapChildren() {}
#else
std::vector<pid_t> g_children;  // launched handlers not yet reaped

void ReapChildren() {
  std::erase_if(g_children, [](pid_t pid) {
    int status = 0;
    // WNOHANG keeps this from blocking: 0 means still running, so the pid stays listed. An exited
    // child returns its pid and an error returns -1; both drop the entry.
    return waitpid(pid, &status, WNOHANG) != 0;
  });
}
#endif

std::string Describe(unsigned char c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02x", c);
  return buf;
}

}  // namespace

std::string Application::CheckUrl(std::string_view url) {
  if (url.empty()) return "the address is empty";
  for (size_t i = 0; i < url.size(); ++i) {
    // Plain char may be signed, and then UTF-8 bytes from 0x80 up would be negative and count as
    // below 0x20.
    const auto c = static_cast<unsigned char>(url[i]);
    if (c < 0x20 || c == 0x7f)
      return "the address holds control character " + Describe(c) + " at position " + std::to_string(i);
  }
  const size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return "the address has no scheme";
  std::string scheme(url.substr(0, colon));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  if (scheme != "http" && scheme != "https" && scheme != "market")
    return "scheme '" + scheme + ":' is not allowed (only http, https and market)";
  const std::string_view rest = url.substr(colon + 1);
  if ((scheme == "http" || scheme == "https") && (rest.size() < 3 || rest.substr(0, 2) != "//"))
    return "a web address needs '//' and a host after '" + scheme + ":'";
  // Only market: can get here with nothing after the colon, since the web schemes were refused
  // above.
  if (rest.empty()) return "the address has nothing after '" + scheme + ":'";
  return {};
}

bool Application::OpenURL(std::string_view url) {
  const std::string why = CheckUrl(url);
  if (!why.empty()) {
    Log::Warning("OpenURL refused: " + why + ".");
    return false;
  }
  const std::string copy(url);
  // An empty std::function tests false, which is how SetUrlLauncher(nullptr) brings back the
  // default.
  const bool ok = g_launcher ? g_launcher(copy) : LaunchWithXdgOpen(copy);
  if (!ok) Log::Warning("OpenURL could not start a handler for " + copy + ".");
  return ok;
}

void Application::SetUrlLauncher(UrlLauncher launcher) { g_launcher = std::move(launcher); }

#ifdef __EMSCRIPTEN__
// In the browser the page opens the address in a new tab (or the store app, for market: on Android).
bool Application::LaunchWithXdgOpen(const std::string& url) {
  // With "noopener" window.open always returns null, so the opener link is cut by hand instead.
  // clang-format off
  const int opened = EM_ASM_INT({
    var w = window.open(UTF8ToString($0), "_blank");
    if (w) w.opener = null;
    return w ? 1 : 0;
  }, url.c_str());
  // clang-format on
  return opened != 0;
}
#else
bool Application::LaunchWithXdgOpen(const std::string& url) {
  // Finished handlers from earlier launches are collected here, so they don't pile up as zombies
  // during a long run.
  ReapChildren();
  // argv needs writable, null-terminated char pointers, so both strings are local copies that
  // outlive the spawn call.
  std::string program = "xdg-open";
  std::string arg = url;
  char* argv[] = {program.data(), arg.data(), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
  // posix_spawnp returns the error number itself instead of setting errno. Zero means a process
  // was created, not that the address was opened.
  if (rc != 0) {
    Log::Warning("Could not start xdg-open: error " + std::to_string(rc) + ".");
    return false;
  }
  g_children.push_back(pid);
  return true;
}
#endif

void Application::Quit() { g_quit = true; }
bool Application::quitRequested() { return g_quit || g_signalled != 0; }
void Application::ClearQuit() {
  g_quit = false;
  g_signalled = 0;
}

void Application::QuitOnSignals() {
  struct sigaction action = {};
  // The handler does nothing but store to a volatile sig_atomic_t, because logging, locking or
  // allocating isn't allowed in signal context.
  action.sa_handler = [](int) { g_signalled = 1; };
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM}) sigaction(signal, &action, nullptr);
}

const std::string& Application::identifier() { return g_identifier; }
void Application::SetIdentifier(std::string id) { g_identifier = std::move(id); }

int Application::targetFrameRate() {
  World* w = World::Active();
  return w ? w->targetFrameRate : 60;
}

void Application::SetTargetFrameRate(int framesPerSecond) {
  // Without an active world the value is dropped, and targetFrameRate() goes on reporting 60.
  if (World* w = World::Active()) w->targetFrameRate = framesPerSecond;
}

void Application::SetCursorVisible(bool visible) {
  g_cursorVisible = visible;
  if (g_window) g_window->SetCursorVisible(visible);
}
bool Application::cursorVisible() { return g_cursorVisible; }

void Application::SetCursorLocked(bool locked) {
  g_cursorLocked = locked;
  if (g_window) g_window->SetCursorLocked(locked);
}
bool Application::cursorLocked() { return g_cursorLocked; }

Window* Application::window() { return g_window; }

// Only settings that differ from the defaults are pushed, so a new window is expected to start
// with its cursor visible and unlocked. Null just unregisters the window.
void Application::SetWindow(Window* window) {
  g_window = window;
  if (!window) return;
  if (!g_cursorVisible) window->SetCursorVisible(false);
  if (g_cursorLocked) window->SetCursorLocked(true);
}

#ifdef __EMSCRIPTEN__
// The browser owns the loop: each animation frame calls one world frame. This call does not return, and
// main()'s stack is gone afterwards, so the world must not live there.
int Application::Run(World& world, int maxFrames) {
  struct Loop {
    World* world;
    double last;
    int frames;
    int maxFrames;
  };
  // Static because the callback keeps using it after this function's stack has been unwound.
  static Loop loop;
  loop = {&world, emscripten_get_now(), 0, maxFrames};
  emscripten_set_main_loop_arg(
      [](void* arg) {
        Loop& l = *static_cast<Loop*>(arg);
        if (Application::quitRequested() || (l.maxFrames >= 0 && l.frames >= l.maxFrames)) {
          emscripten_cancel_main_loop();
          return;
        }
        const double now = emscripten_get_now();
        // Timestamps are in milliseconds, hence the division. The first frame has no predecessor
        // and gets a nominal 1/60 s.
        const float dt = l.frames == 0 ? 1.0f / 60.0f : std::min(0.1f, static_cast<float>((now - l.last) / 1000.0));
        l.last = now;
        l.world->Frame(dt);
        ++l.frames;
      },
      &loop, 0, 1);
  return 0;
}
#else
int Application::Run(World& world, int maxFrames) {
  using Clock = std::chrono::steady_clock;
  int frames = 0;
  auto last = Clock::now();
  float dt = 1.0f / 60.0f;  // the first frame has no measured length yet
  while (!quitRequested() && (maxFrames < 0 || frames < maxFrames)) {
    const auto start = Clock::now();
    world.Frame(dt);
    ++frames;
    // Read after the frame, so a rate changed during it takes effect at once. Zero or less turns
    // the sleep off.
    const int fps = world.targetFrameRate;
    const bool paced = g_window && g_window->vsync();
    if (fps > 0 && !paced) {
      const auto period = std::chrono::duration<double>(1.0 / fps);
      const auto elapsed = Clock::now() - start;
      // At 50 fps the period is 20 ms, so a frame that took 5 ms sleeps about 15 ms.
      if (elapsed < period) std::this_thread::sleep_for(period - elapsed);
    }
    const auto now = Clock::now();
    // Measured from the end of the previous pass, so the sleep is included. After a 2 s stall the
    // world still advances by only 0.1 s.
    dt = std::min(0.1f, std::chrono::duration<float>(now - last).count());
    last = now;
  }
  // Doesn't wait: handlers still running stay in the list for a later call.
  ReapChildren();
  return frames;
}
#endif

}  // namespace platform
