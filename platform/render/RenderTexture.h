#pragma once

#include <memory>
#include <string>

namespace platform {

class FrameTarget;

/// An off-screen colour + depth image a camera can draw into (mirrors, monitors) and a material or
/// UI image can show. The GPU side is made on first use.
class RenderTexture {
 public:
  /// A width x height target; sides below 1 become 1 (logged).
  RenderTexture(int width, int height, bool depth = true);
  ~RenderTexture();
  RenderTexture(const RenderTexture&) = delete;
  RenderTexture& operator=(const RenderTexture&) = delete;

  std::string name;
  int width() const { return width_; }
  int height() const { return height_; }
  bool hasDepth() const { return depth_; }
  /// Changes the size; the GPU image is remade on next use. Sides below 1 are refused (logged).
  bool SetSize(int width, int height);

  /// The GPU side; used by the renderer only.
  FrameTarget& target() const;

 private:
  int width_;
  int height_;
  bool depth_;
  mutable std::unique_ptr<FrameTarget> target_;
};

}  // namespace platform
