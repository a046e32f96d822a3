#pragma once

#include <memory>
#include <string>
#include <string_view>

struct SDL_Window;

namespace platform {

/// How a window and its GL context are asked for.
struct WindowOptions {
  std::string title = "CityDrive";
  int width = 1280;  // logical size in points
  int height = 720;
  bool resizable = true;
  bool highDpi = true;      // drawable size may exceed the logical size on dense screens
  bool hidden = false;      // tools and tests that only read pixels back
  bool fullscreen = false;  // desktop-sized borderless fullscreen
#ifdef __EMSCRIPTEN__
  bool openGLES = true;  // browsers offer WebGL2, which is OpenGL ES 3.0
#else
  bool openGLES = false;  // ask for OpenGL ES 3.0 instead of desktop 3.3 core
#endif
};

/// An SDL window that can carry an OpenGL context. Holds one reference on SDL's video subsystem.
/// Headless machines use SDL_VIDEODRIVER=offscreen, which gives the same window without a display.
class Window {
 public:
  /// Opens the window; nullptr, with the reason logged, when SDL cannot.
  static std::unique_ptr<Window> Create(const WindowOptions& options);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  SDL_Window* sdl() const { return window_; }
  /// SDL's id of the window, as carried by its window events.
  uint32_t id() const;

  /// Logical size in points.
  int width() const;
  int height() const;
  /// Size in pixels of the GL drawable (larger than the logical size on high-DPI screens).
  int drawableWidth() const;
  int drawableHeight() const;
  /// Resizes the window; sizes below 1 are refused with a warning.
  void SetSize(int width, int height);

  /// Desktop fullscreen on or off; false when SDL refuses (the window keeps its mode).
  bool SetFullscreen(bool fullscreen);
  bool isFullscreen() const;
  void ToggleFullscreen() { SetFullscreen(!isFullscreen()); }

  /// Swap interval 1 (on) or 0 (off) for the current context; false when the driver refuses.
  bool SetVSync(bool on);
  bool vsync() const { return vsync_; }

  void SetTitle(std::string_view title);

  /// Shows or hides the mouse cursor over the window.
  void SetCursorVisible(bool visible);
  bool cursorVisible() const { return cursorVisible_; }
  /// Locks the cursor (relative mouse mode: hidden, motion still reported) or frees it.
  void SetCursorLocked(bool locked);
  bool cursorLocked() const { return cursorLocked_; }

  /// Shows the back buffer.
  void Swap();

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  bool vsync_ = false;
  bool cursorVisible_ = true;
  bool cursorLocked_ = false;
};

}  // namespace platform
