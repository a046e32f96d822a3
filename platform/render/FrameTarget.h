#pragma once

#include "platform/render/GLHandle.h"
#include "platform/render/PixelBuffer.h"

namespace platform {

/// A GL framebuffer with a sampleable RGBA8 colour texture and a depth buffer, plus an optional
/// multisampled twin that is drawn into and resolved into the texture.
class FrameTarget {
 public:
  /// (Re)makes the buffers when the size, sample count or current context changed; false on failure.
  bool Ensure(int width, int height, int samples, bool depth);
  /// Binds the buffer cameras draw into (the multisampled one when there is one).
  void BindForDrawing() const;
  /// Binds the single-sampled buffer (overlay drawing, read-back).
  void BindResolved() const;
  /// Copies the multisampled image into the colour texture; nothing without multisampling.
  void Resolve() const;
  /// Reads the colour texture back; rows top first.
  PixelBuffer Read() const;

  unsigned colorTexture() const { return color_.get(); }
  unsigned resolvedFramebuffer() const { return fbo_.get(); }
  int width() const { return width_; }
  int height() const { return height_; }
  int samples() const { return samples_; }
  bool valid() const { return static_cast<bool>(fbo_); }

 private:
  GLHandle fbo_;
  GLHandle color_;
  GLHandle depth_;
  GLHandle msaaFbo_;
  GLHandle msaaColor_;
  GLHandle msaaDepth_;
  int width_ = 0;
  int height_ = 0;
  int samples_ = 0;
  bool hasDepth_ = false;
};

}  // namespace platform
