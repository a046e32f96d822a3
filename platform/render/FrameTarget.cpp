/*
 * Builds an offscreen image from a framebuffer around a colour texture, plus a second,
 * multisampled framebuffer when at least two samples are granted. Ensure has to succeed first; a
 * frame is then drawn after BindForDrawing, copied into the texture by Resolve and fetched by
 * Read. The sample count that Ensure stores decides where BindForDrawing points and whether
 * Resolve copies.
 */
#include "platform/render/FrameTarget.h"

#include <algorithm>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/render/GL.h"

namespace platform {
namespace {

// Judges whichever framebuffer is bound at the moment, so call it before the binding changes;
// `what` only names it in the log.
bool Complete(const char* what) {
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status == GL_FRAMEBUFFER_COMPLETE) return true;
  Log::Error(std::string("The ") + what + " framebuffer is incomplete (GL status " + std::to_string(status) + ").");
  return false;
}

}  // namespace

bool FrameTarget::Ensure(int width, int height, int samples, bool depth) {
  // A live handle is not enough: framebuffer names are not shared between contexts, so a context
  // change rebuilds just as a resize does.
  if (valid() && fbo_.InCurrentContext() && width == width_ && height == height_ && samples == samples_ &&
      depth == hasDepth_)
    return true;
  *this = FrameTarget();
  fbo_ = GLHandle::Create(GLObjectKind::Framebuffer);
  color_ = GLHandle::Create(GLObjectKind::Texture);
  if (!fbo_ || !color_) return false;
  width_ = width;
  height_ = height;
  hasDepth_ = depth;

  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // Stores the granted count: with a limit of 4, a request for 8 gives 4, and a request for 1 ends
  // as 0, meaning no second framebuffer.
  samples_ = std::min(samples, static_cast<int>(maxSamples));
  if (samples_ < 2) samples_ = 0;

  glBindTexture(GL_TEXTURE_2D, color_.get());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // Only level 0 exists and GL's default minifying filter expects mipmaps, so without this the
  // texture would be incomplete when sampled.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_.get());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_.get(), 0);
  if (depth) {
    depth_ = GLHandle::Create(GLObjectKind::Renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_.get());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_.get());
  }
  bool ok = Complete("colour");

  if (ok && samples_ > 0) {
    msaaFbo_ = GLHandle::Create(GLObjectKind::Framebuffer);
    msaaColor_ = GLHandle::Create(GLObjectKind::Renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaColor_.get());
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_.get());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor_.get());
    if (depth) {
      msaaDepth_ = GLHandle::Create(GLObjectKind::Renderbuffer);
      glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth_.get());
      // Attachments of one framebuffer must agree on their sample count, so depth repeats the
      // colour buffer's.
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH24_STENCIL8, width, height);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, msaaDepth_.get());
    }
    ok = Complete("multisampled");
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Dropping everything makes valid() false, so a half-built target is never kept.
  if (!ok) *this = FrameTarget();
  return ok;
}

void FrameTarget::BindForDrawing() const {
  glBindFramebuffer(GL_FRAMEBUFFER, samples_ > 0 ? msaaFbo_.get() : fbo_.get());
}

void FrameTarget::BindResolved() const { glBindFramebuffer(GL_FRAMEBUFFER, fbo_.get()); }

void FrameTarget::Resolve() const {
  if (samples_ == 0) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_.get());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_.get());
  // A multisampled blit cannot scale, hence the equal rectangles. Depth is not copied.
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_.get());
}

PixelBuffer FrameTarget::Read() const {
  PixelBuffer out;
  if (!valid() || !fbo_.InCurrentContext()) return out;
  out.width = width_;
  out.height = height_;
  out.rgba.resize(static_cast<size_t>(width_) * height_ * 4);
  // This is the single-sampled image: with multisampling, call Resolve first or the latest drawing
  // is not in it.
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_.get());
  // Rows must be tightly packed to fit the buffer; an alignment of 8 would pad a 3-pixel row from
  // 12 to 16 bytes.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
  // GL reads bottom row first; flip so row 0 is the top.
  const size_t row = static_cast<size_t>(width_) * 4;
  std::vector<uint8_t> tmp(row);
  // Stops at half height so no pair is swapped back. With 5 rows, 0 swaps with 4, 1 with 3, and
  // row 2 stays.
  for (int y = 0; y < height_ / 2; ++y) {
    uint8_t* a = &out.rgba[static_cast<size_t>(y) * row];
    uint8_t* b = &out.rgba[static_cast<size_t>(height_ - 1 - y) * row];
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
  return out;
}

}  // namespace platform
