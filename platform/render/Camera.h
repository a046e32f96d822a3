#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/render/Ray.h"
#include "platform/scene/Component.h"

namespace platform {

class RenderTexture;

/// What a camera clears before drawing.
enum class CameraClearFlags {
  Skybox,      // colour from RenderSettings::skyColor, and depth
  SolidColor,  // colour from backgroundColor, and depth
  Depth,       // depth only (overlay cameras)
  Nothing,
};

/// A view into the world. Looks along its object's +z with +y up. Camera space follows the GL
/// convention (the camera looks down -z), so worldToCameraMatrix flips z and projectionMatrix is a
/// standard GL projection. Screen coordinates are pixels from the bottom-left of the target.
class Camera : public Component {
 public:
  /// A normalised rectangle of the target: 0..1 from the bottom-left.
  struct ViewRect {
    float x = 0, y = 0, width = 1, height = 1;
  };

  Camera() = default;
  /// Clones get no render hooks and keep their own matrix overrides.
  Camera(const Camera& other);

  bool orthographic = false;
  /// Vertical field of view in degrees (perspective).
  float fieldOfView = 60.0f;
  /// Half the vertical size of the view in metres (orthographic).
  float orthographicSize = 5.0f;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  /// Drawing order: lower depth draws first, so higher depth draws on top.
  float depth = 0.0f;
  ViewRect rect;
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
  /// Layers drawn (bit per layer).
  uint32_t cullingMask = 0xffffffffu;
  /// Draws into this texture instead of the screen.
  std::shared_ptr<RenderTexture> targetTexture;
  /// Swaps front and back faces while this camera draws (mirrors flip the winding).
  bool invertCulling = false;

  /// Raised just before and just after this camera draws.
  Event<Camera&> onPreRender;
  Event<Camera&> onPostRender;

  // ---- matrices ----
  /// World to camera space; follows the transform unless overridden.
  Mat4 worldToCameraMatrix() const;
  void SetWorldToCameraMatrix(const Mat4& m);
  void ResetWorldToCameraMatrix();
  /// Camera to clip space; follows the fields above unless overridden.
  Mat4 projectionMatrix() const;
  void SetProjectionMatrix(const Mat4& m);
  void ResetProjectionMatrix();
  /// The projection the fields give, ignoring any override.
  Mat4 CalculateProjectionMatrix() const;
  /// Width over height of the view; from the target unless overridden.
  float aspect() const;
  void SetAspect(float aspect);
  void ResetAspect();

  // ---- target ----
  /// Pixel size of the whole target (texture or screen).
  int targetWidth() const;
  int targetHeight() const;
  /// The view's pixels on the target: x, y from the bottom-left, width, height.
  ViewRect pixelRect() const;
  int pixelWidth() const;
  int pixelHeight() const;

  // ---- conversions ----
  /// Pixel position (x, y from the bottom-left of the target) and, in z, the distance in metres in
  /// front of the camera (negative behind).
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  /// 0..1 across the view in x and y; z as for WorldToScreenPoint.
  Vec3 WorldToViewportPoint(const Vec3& world) const;
  /// The world point at pixel (x, y) and z metres in front of the camera.
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
  /// Ray from the near plane through pixel (x, y).
  Ray ScreenPointToRay(const Vec2& screen) const;
  Ray ViewportPointToRay(const Vec2& viewport) const;

  /// The first enabled, active camera tagged "MainCamera" in the active world, or nullptr. Cached;
  /// the cache is dropped when cameras are enabled or disabled or the cached one stops qualifying.
  static Camera* main();
  /// The camera drawing right now (inside render hooks), else nullptr.
  static Camera* current();
  /// Used by the renderer around each camera's drawing.
  static void SetCurrent(Camera* camera);

  void OnEnable() override;
  void OnDisable() override;

 private:
  Mat4 view_{1.0f};
  Mat4 projection_{1.0f};
  float aspect_ = 0.0f;
  bool customView_ = false;
  bool customProjection_ = false;
  bool customAspect_ = false;
};

}  // namespace platform
