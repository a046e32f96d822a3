#pragma once

#include <memory>

#include "platform/scene/Scene.h"

namespace platform {
class Camera;
class MeshRenderer;
class RenderTexture;
}  // namespace platform
class MainCarControllerVV3;

// A rear-view mirror camera inside a vehicle: draws a horizontally flipped image (into the render
// texture the scene gives its camera) while the vehicle is under control, and nothing otherwise.
class MainCar_Mirror : public platform::Component {
 public:
  platform::Ref<platform::Camera> cam;                // the render camera on this object
  platform::Ref<MainCarControllerVV3> carController;  // the vehicle above it
  /// The mirror glass that shows the image (optional). With one, the camera draws into a texture of
  /// the quality level's mirror size that the glass shows, and only while the viewer is within
  /// `drawDistance` (hood and driver views); at the lowest level the glass stays plain.
  platform::Ref<platform::MeshRenderer> surface;
  float drawDistance = 4.0f;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  // The flip reverses the triangle winding, so faces are culled the other way round while it draws.
  void BeforeRender(platform::Camera& camera);
  void AfterRender(platform::Camera& camera);
  platform::Routine DrawOnTopAtEndOfFrame();

  platform::Ref<platform::Camera> hooked_;  // the camera whose render hooks carry our handlers
  std::shared_ptr<platform::RenderTexture> image_;
};
