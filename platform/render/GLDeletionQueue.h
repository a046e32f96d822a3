#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace platform {

/// The kinds of GL object a GLHandle can own.
enum class GLObjectKind : uint8_t { Buffer, VertexArray, Texture, Renderbuffer, Framebuffer, Program, Shader };

/// GL names released while their context was not current; freed the next time it is.
/// One per GL context; a GLHandle holds a weak reference, so a handle that outlives its context
/// frees nothing (the context took its objects with it).
class GLDeletionQueue {
 public:
  /// Queues a name for deletion.
  void Push(GLObjectKind kind, unsigned name) { pending_.emplace_back(kind, name); }
  /// Deletes every queued name now; the owning context must be current.
  void Drain();
  /// Deletes one name at once; the owning context must be current.
  static void DeleteNow(GLObjectKind kind, unsigned name);
  size_t pending() const { return pending_.size(); }

 private:
  std::vector<std::pair<GLObjectKind, unsigned>> pending_;
};

}  // namespace platform
