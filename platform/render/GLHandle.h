#pragma once

#include <memory>

#include "platform/render/GLDeletionQueue.h"

namespace platform {

/// Move-only owner of one GL object name. Freed at once when its context is current, queued on the
/// context otherwise, dropped when the context is already gone.
class GLHandle {
 public:
  GLHandle() = default;
  /// Makes a new object of `kind` in the current context; empty when no context is current.
  static GLHandle Create(GLObjectKind kind);
  /// Adopts a name made in the current context (programs and shaders come from glCreate*).
  static GLHandle Adopt(GLObjectKind kind, unsigned name);
  ~GLHandle();
  GLHandle(GLHandle&& other) noexcept;
  GLHandle& operator=(GLHandle&& other) noexcept;
  GLHandle(const GLHandle&) = delete;
  GLHandle& operator=(const GLHandle&) = delete;

  unsigned get() const { return name_; }
  explicit operator bool() const { return name_ != 0; }
  /// True while the object lives in the context that is current now.
  bool InCurrentContext() const;
  /// Frees the object now (or queues it) and leaves the handle empty.
  void Reset();

 private:
  GLObjectKind kind_ = GLObjectKind::Buffer;
  unsigned name_ = 0;
  std::weak_ptr<GLDeletionQueue> queue_;
};

}  // namespace platform
