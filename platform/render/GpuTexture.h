#pragma once

#include <cstdint>

#include "platform/render/GLHandle.h"

namespace platform {

class Texture;

/// The GL texture behind a Texture, re-uploaded when the image changes or a new context is current.
class GpuTexture {
 public:
  /// Uploads if needed and returns the GL name; 0 when no context is current.
  unsigned Ensure(const Texture& texture);
  unsigned name() const { return handle_.get(); }

 private:
  GLHandle handle_;
  uint64_t version_ = 0;
};

}  // namespace platform
