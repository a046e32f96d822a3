/*
 * Opens an SDL window ready for OpenGL and passes size, fullscreen, vsync and cursor requests on
 * to SDL. Create takes a reference on the video subsystem, sets the GL attributes, then opens the
 * window; the destructor destroys the window before giving that reference back. No GL context is
 * made here, so one must be current before SetVSync is called. Sizes and the fullscreen state are
 * read from SDL on each call, while vsync and the cursor state are remembered in fields.
 */
#include "platform/render/Window.h"

#include <SDL.h>

#include "platform/core/Log.h"

namespace platform {

std::unique_ptr<Window> Window::Create(const WindowOptions& options) {
  // Checked before SDL is touched, so this exit has nothing to undo.
  if (options.width < 1 || options.height < 1) {
    Log::Error("Window size " + std::to_string(options.width) + "x" + std::to_string(options.height) +
               " is not valid; both sides must be at least 1.");
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Log::Error(std::string("Could not start SDL video: ") + SDL_GetError());
    return nullptr;
  }
  // GL attributes are global to SDL and apply to windows created later, so settings left from an
  // earlier window are cleared and the new ones set before SDL_CreateWindow.
  SDL_GL_ResetAttributes();
  if (options.openGLES) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  } else {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  }
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* raw = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     options.width, options.height, flags);
  if (!raw) {
    Log::Error(std::string("Could not open a window: ") + SDL_GetError());
    // Balances SDL_InitSubSystem by hand, as there is no Window yet whose destructor would do it.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  // The constructor is private, which rules out std::make_unique.
  std::unique_ptr<Window> w(new Window());
  w->window_ = raw;
  return w;
}

Window::~Window() {
  if (!window_) return;
  // Relative mode and cursor visibility belong to SDL as a whole, not to one window, so they would
  // outlast this one.
  if (cursorLocked_) SDL_SetRelativeMouseMode(SDL_FALSE);
  if (!cursorVisible_) SDL_ShowCursor(SDL_ENABLE);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

uint32_t Window::id() const { return SDL_GetWindowID(window_); }

int Window::width() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return w;
}

int Window::height() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return h;
}

int Window::drawableWidth() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  // Falls back to the logical width when SDL reports no drawable size.
  return w > 0 ? w : width();
}

int Window::drawableHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return h > 0 ? h : height();
}

void Window::SetSize(int w, int h) {
  if (w < 1 || h < 1) {
    Log::Warning("Window size " + std::to_string(w) + "x" + std::to_string(h) +
                 " refused; both sides must be at least 1.");
    return;
  }
  SDL_SetWindowSize(window_, w, h);
}

bool Window::SetFullscreen(bool fullscreen) {
  if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warning(std::string("Could not change fullscreen mode: ") + SDL_GetError());
    return false;
  }
  return true;
}

// SDL_WINDOW_FULLSCREEN_DESKTOP includes the plain SDL_WINDOW_FULLSCREEN bit, so this is true for
// either kind of fullscreen.
bool Window::isFullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

bool Window::SetVSync(bool on) {
  // On refusal vsync_ keeps its old value, so vsync() reports the last setting that was accepted.
  if (SDL_GL_SetSwapInterval(on ? 1 : 0) != 0) {
    Log::Warning(std::string("Could not change vsync: ") + SDL_GetError());
    return false;
  }
  vsync_ = on;
  return true;
}

// Copied into a std::string because a string_view need not end in a zero, which SDL expects.
void Window::SetTitle(std::string_view title) { SDL_SetWindowTitle(window_, std::string(title).c_str()); }

void Window::SetCursorVisible(bool visible) {
  SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
  cursorVisible_ = visible;
}

void Window::SetCursorLocked(bool locked) {
  // Offscreen and dummy windows have no pointer to lock: the request is kept, nothing to warn about.
  const char* driver = SDL_GetCurrentVideoDriver();
  // The driver name is null when video is not running, so it is tested before the comparison.
  if (driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy")) {
    cursorLocked_ = locked;
    return;
  }
  if (SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE) != 0) {
    Log::Warning(std::string("Could not change the cursor lock: ") + SDL_GetError());
    return;
  }
  cursorLocked_ = locked;
}

void Window::Swap() { SDL_GL_SwapWindow(window_); }

}  // namespace platform
