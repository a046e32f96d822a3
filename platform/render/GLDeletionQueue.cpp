/*
 * Holds kind and name pairs until Drain passes each to DeleteNow, which picks the matching GL
 * delete call.
 */
#include "platform/render/GLDeletionQueue.h"

#include "platform/render/GL.h"

namespace platform {

void GLDeletionQueue::DeleteNow(GLObjectKind kind, unsigned name) {
  GLuint n = name;
  switch (kind) {
    case GLObjectKind::Buffer:
      glDeleteBuffers(1, &n);
      break;
    case GLObjectKind::VertexArray:
      glDeleteVertexArrays(1, &n);
      break;
    case GLObjectKind::Texture:
      glDeleteTextures(1, &n);
      break;
    case GLObjectKind::Renderbuffer:
      glDeleteRenderbuffers(1, &n);
      break;
    case GLObjectKind::Framebuffer:
      glDeleteFramebuffers(1, &n);
      break;
    case GLObjectKind::Program:
      glDeleteProgram(n);
      break;
    case GLObjectKind::Shader:
      glDeleteShader(n);
      break;
  }
}

// Names are plain numbers that different contexts can reuse, so draining under the wrong context
// could delete unrelated objects. Clearing afterwards prevents a second deletion.
void GLDeletionQueue::Drain() {
  for (const auto& [kind, name] : pending_) DeleteNow(kind, name);
  pending_.clear();
}

}  // namespace platform
