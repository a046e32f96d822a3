/*
 * Uploads a Texture's pixels to a GL texture object on demand and remembers which version it sent.
 * While the version and the GL context stay the same, Ensure returns the existing name without
 * touching GL state.
 */
#include "platform/render/GpuTexture.h"

#include "platform/render/GL.h"
#include "platform/render/Texture.h"

namespace platform {

unsigned GpuTexture::Ensure(const Texture& texture) {
  if (handle_ && handle_.InCurrentContext() && version_ == texture.version()) return handle_.get();
  // A handle from another context cannot be reused here, so a new texture object is made for the
  // current one.
  if (!handle_.InCurrentContext()) handle_ = GLHandle::Create(GLObjectKind::Texture);
  if (!handle_) return 0;
  glBindTexture(GL_TEXTURE_2D, handle_.get());
  // Rows are read without padding, whatever alignment earlier GL code left set.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width(), texture.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
               texture.pixels().data());
  const bool mips = texture.filter == TextureFilter::Trilinear;
  if (mips) glGenerateMipmap(GL_TEXTURE_2D);
  const GLint mag = texture.filter == TextureFilter::Point ? GL_NEAREST : GL_LINEAR;
  // Only minification can use mipmaps, so Trilinear still magnifies with plain GL_LINEAR.
  const GLint min = mips ? GL_LINEAR_MIPMAP_LINEAR : mag;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
  const GLint wrap = texture.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  version_ = texture.version();
  return handle_.get();
}

}  // namespace platform
