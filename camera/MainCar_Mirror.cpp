/*
 * Flips a camera's picture left to right and decides in each update whether that camera runs.
 * Awake finds the camera and the vehicle and mirrors the projection, OnEnable hooks handlers
 * around rendering that swap face culling, and Update switches the camera on or off. With a
 * surface set, image_ links the steps: Awake creates it and Update refuses to draw without it.
 */
#include "camera/MainCar_Mirror.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderTexture.h"
#include "vehicle/MainCarControllerVV3.h"

using namespace platform;

void MainCar_Mirror::Awake() {
  cam = GetComponent<Camera>();
  if (cam) {
    cam->ResetWorldToCameraMatrix();
    cam->ResetProjectionMatrix();
    // The scale is on the right, so it negates view-space x before projecting: a point at x = 2
    // lands where -2 would. The reset above matters, because flipping an already flipped matrix
    // would undo the mirror.
    cam->SetProjectionMatrix(cam->projectionMatrix() * glm::scale(Mat4(1.0f), Vec3(-1.0f, 1.0f, 1.0f)));
  } else {
    Log::Warning("MainCar_Mirror on \"" + gameObject().name + "\" has no Camera on its object; it draws nothing");
  }
  carController = GetComponentInParent<MainCarControllerVV3>();
  if (cam && surface) {
    // A size of 0 leaves image_ null, and Update then keeps the camera off.
    const int size = QualitySettings::mirrorTextureSize();
    if (size > 0) {
      // Twice as wide as tall: the glass's thirds are the left, middle and right mirrors.
      image_ = std::make_shared<RenderTexture>(size * 2, size);
      image_->name = gameObject().name + " Image";
      cam->targetTexture = image_;
      if (Material* m = surface->material()) m->mainRenderTexture = image_;
    }
  }
  if (!carController) {
    Log::Warning("MainCar_Mirror on \"" + gameObject().name + "\" is not below a vehicle; it stays off");
    if (cam) cam->SetEnabled(false);
  }
}

void MainCar_Mirror::OnEnable() {
  if (cam) {
    cam->onPreRender.Add(this, &MainCar_Mirror::BeforeRender);
    cam->onPostRender.Add(this, &MainCar_Mirror::AfterRender);
    hooked_ = cam;
  }
  StartCoroutine(DrawOnTopAtEndOfFrame());
}

void MainCar_Mirror::OnDisable() {
  // A camera destroyed before us took its hooks with it.
  if (hooked_) {
    hooked_->onPreRender.Remove(this, &MainCar_Mirror::BeforeRender);
    hooked_->onPostRender.Remove(this, &MainCar_Mirror::AfterRender);
  }
  hooked_ = nullptr;
}

Routine MainCar_Mirror::DrawOnTopAtEndOfFrame() {
  co_await EndOfFrame{};
  if (cam) cam->depth = 1.0f;
}

void MainCar_Mirror::BeforeRender(Camera& camera) { camera.invertCulling = true; }

void MainCar_Mirror::AfterRender(Camera& camera) { camera.invertCulling = false; }

void MainCar_Mirror::Update() {
  if (!cam) return;
  bool draw = carController && carController->canControl;
  if (surface) {
    // A mirror on the car is worth a scene pass only while someone sits close enough to see it.
    const Camera* viewer = Camera::main();
    // The mirror camera must not count as its own viewer, since its distance would be 0 and pass
    // the test.
    draw = draw && image_ && viewer && viewer != cam.get() &&
           Distance(viewer->transform().position(), transform().position()) <= drawDistance;
  }
  if (cam->enabled() != draw) cam->SetEnabled(draw);
}
