/*
 * Ties a GL name to its context through a weak reference to that context's deletion queue, which
 * also serves as the context's identity. Create and Adopt record the queue, and Reset uses it to
 * decide the name's fate; destruction and move assignment both go through Reset.
 */
#include "platform/render/GLHandle.h"

#include "platform/render/GL.h"
#include "platform/render/GLContext.h"

namespace platform {

GLHandle GLHandle::Create(GLObjectKind kind) {
  GLContext* ctx = GLContext::current();
  if (!ctx) return {};
  GLuint n = 0;
  switch (kind) {
    case GLObjectKind::Buffer:
      glGenBuffers(1, &n);
      break;
    case GLObjectKind::VertexArray:
      glGenVertexArrays(1, &n);
      break;
    case GLObjectKind::Texture:
      glGenTextures(1, &n);
      break;
    case GLObjectKind::Renderbuffer:
      glGenRenderbuffers(1, &n);
      break;
    case GLObjectKind::Framebuffer:
      glGenFramebuffers(1, &n);
      break;
    case GLObjectKind::Program:
      n = glCreateProgram();
      break;
    case GLObjectKind::Shader:
      return {};  // shaders need a stage: use Adopt
  }
  // If GL returned 0, Adopt turns it into an empty handle.
  return Adopt(kind, n);
}

GLHandle GLHandle::Adopt(GLObjectKind kind, unsigned name) {
  GLHandle h;
  GLContext* ctx = GLContext::current();
  if (!ctx || name == 0) return h;
  h.kind_ = kind;
  h.name_ = name;
  h.queue_ = ctx->deletionQueue();
  return h;
}

GLHandle::~GLHandle() { Reset(); }

GLHandle::GLHandle(GLHandle&& other) noexcept
    : kind_(other.kind_), name_(other.name_), queue_(std::move(other.queue_)) {
  // A zero name makes the source's destructor do nothing, so the object is freed once.
  other.name_ = 0;
}

GLHandle& GLHandle::operator=(GLHandle&& other) noexcept {
  // Without this check, self-assignment would free the object it is meant to keep.
  if (this != &other) {
    Reset();
    kind_ = other.kind_;
    name_ = other.name_;
    queue_ = std::move(other.queue_);
    other.name_ = 0;
  }
  return *this;
}

bool GLHandle::InCurrentContext() const {
  GLContext* ctx = GLContext::current();
  if (!ctx || name_ == 0) return false;
  auto q = queue_.lock();
  return q && q.get() == ctx->deletionQueue().get();
}

void GLHandle::Reset() {
  if (name_ == 0) return;
  // An expired queue means the context is gone, so the name is simply forgotten.
  if (auto q = queue_.lock()) {
    GLContext* ctx = GLContext::current();
    if (ctx && ctx->deletionQueue().get() == q.get())
      GLDeletionQueue::DeleteNow(kind_, name_);
    else
      q->Push(kind_, name_);
  }
  name_ = 0;
  queue_.reset();
}

}  // namespace platform
