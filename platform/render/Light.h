#pragma once

#include <cstdint>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace platform {

enum class LightType { Directional, Point, Spot };

/// How a light is evaluated: per pixel (one of up to 8 per object), per vertex (cheaper, coarser),
/// or chosen by importance (Auto: pixel while slots remain, then vertex).
enum class LightRenderMode { Auto, ForcePixel, ForceVertex };

enum class LightShadows { None, Hard, Soft };

/// A light source. Directional lights shine along the object's +z; point and spot lights sit at
/// the object's position, spots aim along +z.
class Light : public Component {
 public:
  LightType type = LightType::Point;
  Color color = Color::White();
  /// Brightness multiplier of the colour.
  float intensity = 1.0f;
  /// Metres a point or spot light reaches; it fades to nothing there.
  float range = 10.0f;
  /// Full cone angle of a spot light in degrees.
  float spotAngle = 30.0f;
  LightRenderMode renderMode = LightRenderMode::Auto;
  /// Only a directional light can cast shadows (the sun); others ignore this.
  LightShadows shadows = LightShadows::None;
  /// 0..1 darkness of the shadow.
  float shadowStrength = 1.0f;
  /// Layers this light lights (bit per layer).
  uint32_t cullingMask = 0xffffffffu;

  /// Light travel direction in world space (directional and spot).
  Vec3 direction() const;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace platform
