#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace platform {

class Material;

/// Projects its material's texture (or a soft round pool when it has none) along the object's +z
/// onto the opaque surfaces inside its frustum, added on top of their lighting (headlight pools,
/// light decals).
class Projector : public Component {
 public:
  float nearClipPlane = 0.1f;
  float farClipPlane = 100.0f;
  /// Vertical field of view in degrees (perspective).
  float fieldOfView = 60.0f;
  /// Width over height of the projection.
  float aspectRatio = 1.0f;
  bool orthographic = false;
  /// Half the vertical size in metres (orthographic).
  float orthographicSize = 10.0f;
  /// Colour (alpha scales the strength) and texture of the projection.
  std::shared_ptr<Material> material;
  /// Layers not projected onto (bit per layer).
  uint32_t ignoreLayers = 0;

  /// World to projector clip space.
  Mat4 viewProjection() const;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace platform
