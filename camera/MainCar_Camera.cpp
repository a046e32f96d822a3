/*
 * Keeps a camera rig on the player's vehicle, in a chase view, on an anchor, or looking down from
 * above. Update reads the controls and smooths speed and field of view; LateUpdate then runs the
 * current view's routine, which places the rig or picks another view. Code that wants another view
 * only writes cameraMode: LateUpdate compares it with lastCameraMode and lets ResetCamera do the
 * parenting. A target must have a body before either step does its work, so GetTarget is tried
 * again each frame until one is found. Impacts and the focus routine write shared fields that
 * ChaseView turns into movement.
 */
#include "camera/MainCar_Camera.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "camera/MainCar_CinematicCamera.h"
#include "camera/MainCar_FixedCamera.h"
#include "camera/MainCar_GetBounds.h"
#include "camera/MainCar_HoodCamera.h"
#include "camera/MainCar_WheelCamera.h"
#include "platform/input/InputModule.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/ui/PointerEventData.h"
#include "vehicle/MainCarControllerVV3.h"
#include "vehicle/MainCar_Settings.h"

using namespace platform;

Event<GameObject*> MainCar_Camera::OnZeltCameraSpawned;

namespace {

// Must match the cases 0 to 5 in ViewAvailable: a smaller count would cut the last views out of
// the cycle.
constexpr int kViewCount = 6;
constexpr float kAutoChangeSeconds = 10.0f;

// Holds the rig enabled last. OnDisable doesn't clear it, so a disabled rig stays announced until
// another one is enabled.
Ref<MainCar_Camera>& AnnouncedRig() {
  static Ref<MainCar_Camera> rig;
  return rig;
}

// The settings name the vehicle layer; the platform has no layer-name table, so a layer number
// ("8") is what can be honoured. Empty names no layer.
uint32_t MaskWithoutLayer(const std::string& layer) {
  if (layer.empty()) return kAllLayers;
  int n = -1;
  const auto [end, ec] = std::from_chars(layer.data(), layer.data() + layer.size(), n);
  // The whole text must be the number: "8" passes, while "8a" stops early, " 8" fails on the blank
  // and "-1" fails the range. The limit of 31 also keeps the shift below defined for 32 bits.
  if (ec != std::errc() || end != layer.data() + layer.size() || n < 0 || n > 31) {
    Log::Warning("MainCar_Camera: the vehicle layer \"" + layer +
                 "\" is not a layer number 0-31, so occlusion tests include every layer");
    return kAllLayers;
  }
  // Clears one bit: layer 8 removes 0x100 and leaves the other layers in the mask.
  return kAllLayers & ~(1u << n);
}

}  // namespace

// Looks the settings up only while none are cached and returns a reference, so callers need no
// null test. Once the fallback is cached it is kept, even if an instance turns up later.
MainCar_Settings& MainCar_Camera::MainCarSettings() {
  if (!MainCarSettingsInstance) {
    MainCarSettingsInstance = MainCar_Settings::Instance();
    if (!MainCarSettingsInstance) MainCarSettingsInstance = &MainCar_Settings::Fallback();
  }
  return *MainCarSettingsInstance;
}

MainCar_Camera* MainCar_Camera::Announced() { return AnnouncedRig().get(); }

// ---- lifecycle ----

void MainCar_Camera::Awake() {
  thisCam = GetComponentInChildren<Camera>(true);
  if (thisCam) {
    GameObject* marker = world().CreateObject("Camera Direction", &thisCam->transform());
    marker->transform().SetLocalPosition(Vec3(0.0f, 0.0f, 10.0f));
    marker->transform().SetLocalRotation(IdentityQuat());
  } else {
    Log::Warning("MainCar_Camera on \"" + gameObject().name +
                 "\" has no render camera below it; it follows but draws nothing");
  }
  if (!pivot)
    Log::Warning("MainCar_Camera on \"" + gameObject().name +
                 "\" has no pivot; the shake and the top view's pull-back are skipped");
  // This buffer is reused by each occlusion ray, so room is made once here and not in the late
  // step.
  run_.hits.reserve(16);
  // The hook is shared by all vehicles, so it is set only while empty; a second rig or a hook
  // installed elsewhere changes nothing.
  if (!MainCarControllerVV3::detachCameraRigHook) MainCarControllerVV3::detachCameraRigHook = &DetachRigFrom;
}

void MainCar_Camera::OnEnable() {
  // Raised before the rig is announced: a listener that calls Announced() here still gets the
  // previous rig.
  if (!OnZeltCameraSpawned.Empty()) OnZeltCameraSpawned.Invoke(&gameObject());
  AnnouncedRig() = this;
  MainCarControllerVV3::OnMainCarPlayerCollision.Add(this, &MainCar_Camera::OnPlayerCollision);
}

// Must mirror the Add in OnEnable, or a disabled rig would go on taking impacts and a second
// enable would subscribe it again.
void MainCar_Camera::OnDisable() {
  MainCarControllerVV3::OnMainCarPlayerCollision.Remove(this, &MainCar_Camera::OnPlayerCollision);
}

// Works from the vehicle alone, without a rig instance, because it is stored as the vehicle's
// hook. It frees a rig that a hood or wheel view has parented below that vehicle.
void MainCar_Camera::DetachRigFrom(MainCarControllerVV3& vehicle) {
  if (MainCar_Camera* rig = vehicle.GetComponentInChildren<MainCar_Camera>(true))
    rig->transform().SetParent(nullptr, true);
}

// ---- target ----

void MainCar_Camera::SetTarget(GameObject* vehicle) {
  // A null object and one without a controller are both refused before anything changes, so the
  // old target keeps being followed.
  MainCarControllerVV3* car = vehicle ? vehicle->GetComponent<MainCarControllerVV3>() : nullptr;
  if (!car) {
    Log::Error(vehicle
                   ? "MainCar_Camera: \"" + vehicle->name + "\" has no MainCarControllerVV3 to follow; the target stays"
                   : std::string("MainCar_Camera: SetTarget was given no object; the target stays"));
    return;
  }
  playerCar = car;
  GetTarget();
}

void MainCar_Camera::GetTarget() {
  if (!playerCar) return;
  // Without a body there is nothing to follow; the frame step asks again every frame, so only the
  // cheap lookup repeats and the message is written once per vehicle.
  playerRigid = playerCar->GetComponent<RigidBody>();
  if (!playerRigid) {
    if (run_.rigidMissingFor.get() != playerCar.get()) {
      Log::Error("MainCar_Camera: vehicle \"" + playerCar->gameObject().name + "\" has no RigidBody to follow");
      run_.rigidMissingFor = playerCar.get();
    }
    return;
  }
  if (TPSAutoFocus) {
    // One focus at a time: a newer target replaces the one still being fitted.
    if (run_.focusRoutine) StopCoroutine(run_.focusRoutine);
    run_.focusRoutine = StartCoroutine(AutoFocus());
  }
  // The anchors must be looked up before ResetCamera, which drops to the chase view when the
  // current mode's anchor is null. Hood and wheel anchors belong to the vehicle; the fixed and
  // cinematic ones are searched for in the whole world.
  hoodCam = playerCar->GetComponentInChildren<MainCar_HoodCamera>();
  wheelCam = playerCar->GetComponentInChildren<MainCar_WheelCamera>();
  fixedCam = world().FindObjectOfType<MainCar_FixedCamera>();
  cinematicCam = world().FindObjectOfType<MainCar_CinematicCamera>();
  ResetCamera();
}

// Unparents first, since the rig may hang on an anchor of the vehicle being dropped. Afterwards
// LateUpdate does nothing and Update only makes a GetTarget call that returns at once.
void MainCar_Camera::RemoveTarget() {
  transform().SetParent(nullptr, true);
  playerCar = nullptr;
  playerRigid = nullptr;
}

// ---- views ----

bool MainCar_Camera::ViewAvailable(int count, CameraMode& mode) const {
  // The mode is written even when the answer is false, and left untouched for a count outside 0 to
  // 5, so use it only after true.
  switch (count) {
    case 0:
      mode = CameraMode::TPS;
      return true;
    case 1:
      mode = CameraMode::FPS;
      return useHoodCameraMode && hoodCam;
    case 2:
      mode = CameraMode::WHEEL;
      return useWheelCameraMode && wheelCam;
    case 3:
      mode = CameraMode::FIXED;
      return useFixedCameraMode && fixedCam;
    case 4:
      mode = CameraMode::CINEMATIC;
      return useCinematicCameraMode && cinematicCam;
    case 5:
      mode = CameraMode::TOP;
      return useTopCameraMode;
    default:
      return false;
  }
}

// Steps to the next view that is switched on and has its anchor. From count 0 with neither hood
// nor wheel view available, it passes 1 and 2 and stops at 3 if a fixed camera exists. The rig
// itself is moved later, by ResetCamera.
void MainCar_Camera::ChangeCamera() {
  // Count 0 is always available, so this ends within one round of the cycle.
  for (;;) {
    ++cameraSwitchCount;
    // Wraps the cycle, so 5 becomes 6 and then 0, the chase view; a negative count from elsewhere
    // also restarts at 0.
    if (cameraSwitchCount >= kViewCount || cameraSwitchCount < 0) cameraSwitchCount = 0;
    CameraMode mode;
    if (ViewAvailable(cameraSwitchCount, mode)) {
      cameraMode = mode;
      return;
    }
  }
}

// Leaves cameraSwitchCount alone. After the cinematic view (count 4) falls back to the chase view,
// the next change therefore goes on to 5, the top view, if that is enabled.
void MainCar_Camera::ChangeCamera(CameraMode mode) { cameraMode = mode; }

void MainCar_Camera::AttachTo(Transform& anchor) {
  transform().SetParent(&anchor, false);
  transform().SetLocalPosition(Vec3(0.0f));
  transform().SetLocalRotation(IdentityQuat());
}

void MainCar_Camera::Detach() { transform().SetParent(nullptr, true); }

// Brings the rig to a known state for the current mode, after a new target or a change of mode.
// Leftovers of the old view are cleared first, then the rig is parented or freed.
void MainCar_Camera::ResetCamera() {
  // Cleared for every mode and set again only in the fixed case, so leaving that view also ends
  // its tracking.
  if (fixedCam) fixedCam->canTrackNow = false;
  TPSTiltAngle = 0.0f;
  collisionPos = Vec3(0.0f);
  collisionRot = IdentityQuat();
  if (thisCam) {
    thisCam->transform().SetLocalPosition(Vec3(0.0f));
    thisCam->transform().SetLocalRotation(IdentityQuat());
  }
  // The top view pushes the pivot back by topCameraDistance; without this reset the next view
  // would start from that offset.
  if (pivot) {
    pivot->transform().SetLocalPosition(collisionPos);
    pivot->transform().SetLocalRotation(collisionRot);
  }
  // Only the angles are zeroed. orbitRotation keeps its value and is eased back by Orbit, in the
  // views that call it.
  orbitX = 0.0f;
  orbitY = 0.0f;
  if (thisCam) thisCam->orthographic = false;

  // A view whose anchor is gone (set directly, or destroyed since) falls back to the chase view.
  const bool anchored = (cameraMode != CameraMode::FPS || hoodCam) && (cameraMode != CameraMode::WHEEL || wheelCam) &&
                        (cameraMode != CameraMode::FIXED || fixedCam) &&
                        (cameraMode != CameraMode::CINEMATIC || cinematicCam);
  if (!anchored) cameraMode = CameraMode::TPS;

  // The hood, wheel, fixed and cinematic cases use their anchors without a test; the fallback just
  // above guarantees they are not null.
  switch (cameraMode) {
    case CameraMode::TPS:
      Detach();
      targetFieldOfView = TPSMinimumFOV;
      break;
    case CameraMode::FPS:
      AttachTo(hoodCam->transform());
      targetFieldOfView = hoodCameraFOV;
      hoodCam->FixShake();
      break;
    case CameraMode::WHEEL:
      AttachTo(wheelCam->transform());
      targetFieldOfView = wheelCameraFOV;
      break;
    case CameraMode::FIXED:
      AttachTo(fixedCam->transform());
      targetFieldOfView = 60.0f;
      fixedCam->canTrackNow = true;
      break;
    case CameraMode::CINEMATIC:
      // The anchor makes its pivot before its first frame; until then it carries the rig itself.
      AttachTo(cinematicCam->pivot ? cinematicCam->pivot->transform() : cinematicCam->transform());
      targetFieldOfView = 30.0f;
      break;
    case CameraMode::TOP:
      Detach();
      // In the top view this one value serves as both the orthographic size and the field of view
      // target.
      targetFieldOfView = minimumOrtSize;
      if (pivot) {
        pivot->transform().SetLocalPosition(Vec3(0.0f));
        pivot->transform().SetLocalRotation(IdentityQuat());
      }
      if (playerCar) {
        const Transform& car = playerCar->transform();
        targetPosition = car.position() + car.forward() * distanceOffset;
        transform().SetPosition(car.position());
      }
      break;
  }
}

// ---- frame step ----

void MainCar_Camera::SetRenderCameraActive(bool active) {
  if (!thisCam) return;
  // A render camera on the rig's own object is switched as a component: switching the object off
  // would stop the rig itself.
  if (&thisCam->gameObject() == &gameObject()) {
    thisCam->SetEnabled(active);
    return;
  }
  if (thisCam->gameObject().activeSelf() != active) thisCam->gameObject().SetActive(active);
}

// With rendering off, controls, speed and field of view stand still, but LateUpdate has no such
// test and still moves the rig.
void MainCar_Camera::Update() {
  if (!isRendering) {
    SetRenderCameraActive(false);
    return;
  }
  SetRenderCameraActive(true);
  if (!playerCar || !playerRigid) {
    GetTarget();
    return;
  }
  ReadControls();
  const float dt = Time::deltaTime();
  // The blend weight grows with frame time: 0.1 for a 0.02 s frame. The smoothed speed drives
  // pitch, zoom and the top view, so a sudden speed change doesn't jerk them.
  playerSpeed = Blend(playerSpeed, playerCar->speed, 5.0f * dt);
  // Turned into the vehicle's own axes, so that x is the sideways slip ChaseView tilts by.
  playerVelocity = playerCar->transform().InverseTransformDirection(playerRigid->velocity());
  // The views, ResetCamera and impacts only set the target; here it reaches the render camera, so
  // zoom changes are eased.
  if (thisCam) thisCam->fieldOfView = Blend(thisCam->fieldOfView, targetFieldOfView, 5.0f * dt);
}

bool MainCar_Camera::BindInput(const MainCar_Settings& s) {
  InputModule* in = world().GetModule<InputModule>();
  if (!in) return false;
  // Names are resolved to ids once for each pair of input module and settings object. Editing a
  // name inside the same settings object later isn't noticed here.
  if (in != run_.input || &s != run_.boundSettings) {
    run_.input = in;
    run_.boundSettings = &s;
    run_.mouseXAxis = in->AxisId(s.mouseXInput);
    run_.mouseYAxis = in->AxisId(s.mouseYInput);
    run_.xboxMouseXAxis = in->AxisId(s.Xbox_mouseXInput);
    run_.xboxMouseYAxis = in->AxisId(s.Xbox_mouseYInput);
    run_.xboxChangeButton = in->ButtonId(s.Xbox_changeCameraKB);
    run_.xboxLookBackButton = in->ButtonId(s.Xbox_lookBackKB);
  }
  return true;
}

void MainCar_Camera::ReadControls() {
  MainCar_Settings& s = MainCarSettings();
  using Type = MainCar_Settings::ControllerType;
  if (s.controllerType != Type::Keyboard && s.controllerType != Type::XBox360One)
    return;  // touch orbits through OnDrag
  if (!BindInput(s)) return;
  if (s.controllerType == Type::Keyboard) {
    if (run_.input->GetKeyDown(s.changeCameraKB)) ChangeCamera();
    // Added per frame without frame time: an axis of 0.5 at orbitXSpeed 50 adds 0.5. The pad
    // branch below uses half this factor.
    orbitX += run_.input->GetAxis(run_.mouseXAxis) * orbitXSpeed * 0.02f;
    orbitY -= run_.input->GetAxis(run_.mouseYAxis) * orbitYSpeed * 0.02f;
  } else {
    if (run_.input->GetButtonDown(run_.xboxChangeButton)) ChangeCamera();
    orbitX += run_.input->GetAxis(run_.xboxMouseXAxis) * orbitXSpeed * 0.01f;
    orbitY -= run_.input->GetAxis(run_.xboxMouseYAxis) * orbitYSpeed * 0.01f;
  }
}

void MainCar_Camera::OnDrag(const PointerEventData& data) {
  orbitX += data.delta.x * orbitXSpeed / 1000.0f;
  orbitY -= data.delta.y * orbitYSpeed / 1000.0f;
  // If the drag changed an angle, the next Orbit call sets this back to 2 s, so the view doesn't
  // swing home at once.
  orbitResetTimer = 0.0f;
}

void MainCar_Camera::OnDragStick(float x, float y) {
  // Stick values count a hundred times as much as drag pixels: 0.5 at orbitXSpeed 50 adds 2.5 per
  // call, where a drag of 0.5 adds 0.025.
  orbitX += x * orbitXSpeed / 10.0f;
  orbitY -= y * orbitYSpeed / 10.0f;
  orbitResetTimer = 0.0f;
}

// ---- late step ----

void MainCar_Camera::LateUpdate() {
  if (!playerCar || !playerRigid || !playerCar->gameObject().activeInHierarchy()) return;

  switch (cameraMode) {
    case CameraMode::TPS:
      ChaseView();
      // Orbit runs after ChaseView, so the rotation it works out moves the chase view one late
      // step later.
      if (useOrbitInTPSCameraMode) Orbit();
      break;
    case CameraMode::FPS:
      HoodView();
      if (useOrbitInHoodCameraMode) Orbit();
      break;
    case CameraMode::WHEEL:
      WheelView();
      break;
    case CameraMode::FIXED:
      FixedView();
      break;
    case CameraMode::CINEMATIC:
      CinematicView();
      break;
    case CameraMode::TOP:
      TopView();
      break;
  }

  // After the view's routine, so a routine's own fall-back is anchored in the same step.
  if (cameraMode != lastCameraMode) ResetCamera();
  // Stored after ResetCamera, which may itself have changed the mode to the chase view; storing it
  // earlier would cause a second reset.
  lastCameraMode = cameraMode;

  autoChangeCameraTimer += Time::deltaTime();
  // The timer runs even with the option off, so switching it on after ten seconds changes the view
  // at once.
  if (autoChangeCameraTimer > kAutoChangeSeconds && useAutoChangeCamera) {
    autoChangeCameraTimer = 0.0f;
    ChangeCamera();
  }
}

// Works in a fixed order: rotation, position behind the car, aim, offsets, pitch and tilt, pivot
// shake, and occlusion last.
void MainCar_Camera::ChaseView() {
  const float dt = Time::deltaTime();
  MainCarControllerVV3& car = *playerCar;
  const Transform& carT = car.transform();
  const Quat carRot = carT.rotation();
  const Vec3 carPos = carT.position();

  // A change of direction may turn the view by 180 degrees, so an orbit angle set for the old view
  // is dropped.
  if (car.direction != lastDirection) {
    direction = car.direction;
    orbitX = 0.0f;
    orbitY = 0.0f;
  }
  lastDirection = car.direction;

  wantedRotation = carRot;
  // Only reverse turns the view round; neutral (0) keeps it behind.
  if (TPSAutoReverse) wantedRotation = carRot * AngleAxis(direction == -1 ? 180.0f : 0.0f, kUp);

  const MainCar_Settings& s = MainCarSettings();
  bool lookBack = false;
  if (s.controllerType == MainCar_Settings::ControllerType::Keyboard && BindInput(s))
    lookBack = run_.input->GetKey(s.lookBackKB);
  else if (s.controllerType == MainCar_Settings::ControllerType::XBox360One && BindInput(s))
    lookBack = run_.input->GetButton(run_.xboxLookBackButton);
  // Applied on top of the reverse turn: looking back while reversing makes 360 degrees and shows
  // the view from behind the car again.
  if (lookBack) wantedRotation = wantedRotation * AngleAxis(180.0f, kUp);

  // Snap during the first second of the game clock so the rig starts behind the vehicle.
  if (Time::time() > 1.0f)
    currentRotation = Blend(currentRotation, wantedRotation, 1.0f - std::exp(-TPSRotationDamping * dt));
  else
    currentRotation = wantedRotation;

  const float vx = playerVelocity.x;
  // The clamp mainly gives the sign, the last factor the strength, which is full at 50. With
  // multiplier 1 and maximum 10, a slip of 10 gives 10 * -1 * 0.2 = -2.
  TPSTiltAngle = TPSTiltMultiplier * TPSTiltMaximum * Clamp(-vx, -1.0f, 1.0f) * std::min(std::abs(vx) / 50.0f, 1.0f);

  const float bodyKmh = Magnitude(playerRigid->velocity()) * 3.6f;
  // The height sinks by up to a quarter with speed: the factor is 0.875 at 50 km/h and 0.75 from
  // 100 km/h on.
  targetPosition = carPos - ((currentRotation * orbitRotation) * kForward) * TPSDistance +
                   kUp * TPSHeight * (1.0f - 0.25f * std::min(bodyKmh / 100.0f, 1.0f));
  // Must be set before LookAt, which aims from where the rig stands.
  transform().SetPosition(targetPosition);

  Vec3 lookAt = carPos;
  if (SqrMagnitude(TPSOffset) >= 1e-10f) lookAt += carRot * TPSOffset;
  transform().LookAt(lookAt, kUp);

  // Shifts along the rig's new axes after aiming, so the vehicle moves off centre in the picture
  // instead of being aimed at again.
  transform().SetPosition(transform().position() + transform().right() * TPSOffsetX + transform().up() * TPSOffsetY);

  const float pitchFactor = 1.0f - 0.25f * Clamp(playerSpeed / 100.0f, 0.0f, 1.0f);
  // Multiplied on the right, so the angles apply in the rig's own axes. The clamp holds the tilt
  // to TPSTiltMaximum even with a multiplier above 1.
  transform().SetRotation(
      transform().rotation() *
      Euler(TPSPitchAngle * pitchFactor, 0.0f, TPSYawAngle + Clamp(-TPSTiltAngle, -TPSTiltMaximum, TPSTiltMaximum)));

  // The impact offset fades to zero while the pivot follows it at twice the weight, so a hit shows
  // as a quick push that eases out.
  collisionPos = Blend(collisionPos, Vec3(0.0f), 5.0f * dt);
  if (dt != 0.0f) collisionRot = Blend(collisionRot, IdentityQuat(), 5.0f * dt);
  if (pivot) {
    Transform& p = pivot->transform();
    p.SetLocalPosition(Blend(p.localPosition(), collisionPos, 10.0f * dt));
    p.SetLocalRotation(Blend(p.localRotation(), collisionRot, 10.0f * dt));
  }

  // Widens with speed up to 150: with limits 40 and 60, a speed of 75 gives 50. Reversing counts
  // the same through the absolute value.
  targetFieldOfView = TPSMinimumFOV + (TPSMaximumFOV - TPSMinimumFOV) * std::min(std::abs(playerSpeed) / 150.0f, 1.0f);

  // Needs the final position. The pull-in doesn't build up, because the next step computes the
  // position afresh from the car.
  if (useOcclusion) OccludeRay(carPos);
}

void MainCar_Camera::Orbit() {
  const float dt = Time::deltaTime();
  // Clamped before the comparison below, so pushing against a limit doesn't count as a change and
  // doesn't restart the timer.
  orbitY = Clamp(orbitY, minOrbitY, maxOrbitY);
  // Keeps the angle within one turn either way: 365 becomes 5, which is the same rotation.
  if (orbitX < -360.0f) orbitX += 360.0f;
  if (orbitX > 360.0f) orbitX -= 360.0f;

  orbitRotation = Blend(orbitRotation, Euler(orbitY, orbitX, 0.0f), orbitSmooth * dt);

  if (orbitX != oldOrbitX) {
    oldOrbitX = orbitX;
    orbitResetTimer = 2.0f;
  }
  if (orbitY != oldOrbitY) {
    oldOrbitY = orbitY;
    orbitResetTimer = 2.0f;
  }
  if (orbitResetTimer > 0.0f) orbitResetTimer -= dt;

  // The view returns home only after two seconds without a change and at a speed of 25 or more, so
  // a player can look around a standing car for as long as they like.
  if (orbitReset && orbitResetTimer <= 0.0f && playerSpeed >= 25.0f) {
    orbitX = 0.0f;
    orbitY = 0.0f;
  }
}

void MainCar_Camera::HoodView() {
  const Quat wanted = playerCar->transform().rotation() * orbitRotation;
  // Only the rotation is set; the position comes from being parented to the hood anchor.
  transform().SetRotation(Blend(transform().rotation(), wanted, 50.0f * Time::deltaTime()));
}

void MainCar_Camera::WheelView() {
  if (useOcclusion && Occluding(playerCar->transform().position())) ChangeCamera(CameraMode::TPS);
}

void MainCar_Camera::FixedView() {
  if (!fixedCam) return;
  // Freed from any parent so that the anchor isn't carried along by it. The rig hangs on this
  // anchor and moves with it.
  if (fixedCam->transform().parent()) fixedCam->transform().SetParent(nullptr, true);
  // A blocked view asks the anchor to change position and keeps the mode, unlike the wheel and
  // cinematic views, which give up to the chase view.
  if (useOcclusion && Occluding(playerCar->transform().position())) fixedCam->ChangePosition();
}

void MainCar_Camera::CinematicView() {
  if (!cinematicCam) return;
  if (cinematicCam->transform().parent()) cinematicCam->transform().SetParent(nullptr, true);
  targetFieldOfView = cinematicCam->targetFOV;
  if (useOcclusion && Occluding(playerCar->transform().position())) ChangeCamera(CameraMode::TPS);
}

void MainCar_Camera::TopView() {
  if (thisCam) thisCam->orthographic = useOrthoForTopCamera;
  // Share of full speed effect: at 50 the offset is half of maximumZDistanceOffset and the size
  // lies midway between its limits; from 100 on both stay at their maximum.
  const float k = std::min(std::abs(playerSpeed) / 100.0f, 1.0f);
  distanceOffset = maximumZDistanceOffset * k;
  targetFieldOfView = minimumOrtSize + (maximumOrtSize - minimumOrtSize) * k;
  if (thisCam) thisCam->orthographicSize = targetFieldOfView;

  const Transform& car = playerCar->transform();
  targetPosition = car.position() + car.forward() * distanceOffset;
  transform().SetPosition(targetPosition);
  transform().SetRotation(Euler(topCameraAngle));
  // Pulls back along the local z axis of the tilted rig, so topCameraAngle decides from which side
  // the vehicle is seen.
  if (pivot) pivot->transform().SetLocalPosition(Vec3(0.0f, 0.0f, -topCameraDistance));
}

// ---- occlusion ----

PhysicsWorld* MainCar_Camera::Physics() {
  if (!run_.physics) run_.physics = world().GetModule<PhysicsWorld>();
  return run_.physics;
}

// Reports the first hit, in the order RaycastAll left them, that isn't part of the player's
// vehicle. Without a physics world, or with both ends at one point, nothing counts as blocking.
bool MainCar_Camera::FirstBlockingHit(const Vec3& from, const Vec3& to, uint32_t mask, RaycastHit& out) {
  PhysicsWorld* physics = Physics();
  if (!physics) return false;
  const Vec3 d = to - from;
  const float length = Magnitude(d);
  if (length <= kEpsilon) return false;
  physics->RaycastAll(from, d, run_.hits, length, mask, QueryTriggers::Ignore);
  const Transform* car = playerCar ? &playerCar->transform() : nullptr;
  for (const RaycastHit& h : run_.hits) {
    if (!h.collider) continue;
    // The ray starts at the vehicle's own position, so its colliders would otherwise block every
    // view.
    if (car && h.collider->transform().IsChildOf(*car)) continue;
    out = h;
    return true;
  }
  return false;
}

void MainCar_Camera::OccludeRay(const Vec3& target) {
  RaycastHit hit;
  // Stops 0.2 off the surface along its normal, so the camera doesn't sit in the wall. This uses
  // occlusionLayerMask, not the mask Occluding builds.
  if (FirstBlockingHit(target, transform().position(), occlusionLayerMask, hit))
    transform().SetPosition(hit.point + hit.normal * 0.2f);
}

bool MainCar_Camera::Occluding(const Vec3& target) {
  const MainCar_Settings& s = MainCarSettings();
  // The mask is built once per settings object, which also keeps a bad layer name from logging a
  // warning in every late step.
  if (&s != run_.maskSettings) {
    run_.maskSettings = &s;
    run_.occludingMask = MaskWithoutLayer(s.MainCarLayer);
  }
  RaycastHit hit;
  return FirstBlockingHit(target, transform().position(), run_.occludingMask, hit);
}

// ---- impact shake ----

void MainCar_Camera::OnPlayerCollision(MainCarControllerVV3*, const Collision& collision) {
  // The test for contacts also guards the front() call below.
  if (!isRendering || cameraMode != CameraMode::TPS || !TPSCollision || collision.contacts.empty()) return;
  const Vec3 r = collision.relativeVelocity;
  const Vec3 n = collision.contacts.front().normal;
  const Vec3 u = transform().up();

  // Only the part of the impact across the rig's up axis shakes it: flat ground never does.
  const Vec3 c = r * (1.0f - std::abs(Dot(u, n)));
  const float size = Magnitude(c);
  const Vec3 unit = size > 1e-5f ? c / size : Vec3(0.0f);
  // Drops weak and glancing hits. A side wall met head-on at 10 gives 10 and shakes; sliding along
  // it at 10 gives 0, as the motion is at right angles to the normal.
  if (size * std::abs(Dot(n, unit)) < 5.0f) return;

  // For a head-on 15 the vector has length 0.5, which means a push of 2.5 and angles of up to 5
  // degrees. Pushes of repeated hits add up, while the rotation is replaced.
  collisionVector = transform().InverseTransformDirection(c) / 30.0f;
  collisionPos -= collisionVector * 5.0f;
  collisionRot = Euler(-10.0f * collisionVector.z, -10.0f * collisionVector.y, -10.0f * collisionVector.x);
  // Narrows the view by at most 15, and only until ChaseView works out the target again in its
  // next step.
  if (thisCam) targetFieldOfView = thisCam->fieldOfView - std::min(Magnitude(r), 15.0f);
}

// ---- auto focus ----

Routine MainCar_Camera::AutoFocus() { return Focus(this, FocusForm::Vehicle, nullptr, nullptr, nullptr); }

Routine MainCar_Camera::AutoFocus(Ref<Transform> bounds) {
  return Focus(this, FocusForm::One, bounds, nullptr, nullptr);
}

Routine MainCar_Camera::AutoFocus(Ref<Transform> bounds1, Ref<Transform> bounds2) {
  return Focus(this, FocusForm::Two, bounds1, bounds2, nullptr);
}

Routine MainCar_Camera::AutoFocus(Ref<Transform> bounds1, Ref<Transform> bounds2, Ref<Transform> bounds3) {
  return Focus(this, FocusForm::Three, bounds1, bounds2, bounds3);
}

Routine MainCar_Camera::Focus(Ref<MainCar_Camera> self, FocusForm form, Ref<Transform> a, Ref<Transform> b,
                              Ref<Transform> c) {
  // The routine may run on another component's scheduler (a trailer's), so it checks that the rig
  // and every measured object still exist before each step.
  float timer = form == FocusForm::Three ? 5.0f : 3.0f;
  // Runs on game time, and measures the bounds anew in each pass, so the fit follows objects that
  // change size.
  while (timer > 0.0f) {
    if (!self) co_return;
    const float dt = Time::deltaTime();
    timer -= dt;
    // Read again on each pass, so removing the target while the fit runs leaves null here and ends
    // the routine below.
    if (form == FocusForm::Vehicle) a = self->playerCar ? &self->playerCar->transform() : nullptr;
    float distance = 0.0f;
    float height = 0.0f;
    switch (form) {
      case FocusForm::Vehicle:
      case FocusForm::One: {
        if (!a) co_return;
        const float e = MainCar_GetBounds::MaxBoundsExtent(*a);
        // An extent of 2 asks for distance 4.3 and height 1.
        distance = 2.15f * e;
        height = 0.5f * e;
        break;
      }
      case FocusForm::Two: {
        if (!a || !b) co_return;
        const float e1 = MainCar_GetBounds::MaxBoundsExtent(*a);
        const float e2 = MainCar_GetBounds::MaxBoundsExtent(*b);
        // The second object weighs more: extents 2 and 4 give 4.3 + 11 = 15.3 for distance and 1 +
        // 2.4 = 3.4 for height.
        distance = 2.15f * e1 + 2.75f * e2;
        height = 0.5f * e1 + 0.6f * e2;
        break;
      }
      case FocusForm::Three: {
        if (!a || !b || !c) co_return;
        const float sum = MainCar_GetBounds::MaxBoundsExtent(*a) + MainCar_GetBounds::MaxBoundsExtent(*b) +
                          MainCar_GetBounds::MaxBoundsExtent(*c);
        // All three count alike: a sum of 10 gives distance 27.5 and height 6.
        distance = 2.75f * sum;
        height = 0.6f * sum;
        break;
      }
    }
    // Nothing drawable to fit: keep the authored distance instead of pulling the view into the vehicle.
    if (distance > 0.0f) {
      // Writes the rig's own chase settings, which ChaseView reads in each step, so the fitted
      // values stay after the routine ends.
      self->TPSDistance = Blend(self->TPSDistance, distance, dt);
      self->TPSHeight = Blend(self->TPSHeight, height, dt);
    }
    co_await NextFrame{};
  }
}
