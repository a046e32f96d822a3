#pragma once

#include <memory>
#include <string>

#include "platform/render/GLDeletionQueue.h"

struct SDL_Window;

namespace platform {

/// Owns one SDL OpenGL context and the queue of GL names waiting to be freed in it.
class GLContext {
 public:
  /// Creates a context for `window` (which was made with the matching GL attributes) and makes it
  /// current. nullptr, with the reason logged, when the driver refuses.
  static std::unique_ptr<GLContext> Create(SDL_Window* window);
  ~GLContext();
  GLContext(const GLContext&) = delete;
  GLContext& operator=(const GLContext&) = delete;

  /// Makes this context current on `window`; false (logged) when SDL refuses.
  bool MakeCurrent(SDL_Window* window);
  /// The context made current last through MakeCurrent or Create, if it still lives.
  static GLContext* current();

  const std::shared_ptr<GLDeletionQueue>& deletionQueue() const { return queue_; }
  /// True for an OpenGL ES context (GLSL ES 3.00 shaders).
  bool isES() const { return es_; }
  /// GL_VERSION and GL_RENDERER strings.
  const std::string& version() const { return version_; }
  const std::string& renderer() const { return renderer_; }

 private:
  GLContext() = default;
  void* context_ = nullptr;  // SDL_GLContext
  SDL_Window* window_ = nullptr;
  std::shared_ptr<GLDeletionQueue> queue_ = std::make_shared<GLDeletionQueue>();
  bool es_ = false;
  std::string version_;
  std::string renderer_;
};

}  // namespace platform
