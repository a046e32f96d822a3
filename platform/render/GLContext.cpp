/*
 * Wraps an SDL context and tracks in one shared pointer which context is current; handles compare
 * against it to choose between deleting a name and queueing it. Switching has to go through
 * MakeCurrent, since a direct SDL call would leave that pointer stale.
 */
#include "platform/render/GLContext.h"

#include <SDL.h>

#include "platform/core/Log.h"
#include "platform/render/GL.h"

namespace platform {
namespace {
GLContext* g_current = nullptr;
}

std::unique_ptr<GLContext> GLContext::Create(SDL_Window* window) {
  if (!window) return nullptr;
  SDL_GLContext raw = SDL_GL_CreateContext(window);
  if (!raw) {
    Log::Error(std::string("Could not create an OpenGL context: ") + SDL_GetError());
    return nullptr;
  }
  std::unique_ptr<GLContext> ctx(new GLContext());
  ctx->context_ = raw;
  ctx->window_ = window;
  g_current = ctx.get();
  // This test and the string queries need a live context; SDL made the new one current when
  // creating it.
  ctx->es_ = !GLIsDesktop();
  const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  ctx->version_ = v ? v : "";
  ctx->renderer_ = r ? r : "";
  return ctx;
}

GLContext::~GLContext() {
  if (context_) {
    // Free what handles queued while another context was current, then the context itself.
    SDL_GL_MakeCurrent(window_, context_);
    g_current = this;
    queue_->Drain();
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  }
  if (g_current == this) g_current = nullptr;
}

bool GLContext::MakeCurrent(SDL_Window* window) {
  // A refused switch returns before window_ and g_current change, so both keep describing the
  // earlier state.
  if (SDL_GL_MakeCurrent(window, context_) != 0) {
    Log::Error(std::string("Could not make the OpenGL context current: ") + SDL_GetError());
    return false;
  }
  window_ = window;
  g_current = this;
  return true;
}

GLContext* GLContext::current() { return g_current; }

}  // namespace platform
