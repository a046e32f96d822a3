#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

class Window;
class World;

/// App-wide services: quitting, opening web and store addresses, the app's package identifier,
/// frame pacing, cursor state and the windowed main loop.
class Application {
 public:
  /// Starts a URL in the system's handler; true when it was handed over.
  using UrlLauncher = std::function<bool(const std::string& url)>;

  /// Opens a web or store address. Only http:, https: and market: addresses without control
  /// characters are accepted; anything else is refused with a warning naming what was wrong.
  static bool OpenURL(std::string_view url);
  /// Why `url` would be refused, or "" when OpenURL would accept it.
  static std::string CheckUrl(std::string_view url);
  /// Replaces how accepted addresses are started (tests record them); nullptr restores xdg-open.
  static void SetUrlLauncher(UrlLauncher launcher);
  /// The default launcher: xdg-open started through posix_spawnp with the address as its one
  /// argument, never through a shell.
  static bool LaunchWithXdgOpen(const std::string& url);

  /// Asks the main loop to stop after the current frame.
  static void Quit();
  /// True after Quit(), a window close, or SIGINT/SIGTERM once QuitOnSignals() has run.
  static bool quitRequested();
  /// SIGINT and SIGTERM become a quit request, so Ctrl+C and `kill` end the run in order (the
  /// caller's clean-up runs, the exit code is the caller's) instead of killing the process.
  static void QuitOnSignals();
  /// Clears a quit request (a new run in the same process, tests).
  static void ClearQuit();

  /// The store package identifier, as in "market://details?id=" + identifier().
  static const std::string& identifier();
  static void SetIdentifier(std::string id);
  /// The desktop build is never a phone.
  static bool isMobilePlatform() { return false; }

  /// World::targetFrameRate of the active world (60 when there is none).
  static int targetFrameRate();
  static void SetTargetFrameRate(int framesPerSecond);

  /// Cursor visibility and lock, applied to the current window now or when one opens.
  static void SetCursorVisible(bool visible);
  static bool cursorVisible();
  static void SetCursorLocked(bool locked);
  static bool cursorLocked();

  /// The window the render module opened, or nullptr; the module registers and clears it.
  static Window* window();
  static void SetWindow(Window* window);

  /// Windowed main loop: frames of measured wall time (capped at 0.1 s) until Quit() or
  /// `maxFrames` (< 0: no limit); sleeps to World::targetFrameRate unless vsync paces the
  /// window. Returns the frames run.
  static int Run(World& world, int maxFrames = -1);
};

}  // namespace platform
