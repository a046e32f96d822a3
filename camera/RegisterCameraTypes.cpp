/*
 * Binds text names to the camera component classes, their public members and their enum values.
 * RegisterCameraTypes is the entry point and passes one shared registry through the whole
 * sequence: first the render camera, if it is not yet known, then the rig and its modes, the view
 * anchors, the other cameras and the mirror. Nothing is created or configured here; the calls only
 * describe types.
 */
#include "camera/RegisterCameraTypes.h"

#include "camera/MainCar_Camera.h"
#include "camera/MainCar_CameraCarSelection.h"
#include "camera/MainCar_CinematicCamera.h"
#include "camera/MainCar_FOVForCinematicCamera.h"
#include "camera/MainCar_FixedCamera.h"
#include "camera/MainCar_HoodCamera.h"
#include "camera/MainCar_Mirror.h"
#include "camera/MainCar_WheelCamera.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

using namespace platform;

namespace {

void RegisterRenderCamera(TypeRegistry& r) {
  // The render camera belongs to the rig's layout; registered here unless the renderer has done it.
  if (r.Find<Camera>()) return;
  // The early return above skips these names together with the component, so whoever registers
  // Camera first is also the one to name its clear flags. They come before the component because
  // its clearFlags member has this type.
  r.EnumValues<CameraClearFlags>({{"Skybox", CameraClearFlags::Skybox},
                                  {"SolidColor", CameraClearFlags::SolidColor},
                                  {"Depth", CameraClearFlags::Depth},
                                  {"Nothing", CameraClearFlags::Nothing}});
  // Each entry pairs a string with a member pointer. Renaming a member breaks the build until the
  // pointer is updated, but the string is independent and has to keep matching the name used in
  // scene data.
  r.Component<Camera>("Camera")
      .Field("orthographic", &Camera::orthographic)
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("depth", &Camera::depth)
      .Field("clearFlags", &Camera::clearFlags)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("cullingMask", &Camera::cullingMask);
}

}  // namespace

void RegisterCameraTypes() {
  TypeRegistry& r = TypeRegistry::Get();
  RegisterRenderCamera(r);

  using C = MainCar_Camera;
  // Each name is tied to an enumerator rather than to a number, so reordering CameraMode does not
  // change which mode "FPS" selects. A new mode needs its own entry here to have a text name.
  r.EnumValues<C::CameraMode>({{"TPS", C::CameraMode::TPS},
                               {"FPS", C::CameraMode::FPS},
                               {"WHEEL", C::CameraMode::WHEEL},
                               {"FIXED", C::CameraMode::FIXED},
                               {"CINEMATIC", C::CameraMode::CINEMATIC},
                               {"TOP", C::CameraMode::TOP}});
  // Only the members listed here are exposed by name, so a new setting on the rig needs a line of
  // its own. No ranges are given for pairs such as minOrbitY and maxOrbitY; keeping them in order
  // is left to the data or the component.
  r.Component<C>("MainCar_Camera")
      .Field("isRendering", &C::isRendering)
      .Field("pivot", &C::pivot)
      .Field("cameraMode", &C::cameraMode)
      .Field("useTopCameraMode", &C::useTopCameraMode)
      .Field("useHoodCameraMode", &C::useHoodCameraMode)
      .Field("useOrbitInTPSCameraMode", &C::useOrbitInTPSCameraMode)
      .Field("useOrbitInHoodCameraMode", &C::useOrbitInHoodCameraMode)
      .Field("useWheelCameraMode", &C::useWheelCameraMode)
      .Field("useFixedCameraMode", &C::useFixedCameraMode)
      .Field("useCinematicCameraMode", &C::useCinematicCameraMode)
      .Field("useOrthoForTopCamera", &C::useOrthoForTopCamera)
      .Field("useOcclusion", &C::useOcclusion)
      .Field("occlusionLayerMask", &C::occlusionLayerMask)
      .Field("useAutoChangeCamera", &C::useAutoChangeCamera)
      .Field("topCameraAngle", &C::topCameraAngle)
      .Field("maximumZDistanceOffset", &C::maximumZDistanceOffset)
      .Field("topCameraDistance", &C::topCameraDistance)
      .Field("TPSDistance", &C::TPSDistance)
      .Field("TPSHeight", &C::TPSHeight)
      .Field("TPSRotationDamping", &C::TPSRotationDamping)
      .Field("TPSTiltMaximum", &C::TPSTiltMaximum)
      .Field("TPSTiltMultiplier", &C::TPSTiltMultiplier)
      .Field("TPSYawAngle", &C::TPSYawAngle)
      .Field("TPSPitchAngle", &C::TPSPitchAngle)
      .Field("TPSOffsetX", &C::TPSOffsetX)
      .Field("TPSOffsetY", &C::TPSOffsetY)
      .Field("TPSAutoFocus", &C::TPSAutoFocus)
      .Field("TPSAutoReverse", &C::TPSAutoReverse)
      .Field("TPSCollision", &C::TPSCollision)
      .Field("TPSOffset", &C::TPSOffset)
      .Field("targetFieldOfView", &C::targetFieldOfView)
      .Field("TPSMinimumFOV", &C::TPSMinimumFOV)
      .Field("TPSMaximumFOV", &C::TPSMaximumFOV)
      .Field("hoodCameraFOV", &C::hoodCameraFOV)
      .Field("wheelCameraFOV", &C::wheelCameraFOV)
      .Field("minimumOrtSize", &C::minimumOrtSize)
      .Field("maximumOrtSize", &C::maximumOrtSize)
      .Field("minOrbitY", &C::minOrbitY)
      .Field("maxOrbitY", &C::maxOrbitY)
      .Field("orbitXSpeed", &C::orbitXSpeed)
      .Field("orbitYSpeed", &C::orbitYSpeed)
      .Field("orbitSmooth", &C::orbitSmooth)
      .Field("orbitReset", &C::orbitReset);

  // The two view anchors are registered by name alone, with no fields to set from data.
  r.Component<MainCar_HoodCamera>("MainCar_HoodCamera");
  r.Component<MainCar_WheelCamera>("MainCar_WheelCamera");
  using F = MainCar_FixedCamera;
  r.Component<F>("MainCar_FixedCamera")
      .Field("maxDistance", &F::maxDistance)
      .Field("minimumFOV", &F::minimumFOV)
      .Field("maximumFOV", &F::maximumFOV);
  using K = MainCar_CinematicCamera;
  r.Component<K>("MainCar_CinematicCamera").Field("pivot", &K::pivot).Field("targetFOV", &K::targetFOV);
  // FOV here and targetFOV above belong to different components, so one name cannot stand in for
  // the other in data.
  r.Component<MainCar_FOVForCinematicCamera>("MainCar_FOVForCinematicCamera")
      .Field("FOV", &MainCar_FOVForCinematicCamera::FOV);
  using S = MainCar_CameraCarSelection;
  r.Component<S>("MainCar_CameraCarSelection")
      .Field("target", &S::target)
      .Field("distance", &S::distance)
      .Field("xSpeed", &S::xSpeed)
      .Field("ySpeed", &S::ySpeed)
      .Field("yMinLimit", &S::yMinLimit)
      .Field("yMaxLimit", &S::yMaxLimit)
      .Field("selfTurn", &S::selfTurn);
  // The mirror's cam and carController are left out because Awake looks them up from the object
  // and its parents. Leaving surface unset selects the mode without a glass, in which Update
  // ignores drawDistance and the camera follows the vehicle's canControl alone.
  r.Component<MainCar_Mirror>("MainCar_Mirror")
      .Field("surface", &MainCar_Mirror::surface)
      .Field("drawDistance", &MainCar_Mirror::drawDistance);
}
