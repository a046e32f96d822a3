#pragma once

#include <cstdint>
#include <vector>

#include "platform/physics/RaycastHit.h"
#include "platform/scene/Scene.h"

namespace platform {
class Camera;
class InputModule;
class PhysicsWorld;
class RigidBody;
struct Collision;
struct PointerEventData;
}  // namespace platform

class MainCarControllerVV3;
class MainCar_Settings;
class MainCar_HoodCamera;
class MainCar_WheelCamera;
class MainCar_FixedCamera;
class MainCar_CinematicCamera;

// The player camera rig: follows the player vehicle in one of six views, cycles them on a button,
// orbits the chase and hood views on drags, shakes on hard impacts, widens its field of view with
// speed, keeps out of walls and grows its chase distance to fit long vehicles.
//
// Layout: this component on the rig root; `pivot` below it carries the impact shake and the top
// view's pull-back; the render camera sits below the pivot. Units: metres, degrees, km/h, seconds.
//
// Every frame (Update) it follows the vehicle's speed and eases the field of view; after all updates
// (LateUpdate) it runs the current view, then re-anchors on a view change, then the automatic change.
class MainCar_Camera : public platform::Component {
 public:
  enum class CameraMode : int32_t { TPS = 0, FPS = 1, WHEEL = 2, FIXED = 3, CINEMATIC = 4, TOP = 5 };

  using onZeltCameraSpawned = void(platform::GameObject*);
  // Raised with the rig's object each time a rig is enabled, before anything else it does then.
  static platform::Event<platform::GameObject*> OnZeltCameraSpawned;

  MainCar_Settings* MainCarSettingsInstance = nullptr;
  bool isRendering = true;                         // false switches the render camera's object off
  platform::Ref<MainCarControllerVV3> playerCar;   // the followed vehicle
  platform::Ref<platform::RigidBody> playerRigid;  // its rigid body
  float playerSpeed = 0.0f;                        // km/h, smoothed copy of the vehicle's speed
  platform::Vec3 playerVelocity{0.0f};             // m/s, in the vehicle's own axes
  platform::Ref<platform::Camera> thisCam;         // the render camera below the rig
  platform::Ref<platform::GameObject> pivot;       // shake and pull-back carrier
  CameraMode cameraMode = CameraMode::TPS;
  CameraMode lastCameraMode = CameraMode::TPS;  // the view of the previous late step
  bool useTopCameraMode = false;
  bool useHoodCameraMode = true;
  bool useOrbitInTPSCameraMode = true;
  bool useOrbitInHoodCameraMode = true;
  bool useWheelCameraMode = true;
  bool useFixedCameraMode = true;
  bool useCinematicCameraMode = true;
  bool useOrthoForTopCamera = false;
  bool useOcclusion = true;                            // wall avoidance and occlusion fall-backs
  uint32_t occlusionLayerMask = platform::kAllLayers;  // layers the chase view keeps out of
  bool useAutoChangeCamera = false;                    // next view every 10 s
  float autoChangeCameraTimer = 0.0f;                  // s since the last automatic change
  platform::Vec3 topCameraAngle{45.0f, 45.0f, 0.0f};   // Euler degrees of the top view
  float distanceOffset = 0.0f;                         // m, top view look-ahead, recomputed each frame
  float maximumZDistanceOffset = 10.0f;                // m, top view look-ahead from 100 km/h
  float topCameraDistance = 100.0f;                    // m, top view pull-back of the pivot
  platform::Vec3 targetPosition{0.0f};                 // rig root target (TPS, TOP)
  int direction = 1;                                   // vehicle travel direction seen last
  int lastDirection = 1;                               // previous value of the vehicle's direction
  float TPSDistance = 6.0f;                            // m behind the vehicle
  float TPSHeight = 2.0f;                              // m above the vehicle
  float TPSRotationDamping = 5.0f;                     // 1/s, follow rate of the chase direction
  float TPSTiltMaximum = 15.0f;                        // degrees, limit of the cornering roll
  float TPSTiltMultiplier = 2.0f;
  float TPSTiltAngle = 0.0f;                    // degrees, current cornering roll
  float TPSYawAngle = 0.0f;                     // degrees, constant roll about the forward axis
  float TPSPitchAngle = 7.0f;                   // degrees, downward pitch at rest
  float TPSOffsetX = 0.0f;                      // m sideways
  float TPSOffsetY = 0.5f;                      // m upwards
  bool TPSAutoFocus = true;                     // fit the chase distance to every new target
  bool TPSAutoReverse = true;                   // face the vehicle's rear while reversing
  bool TPSCollision = true;                     // impact shake in TPS
  platform::Vec3 TPSOffset{0.0f, 0.0f, 0.25f};  // m, look-at offset in the vehicle's axes
  float targetFieldOfView = 60.0f;              // degrees the render camera eases towards
  float TPSMinimumFOV = 50.0f;
  float TPSMaximumFOV = 70.0f;  // from 150 km/h
  float hoodCameraFOV = 60.0f;
  float wheelCameraFOV = 60.0f;
  float minimumOrtSize = 10.0f;  // top view size at rest
  float maximumOrtSize = 20.0f;  // top view size from 100 km/h
  int cameraSwitchCount = 0;     // position in the view cycle, 0..5
  platform::Ref<MainCar_HoodCamera> hoodCam;
  platform::Ref<MainCar_WheelCamera> wheelCam;
  platform::Ref<MainCar_FixedCamera> fixedCam;
  platform::Ref<MainCar_CinematicCamera> cinematicCam;
  platform::Vec3 collisionVector{0.0f};                  // last impact in rig axes, divided by 30
  platform::Vec3 collisionPos{0.0f};                     // shake offset the pivot eases to
  platform::Quat collisionRot{1.0f, 0.0f, 0.0f, 0.0f};   // shake rotation the pivot eases to
  platform::Quat orbitRotation{1.0f, 0.0f, 0.0f, 0.0f};  // smoothed orbit
  float orbitX = 0.0f;                                   // degrees of yaw asked by the player
  float orbitY = 0.0f;                                   // degrees of pitch asked by the player
  float minOrbitY = -20.0f;
  float maxOrbitY = 80.0f;
  float orbitXSpeed = 50.0f;
  float orbitYSpeed = 50.0f;
  float orbitSmooth = 10.0f;     // 1/s, follow rate of orbitRotation
  bool orbitReset = false;       // orbit back to zero after 2 s idle at speed
  float orbitResetTimer = 0.0f;  // s left before an orbit reset
  float oldOrbitX = 0.0f;
  float oldOrbitY = 0.0f;
  platform::Quat currentRotation{1.0f, 0.0f, 0.0f, 0.0f};  // smoothed chase direction
  platform::Quat wantedRotation{1.0f, 0.0f, 0.0f, 0.0f};   // chase direction to follow

  // The shared settings, fetched on first use (built-in defaults when the asset cannot be loaded).
  MainCar_Settings& MainCarSettings();

  // The rig that last announced itself and still exists: the one the scene manager records as its
  // activePlayerCamera. The road-side and cinematic anchors reach the followed vehicle through it,
  // since the camera library sits below the scene manager and cannot ask it.
  static MainCar_Camera* Announced();

  // ---- operations ----
  // Follows the MainCarControllerVV3 on `vehicle`, then GetTarget(). An object that is no vehicle is
  // refused with an error and the current target kept.
  void SetTarget(platform::GameObject* vehicle);
  // Takes the followed vehicle's body and anchors, starts the auto focus and re-anchors the view.
  void GetTarget();
  // Detaches the rig (world pose kept) and forgets the vehicle.
  void RemoveTarget();
  // The next available view of the cycle TPS, FPS, WHEEL, FIXED, CINEMATIC, TOP.
  void ChangeCamera();
  // Sets the view directly: no availability check, the cycle position is left alone.
  void ChangeCamera(CameraMode mode);
  // Sets isRendering.
  void ToggleCamera(bool state) { isRendering = state; }
  // Touch-layer drag: pixel motion since the last drag event orbits the view.
  void OnDrag(const platform::PointerEventData& data) override;
  // Stick-style orbit input, x and y in -1..1. Not an OnDrag overload: the scene tells which hooks a
  // component overrides by taking the address of each one, which an overload set would make ambiguous.
  void OnDragStick(float x, float y);
  // Re-anchors the rig for the current view.
  void ResetCamera();
  // Ease TPSDistance and TPSHeight over 3 s (5 s for three objects) to fit the followed vehicle, or one,
  // two or three given objects. Run by whoever starts them; they end when an object they fit is gone.
  platform::Routine AutoFocus();
  platform::Routine AutoFocus(platform::Ref<platform::Transform> bounds);
  platform::Routine AutoFocus(platform::Ref<platform::Transform> bounds1, platform::Ref<platform::Transform> bounds2);
  platform::Routine AutoFocus(platform::Ref<platform::Transform> bounds1, platform::Ref<platform::Transform> bounds2,
                              platform::Ref<platform::Transform> bounds3);
  // Wall avoidance: moves the rig root in front of the first wall between `target` and the root.
  void OccludeRay(const platform::Vec3& target);
  // True when something other than the vehicle (and outside the vehicle's layer) hides `target`
  // from the rig root.
  bool Occluding(const platform::Vec3& target);

  // ---- lifecycle ----
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void LateUpdate() override;

 private:
  enum class FocusForm { Vehicle, One, Two, Three };

  void ReadControls();
  bool BindInput(const MainCar_Settings& settings);
  void SetRenderCameraActive(bool active);
  bool ViewAvailable(int count, CameraMode& mode) const;
  void AttachTo(platform::Transform& anchor);
  void Detach();
  void ChaseView();
  void Orbit();
  void HoodView();
  void WheelView();
  void FixedView();
  void CinematicView();
  void TopView();
  void OnPlayerCollision(MainCarControllerVV3* vehicle, const platform::Collision& collision);
  bool FirstBlockingHit(const platform::Vec3& from, const platform::Vec3& to, uint32_t mask, platform::RaycastHit& out);
  platform::PhysicsWorld* Physics();
  static platform::Routine Focus(platform::Ref<MainCar_Camera> self, FocusForm form,
                                 platform::Ref<platform::Transform> a, platform::Ref<platform::Transform> b,
                                 platform::Ref<platform::Transform> c);
  static void DetachRigFrom(MainCarControllerVV3& vehicle);

  // What the rig caches while it runs. A copy (Instantiate) starts from scratch: it must not stop the
  // original's routine or reuse its input handles.
  struct Runtime {
    Runtime() = default;
    Runtime(const Runtime&) {}
    Runtime& operator=(const Runtime&) { return *this; }

    // Input handles for the settings' names, resolved when the module or the settings object changes.
    platform::InputModule* input = nullptr;
    const MainCar_Settings* boundSettings = nullptr;
    int mouseXAxis = 0;
    int mouseYAxis = 0;
    int xboxMouseXAxis = 0;
    int xboxMouseYAxis = 0;
    int xboxChangeButton = 0;
    int xboxLookBackButton = 0;
    const MainCar_Settings* maskSettings = nullptr;
    uint32_t occludingMask = platform::kAllLayers;  // every layer but the vehicle layer
    platform::PhysicsWorld* physics = nullptr;
    std::vector<platform::RaycastHit> hits;  // reused by the line tests
    platform::RoutineId focusRoutine = 0;
    platform::Ref<MainCarControllerVV3> rigidMissingFor;  // vehicle already reported without a body
  };
  Runtime run_;
};
