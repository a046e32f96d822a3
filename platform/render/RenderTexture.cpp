/*
 * Stores the wanted size of an off-screen image; building or resizing one creates no FrameTarget,
 * which target() makes on its first call.
 */
#include "platform/render/RenderTexture.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/render/FrameTarget.h"

namespace platform {

RenderTexture::RenderTexture(int width, int height, bool depth)
    : width_(std::max(1, width)), height_(std::max(1, height)), depth_(depth) {
  if (width < 1 || height < 1)
    Log::Warning("RenderTexture size " + std::to_string(width) + "x" + std::to_string(height) +
                 " raised to at least 1x1.");
}

// Defined here because deleting the unique_ptr needs FrameTarget's full type, which the header
// only forward-declares.
RenderTexture::~RenderTexture() = default;

bool RenderTexture::SetSize(int width, int height) {
  // Checked before either side is written, so a refused call keeps the old size.
  if (width < 1 || height < 1) {
    Log::Error("RenderTexture '" + name + "': size " + std::to_string(width) + "x" + std::to_string(height) +
               " refused; both sides must be at least 1.");
    return false;
  }
  width_ = width;
  height_ = height;
  return true;
}

FrameTarget& RenderTexture::target() const {
  if (!target_) target_ = std::make_unique<FrameTarget>();
  return *target_;
}

}  // namespace platform
