/*
 * Drives a camera rig around a still vehicle and checks which view it takes, where it sits and
 * what its lens does. A test spawns both through Follow, writes inputs such as speed, direction or
 * orbit straight into them, runs frames and then reads the rig, because most of the rig's work
 * happens in its late step and not in the call that asks for it. Table tests that need a fresh
 * start clear the scene for each row; the others keep one rig and overwrite the state that
 * matters.
 */
#include <cmath>
#include <string>
#include <vector>

#include "CameraTestWorld.h"
#include "camera/MainCar_HoodCamera.h"
#include "camera/MainCar_WheelCamera.h"
#include "platform/input/InputModule.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/ui/PointerEventData.h"

using namespace platform;
using Mode = MainCar_Camera::CameraMode;

namespace {

const char* Name(Mode m) {
  switch (m) {
    case Mode::TPS:
      return "TPS";
    case Mode::FPS:
      return "FPS";
    case Mode::WHEEL:
      return "WHEEL";
    case Mode::FIXED:
      return "FIXED";
    case Mode::CINEMATIC:
      return "CINEMATIC";
    case Mode::TOP:
      return "TOP";
  }
  return "?";
}

::testing::AssertionResult Near(const Vec3& got, const Vec3& want, float tol) {
  // The bound is inclusive, so a tolerance of 0 demands exactly equal positions; the impact tests
  // use this to show that nothing moved.
  if (Distance(got, want) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.z << ") want (" << want.x
                                       << ", " << want.y << ", " << want.z << ") within " << tol;
}

// A vehicle at the origin facing +z, followed by a fresh rig.
class MainCarCamera : public CameraTestWorld {
 protected:
  // Each call makes a new vehicle and rig and points `car` and `rig` at them without removing the
  // old pair. A test that calls it in a loop therefore has to clear the scene or destroy both
  // first.
  void Follow(const VehicleOptions& options, const std::function<void(MainCar_Camera&)>& author = {}) {
    car = &SpawnVehicle(options);
    rig = &SpawnRig(author);
    // The target is set only after the rig is active, so whatever SetTarget starts, such as the
    // auto focus, runs on a live rig.
    rig->SetTarget(&car->gameObject());
  }
  void Follow() { Follow(VehicleOptions{}); }
  Transform& root() { return rig->transform(); }

  MainCarControllerVV3* car = nullptr;
  MainCar_Camera* rig = nullptr;
};

// ---- view cycle ----

TEST_F(MainCarCamera, ViewCycleVisitsOnlyTheAvailableViewsAndAnchorsEach) {
  // `presses` lists the view expected after each ChangeCamera call, starting from the chase view.
  // A view is visited only if its anchor exists and its switch is on, where it has one: with hood
  // and wheel switched off the list goes FIXED, CINEMATIC, TPS and round again.
  struct Case {
    const char* reason;
    bool hood, wheel, fixed, cinematic;  // anchors present
    bool useHood, useWheel, useTop;
    std::vector<Mode> presses;
  };
  const Case cases[] = {
      {"every anchor and the top view: six presses go round once",
       true,
       true,
       true,
       true,
       true,
       true,
       true,
       {Mode::FPS, Mode::WHEEL, Mode::FIXED, Mode::CINEMATIC, Mode::TOP, Mode::TPS}},
      {"no anchors and no top view: the chase view only",
       false,
       false,
       false,
       false,
       true,
       true,
       false,
       {Mode::TPS, Mode::TPS, Mode::TPS}},
      {"anchors present but hood and wheel views switched off",
       true,
       true,
       true,
       true,
       false,
       false,
       false,
       {Mode::FIXED, Mode::CINEMATIC, Mode::TPS, Mode::FIXED}},
      {"road-side anchor and top view only",
       false,
       false,
       true,
       false,
       true,
       true,
       true,
       {Mode::FIXED, Mode::TOP, Mode::TPS}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    // Removes the previous row's vehicle, rig and anchors, so an old road-side anchor cannot make
    // a view available in a row that should lack it. `car` and `rig` are stale until Follow sets
    // them again.
    world.ClearScene();
    MainCar_FixedCamera* fixed = c.fixed ? &SpawnFixedAnchor(Vec3(5, 0, 20)) : nullptr;
    MainCar_CinematicCamera* cinematic = c.cinematic ? &SpawnCinematicAnchor(Vec3(0, 1, 10)) : nullptr;
    Follow({c.hood, c.wheel}, [&](MainCar_Camera& r) {
      r.useHoodCameraMode = c.useHood;
      r.useWheelCameraMode = c.useWheel;
      r.useTopCameraMode = c.useTop;
    });
    Frames(1);
    for (size_t i = 0; i < c.presses.size(); ++i) {
      SCOPED_TRACE("press " + std::to_string(i + 1));
      rig->ChangeCamera();
      ASSERT_EQ(rig->cameraMode, c.presses[i]) << "got " << Name(rig->cameraMode) << ", want " << Name(c.presses[i]);
      Frames(1);  // the next late step re-anchors the rig for the new view
      const Transform* parent = root().parent();
      // FIXED and CINEMATIC are expected only in rows that spawned those anchors, so `fixed` and
      // `cinematic` are not null in their cases.
      switch (c.presses[i]) {
        case Mode::TPS:
        case Mode::TOP:
          EXPECT_EQ(parent, nullptr);
          break;
        case Mode::FPS:
          EXPECT_EQ(parent, &car->GetComponentInChildren<MainCar_HoodCamera>()->transform());
          break;
        case Mode::WHEEL:
          EXPECT_EQ(parent, &car->GetComponentInChildren<MainCar_WheelCamera>()->transform());
          break;
        case Mode::FIXED:
          EXPECT_EQ(parent, &fixed->transform());
          EXPECT_TRUE(fixed->canTrackNow);
          break;
        case Mode::CINEMATIC:
          // The rig hangs below the cinematic anchor's own pivot, not below the anchor itself as
          // it does in the fixed view.
          EXPECT_EQ(parent, &cinematic->pivot->transform());
          break;
      }
      if (c.presses[i] != Mode::FIXED && fixed) {
        EXPECT_FALSE(fixed->canTrackNow) << "only the fixed view tracks";
      }
    }
    // Only the row with nothing but the chase view gets here. The counter holds a place in the
    // cycle and not a total of presses, so three presses still leave 0.
    if (!c.hood && !c.wheel && !c.fixed && !c.cinematic && !c.useTop) {
      EXPECT_EQ(rig->cameraSwitchCount, 0) << "every press lands back on the chase view's place";
    }
  }
}

TEST_F(MainCarCamera, DirectViewChoiceLeavesTheCyclePosition) {
  SpawnFixedAnchor(Vec3(5, 0, 20));
  Follow();
  rig->ChangeCamera();
  ASSERT_EQ(rig->cameraMode, Mode::FPS);
  // The first press moved the counter from 0 to 1. The direct choice of TOP leaves it at 1, so the
  // last press makes it 2, the wheel view; continuing from TOP would have given the chase view.
  rig->ChangeCamera(Mode::TOP);
  EXPECT_EQ(rig->cameraSwitchCount, 1);
  Frames(1);
  rig->ChangeCamera();
  EXPECT_EQ(rig->cameraMode, Mode::WHEEL) << "the next press continues from the hood view's place in the cycle";
}

TEST_F(MainCarCamera, RigOutlivesAVehicleDestroyedWhileItRidesInside) {
  struct Case {
    Mode mode;
    bool controllable;
    const char* why;
  };
  const Case cases[] = {{Mode::FPS, true, "hood view: the rig sits under the car"},
                        {Mode::WHEEL, true, "wheel view: under the car's wheel anchor"},
                        {Mode::FPS, false, "a parked car (not controllable) lets the rig go too"},
                        {Mode::WHEEL, false, "and in the wheel view"}};
  for (const auto& c : cases) {
    Follow();
    car->canControl = c.controllable;
    rig->ChangeCamera(c.mode);
    // The rig is parented to its anchor in a late step, so frames must pass before it really rides
    // inside the car and the destruction can threaten it.
    Frames(2);
    ASSERT_TRUE(rig->transform().IsChildOf(car->transform())) << c.why;
    // Taken before the car goes, so that the rig's survival can be asked of the Ref; the raw
    // pointer could not tell.
    platform::Ref<MainCar_Camera> alive = rig;
    world.Destroy(&car->gameObject());
    Frames(1);
    ASSERT_TRUE(alive) << c.why;
    // A transform that is its own root has no parent left, so the rig has been released from the
    // car's hierarchy.
    EXPECT_EQ(rig->transform().root(), &rig->transform()) << c.why;
    // The car is gone already; removing the rig too leaves an empty scene for the next row's
    // Follow, as this loop does not clear it.
    world.DestroyImmediate(&rig->gameObject());
  }
}

TEST_F(MainCarCamera, DirectChoiceOfAViewWithoutItsAnchorFallsBackToTheChaseView) {
  Follow({false, false});
  // The request itself is not refused. The missing anchor is noticed in the next frame, which puts
  // the rig back in the chase view.
  rig->ChangeCamera(Mode::FPS);
  Frames(1);
  EXPECT_EQ(rig->cameraMode, Mode::TPS);
  EXPECT_EQ(root().parent(), nullptr);
}

TEST_F(MainCarCamera, AutomaticChangeStepsTheCycleEveryTenSeconds) {
  Follow(VehicleOptions{}, [](MainCar_Camera& r) { r.useAutoChangeCamera = true; });
  // 9.9 s and then 0.2 s straddle the ten-second mark with six frames to spare on either side, so
  // rounding in the summed frame times cannot tip the result.
  Seconds(9.9f);
  EXPECT_EQ(rig->cameraMode, Mode::TPS);
  Seconds(0.2f);
  EXPECT_EQ(rig->cameraMode, Mode::FPS);
}

// ---- target ----

TEST_F(MainCarCamera, EnablingAnnouncesTheRigAndMarksItsDirection) {
  std::vector<GameObject*> seen;
  const auto id = MainCar_Camera::OnZeltCameraSpawned.Add([&](GameObject* go) { seen.push_back(go); });
  MainCar_Camera& r = SpawnRig();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], &r.gameObject());
  EXPECT_EQ(MainCar_Camera::Announced(), &r);
  // The count goes from 1 to 2 over this pair, so switching off does not announce the rig and
  // switching on does.
  r.SetEnabled(false);
  r.SetEnabled(true);
  EXPECT_EQ(seen.size(), 2u) << "announced on every enable";
  // The event is static and the handler writes to a local vector, so the handler must be gone
  // before the test returns.
  MainCar_Camera::OnZeltCameraSpawned.Remove(id);

  ASSERT_TRUE(r.thisCam);
  // The marker is a child of the render camera, 10 units along its local z axis, so it turns with
  // the view.
  const Transform* marker = r.thisCam->transform().Find("Camera Direction");
  ASSERT_NE(marker, nullptr);
  EXPECT_TRUE(Near(marker->localPosition(), Vec3(0, 0, 10), 1e-6f));
}

TEST_F(MainCarCamera, SetTargetRefusesWhatIsNoVehicle) {
  Follow();
  GameObject* crate = world.CreateObject("Crate");
  struct Case {
    const char* reason;
    GameObject* target;
    const char* message;
  };
  const Case cases[] = {
      {"an object without a vehicle", crate, "\"Crate\" has no MainCarControllerVV3 to follow"},
      {"no object at all", nullptr, "SetTarget was given no object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    // A new capture for each row, so that a message from one row cannot satisfy the next.
    LogCapture log;
    rig->SetTarget(c.target);
    EXPECT_TRUE(log.Contains(c.message, LogLevel::Error));
    EXPECT_EQ(rig->playerCar.get(), car) << "still following the vehicle it had";
    EXPECT_TRUE(rig->playerRigid);
  }
}

TEST_F(MainCarCamera, RemoveTargetDetachesKeepingThePoseAndForgetsTheVehicle) {
  Follow();
  // Moves to the hood view, where the rig is a child of the car. Detaching then has to turn a
  // local pose into a world pose, which the chase view, having no parent, would not test.
  rig->ChangeCamera();
  Frames(2);
  ASSERT_NE(root().parent(), nullptr);
  const Vec3 before = root().position();
  rig->RemoveTarget();
  EXPECT_EQ(root().parent(), nullptr);
  EXPECT_TRUE(Near(root().position(), before, 1e-5f));
  EXPECT_FALSE(rig->playerCar);
  EXPECT_FALSE(rig->playerRigid);
  // If the rig were still attached or still following, this move of 30 m would carry it along.
  car->transform().SetPosition(Vec3(30, 0, 0));
  Frames(5);
  EXPECT_TRUE(Near(root().position(), before, 1e-5f)) << "without a target the rig stays put";
}

TEST_F(MainCarCamera, LateStepPausesWhileTheVehicleIsInactive) {
  Follow();
  Frames(2);
  const Vec3 before = root().position();
  car->gameObject().SetActive(false);
  // Moved while inactive, so a late step that failed to pause would show up as a jump of 40 m.
  // Once the vehicle is back, one frame puts the rig about 6 m behind it, near z = 34.
  car->transform().SetPosition(Vec3(0, 0, 40));
  Frames(5);
  EXPECT_TRUE(Near(root().position(), before, 1e-5f));
  car->gameObject().SetActive(true);
  Frames(1);
  EXPECT_GT(root().position().z, 30.0f) << "following again once the vehicle is back";
}

TEST_F(MainCarCamera, NotRenderingSwitchesTheRenderCameraOff) {
  Follow();
  rig->ToggleCamera(false);
  Frames(1);
  // The camera's whole object is switched off, not the rig's root. The rig goes on running and can
  // switch it on again.
  EXPECT_FALSE(rig->thisCam->gameObject().activeSelf());
  rig->ToggleCamera(true);
  Frames(1);
  EXPECT_TRUE(rig->thisCam->gameObject().activeSelf());
}

// ---- controls ----

TEST_F(MainCarCamera, ControlsFollowTheControllerType) {
  using Type = MainCar_Settings::ControllerType;
  // Each row names the one axis that is held and the yaw it should add per frame: 1 degree for the
  // mouse, 0.5 for the right stick and none for touch.
  struct Case {
    const char* reason;
    Type type;
    const char* axis;     // held at 1 by the test
    float orbitPerFrame;  // degrees of orbitX per frame
    bool changes;         // the change-camera control steps the view
  };
  const Case cases[] = {
      {"keyboard: key C and the mouse", Type::Keyboard, "Mouse X", 50 * 0.02f, true},
      {"gamepad: the back button and the right stick", Type::XBox360One, "Xbox_MouseX", 50 * 0.01f, true},
      {"touch: drags only, through OnDrag", Type::Mobile, "Mouse X", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    world.ClearScene();
    settings->controllerType = c.type;
    InputModule& in = world.Module<InputModule>();
    ASSERT_TRUE(in.LoadMap(CITYDRIVE_ASSETS_DIR "/Input/InputMap.json"));
    Follow();
    Frames(1);
    // Both controls go down in every row. If the one that does not belong to the controller type
    // counted as well, the view would step twice and end at WHEEL instead of FPS.
    in.InjectKeyDown(KeyCode::C);
    in.InjectGamepadButton(0, GamepadButton::Back, true);
    Frames(1);
    EXPECT_EQ(rig->cameraMode, c.changes ? Mode::FPS : Mode::TPS);
    in.InjectKeyUp(KeyCode::C);
    in.InjectGamepadButton(0, GamepadButton::Back, false);
    // The yaw is then measured in the chase view in all rows, whether or not the press changed the
    // view.
    rig->ChangeCamera(Mode::TPS);
    Frames(1);
    const float x0 = rig->orbitX;
    in.InjectAxisOverride(c.axis, 1.0f);
    Frames(4);
    in.ClearAxisOverride(c.axis);
    // Four frames should add 4 degrees for the mouse and 2 for the stick.
    EXPECT_NEAR(rig->orbitX - x0, 4 * c.orbitPerFrame, 1e-3f);
  }
}

TEST_F(MainCarCamera, LookBackTurnsTheChaseViewWhileHeld) {
  settings->controllerType = MainCar_Settings::ControllerType::Keyboard;
  InputModule& in = world.Module<InputModule>();
  Follow();
  Frames(1);
  // The vehicle faces +z from the origin, so the sign of z alone tells whether the view is behind
  // or in front of it.
  ASSERT_LT(root().position().z, 0.0f);
  in.InjectKeyDown(KeyCode::B);
  Frames(1);
  EXPECT_GT(root().position().z, 0.0f) << "looking back from in front of the vehicle";
  in.InjectKeyUp(KeyCode::B);
  Frames(1);
  EXPECT_LT(root().position().z, 0.0f);
}

// ---- chase view ----

TEST_F(MainCarCamera, ChaseViewSitsBehindAndAboveLookingAtTheVehicle) {
  Follow();
  Frames(1);
  const Vec3 p = root().position();
  EXPECT_NEAR(p.x, 0.0f, 1e-3f);
  EXPECT_NEAR(p.z, -6.0f, 0.2f) << "TPSDistance behind";
  // A height of 2 plus an offset of 0.5.
  EXPECT_NEAR(p.y, 2.5f, 0.1f) << "TPSHeight plus TPSOffsetY above";
  const Vec3 toCar = Normalized(car->transform().position() - p);
  // A dot product of 0.97 allows about 14 degrees between the view and the line to the vehicle,
  // which leaves room for the extra pitch checked next.
  EXPECT_GT(Dot(root().forward(), toCar), 0.97f);
  EXPECT_LT(root().forward().y, toCar.y) << "pitched down a little more than the line to the vehicle";
}

TEST_F(MainCarCamera, ReversingSwingsTheChaseViewToTheRearAndClearsTheOrbit) {
  struct Case {
    const char* reason;
    float startAt;  // seconds of game clock before the vehicle reverses
    bool frontAfterOneFrame;
  };
  const Case cases[] = {
      {"in the first second the chase direction snaps", 0.2f, true},
      {"later it eases, so one frame is not enough", 2.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    world.ClearScene();
    Follow();
    Seconds(c.startAt);
    // A yaw left by the player would be added to the swing, so the change of direction has to
    // clear it. It is set just before the reverse so that the next frame has something to clear.
    rig->orbitX = 30.0f;
    car->direction = -1;
    Frames(1);
    EXPECT_EQ(rig->orbitX, 0.0f);
    EXPECT_EQ(rig->direction, -1);
    EXPECT_EQ(root().position().z > 0.0f, c.frontAfterOneFrame);
    Seconds(3.0f);
    // Three seconds are enough for the eased row too: both rows end 6 m in front, the mirror image
    // of the usual -6.
    EXPECT_NEAR(root().position().z, 6.0f, 0.3f) << "facing the vehicle's rear from in front of it";
  }
}

TEST_F(MainCarCamera, NeutralKeepsTheChaseViewBehind) {
  Follow();
  Seconds(1.0f);
  car->direction = 0;
  // As long as the reversing test gives its swing to finish, so a view that was turning in neutral
  // would be in front by now.
  Seconds(3.0f);
  EXPECT_EQ(rig->direction, 0);
  EXPECT_LT(root().position().z, 0.0f) << "still behind the vehicle: only reverse turns the view";
}

TEST_F(MainCarCamera, ChaseFieldOfViewWidensWithSpeed) {
  struct Case {
    const char* reason;
    float speed;  // km/h
    float fov;
  };
  const Case cases[] = {
      {"at rest: TPSMinimumFOV", 0, 50},
      {"half of 150 km/h: half way", 75, 60},
      {"150 km/h: TPSMaximumFOV", 150, 70},
      {"faster still: held at the maximum", 300, 70},
  };
  // One rig serves all rows, so each speed is approached from the one before it. The three seconds
  // let the smoothed speed and then the field of view catch up.
  Follow();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    car->speed = c.speed;
    Seconds(3.0f);
    // One percent of the speed, plus a small constant so that the row at rest does not ask for an
    // exact zero.
    EXPECT_NEAR(rig->playerSpeed, c.speed, 0.01f * c.speed + 1e-3f) << "smoothed towards the vehicle's speed";
    // The target grows in a straight line from 50 by 20 degrees over 150 km/h: 75 km/h gives 50 +
    // 20 x 0.5 = 60.
    EXPECT_NEAR(rig->targetFieldOfView, c.fov, 0.05f);
    EXPECT_NEAR(rig->thisCam->fieldOfView, c.fov, 0.1f) << "the render camera has eased there";
  }
}

TEST_F(MainCarCamera, SidewaysSlideRollsTheChaseViewWithinItsLimit) {
  struct Case {
    const char* reason;
    float vx;  // m/s to the vehicle's right
    float tilt;
  };
  const Case cases[] = {
      {"straight ahead: no roll", 0, 0},
      {"10 m/s sideways: a fifth of the full gain", 10, -2 * 15 * 0.2f},
      {"sliding left at 60 m/s: full gain", -60, 2 * 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    world.ClearScene();
    Follow();
    // The body is freed so that it can carry a velocity of its own; with gravity at zero in this
    // world the velocity stays sideways.
    car->rigid->SetKinematic(false);
    car->rigid->SetVelocity(Vec3(c.vx, 0, 0));
    Frames(3);
    EXPECT_NEAR(rig->playerVelocity.x, c.vx, 1e-3f) << "the body's velocity in the vehicle's axes";
    // 10 m/s gives -2 x 15 x 0.2 = -6 degrees. At -60 m/s the gain stops at 1 and the stored angle
    // is 30, twice what the view is allowed to show.
    EXPECT_NEAR(rig->TPSTiltAngle, c.tilt, 1e-3f);
    // The view rolls by -tilt, held to TPSTiltMaximum: 15 degrees at most even at full gain.
    const float roll = std::atan2(root().right().y, root().up().y) * kRad2Deg;
    // Pitch scales both y components by the same cosine, so it drops out of their ratio and the
    // arc tangent gives the roll alone. The stored 30 appears here as -15.
    EXPECT_NEAR(roll, Clamp(-c.tilt, -15.0f, 15.0f), 0.05f);
  }
}

TEST_F(MainCarCamera, HoodViewTurnsWithTheVehicleAndItsOrbit) {
  struct Case {
    const char* reason;
    float orbitX;
    float yaw;  // expected view yaw relative to the vehicle
  };
  const Case cases[] = {{"no orbit: the vehicle's heading", 0, 0}, {"orbit 40 degrees", 40, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    world.ClearScene();
    VehicleOptions o;
    // A heading that is not zero shows that the orbit is added to the vehicle's own turn: 70
    // degrees plus an orbit of 40 should look along 110.
    o.rotation = AngleAxis(70.0f, kUp);
    Follow(o);
    rig->ChangeCamera();
    Frames(2);
    ASSERT_EQ(rig->cameraMode, Mode::FPS);
    rig->orbitX = c.orbitX;
    // Time for the view's rotation to ease in. The position needs none of it, since it comes
    // straight from the anchor at (0, 1, 0.5) in the vehicle's axes.
    Seconds(1.5f);
    EXPECT_LT(Angle(root().rotation(), car->transform().rotation() * AngleAxis(c.yaw, kUp)), 0.5f);
    EXPECT_TRUE(Near(root().position(), car->transform().TransformPoint(Vec3(0, 1, 0.5f)), 1e-4f))
        << "placed by the hood anchor";
  }
}

// ---- orbit ----

TEST_F(MainCarCamera, OrbitAnglesAreClampedAndWrappedEachStep) {
  struct Case {
    const char* reason;
    float x, y;
    float minY, maxY;
    float wantX, wantY;
  };
  const Case cases[] = {
      {"pitch above the upper limit", 0, 100, -20, 80, 0, 80},
      {"pitch below the lower limit", 0, -50, -20, 80, 0, -20},
      {"pitch inside the limits is kept", 0, 30, -20, 80, 0, 30},
      {"authored limits are honoured", 0, -5, 0, 10, 0, 0},
      {"yaw past a full turn wraps back", 400, 0, -20, 80, 40, 0},
      {"yaw past minus a full turn wraps forward", -400, 0, -20, 80, -40, 0},
      {"one wrap per step: two turns leave one", 800, 0, -20, 80, 440, 0},
      {"exactly a full turn is not wrapped", 360, 0, -20, 80, 360, 0},
  };
  Follow();
  // The rows share a rig, so each one writes both limits and both angles. The vehicle is at rest
  // and the controller type is touch, so neither the idle reset nor an input axis alters the
  // angles during the step.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    rig->minOrbitY = c.minY;
    rig->maxOrbitY = c.maxY;
    rig->orbitX = c.x;
    rig->orbitY = c.y;
    // Exactly one frame, because a wrap takes off a single turn per step: 800 becomes 440 here and
    // a second frame would make it 80.
    Frames(1);
    EXPECT_FLOAT_EQ(rig->orbitX, c.wantX);
    EXPECT_FLOAT_EQ(rig->orbitY, c.wantY);
  }
}

TEST_F(MainCarCamera, DragInputOrbitsInItsOwnUnits) {
  Follow();
  // A value that cannot be mistaken for a fresh timer, so the zero below proves that a drag counts
  // as input and restarts the idle time.
  rig->orbitResetTimer = 1.5f;
  PointerEventData drag;
  drag.delta = Vec2(100, 40);
  rig->OnDrag(drag);
  EXPECT_FLOAT_EQ(rig->orbitX, 5.0f) << "pixels x orbitXSpeed / 1000";
  EXPECT_FLOAT_EQ(rig->orbitY, -2.0f) << "screen up pitches the view down";
  EXPECT_EQ(rig->orbitResetTimer, 0.0f);
  rig->OnDragStick(1.0f, 0.5f);
  // No frame runs in between, so the stick's share is simply added to the drag's: 5 + 1 x 50 / 10
  // = 10 in yaw, and -2 - 0.5 x 50 / 10 = -4.5 in pitch.
  EXPECT_FLOAT_EQ(rig->orbitX, 10.0f) << "stick units x orbitXSpeed / 10";
  EXPECT_FLOAT_EQ(rig->orbitY, -4.5f);
}

TEST_F(MainCarCamera, OrbitSwingsTheChaseViewAroundTheVehicle) {
  Follow();
  Frames(1);
  // With a yaw of 90 degrees the view looks along +x, so staying 6 m back puts it at x = -6. The
  // two seconds let the swing ease in.
  rig->orbitX = 90.0f;
  Seconds(2.0f);
  const Vec3 p = root().position();
  EXPECT_NEAR(p.x, -6.0f, 0.2f) << "a quarter turn of yaw puts the view on the vehicle's left";
  EXPECT_NEAR(p.z, 0.0f, 0.2f);
}

TEST_F(MainCarCamera, OrbitReturnsToZeroOnlyAfterTwoIdleSecondsAtSpeed) {
  struct Case {
    const char* reason;
    bool orbitReset;
    float speed;  // km/h
    float idle;   // seconds without input
    bool reset;
  };
  const Case cases[] = {
      {"idle for more than 2 s at 30 km/h", true, 30, 2.3f, true},
      {"not yet 2 s", true, 30, 1.7f, false},
      {"too slow: 20 km/h", true, 20, 3.0f, false},
      {"exactly 25 km/h counts as speed", true, 25, 2.3f, true},
      {"reset switched off", false, 30, 3.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    world.ClearScene();
    Follow(VehicleOptions{}, [&](MainCar_Camera& r) { r.orbitReset = c.orbitReset; });
    car->speed = c.speed;
    // The reset depends on the speed the rig has smoothed, so this is set along with the vehicle's
    // own. Otherwise the first moments would count as too slow, and the 25 km/h row would not sit
    // exactly on its limit.
    rig->playerSpeed = c.speed;
    Frames(1);
    // Written directly and not through OnDrag, which would restart the idle timer. The idle times
    // of 1.7 and 2.3 s keep well clear of the limit on either side.
    rig->orbitX = 40.0f;
    Seconds(c.idle);
    // Compared with exactly zero, so a yaw that was still easing back would not count as reset.
    EXPECT_EQ(rig->orbitX == 0.0f, c.reset) << "orbitX " << rig->orbitX;
  }
}

// ---- impact shake ----

TEST_F(MainCarCamera, ImpactShakeNeedsASideImpactOfAtLeastFive) {
  // The last five fields of a row are the view, three switches and the expected result. The ground
  // row has 20 m/s along an upright normal and the scrape row has 20 m/s with nothing along the
  // normal, so neither speed alone nor speed into just any surface is enough.
  struct Case {
    const char* reason;
    Vec3 relativeVelocity;
    Vec3 normal;
    Mode mode;
    bool TPSCollision, rendering, enabled;
    bool shakes;
  };
  const Vec3 side(1, 0, 0), ground(0, 1, 0);
  const Case cases[] = {
      {"impact measure 4.9: below the threshold", {4.9f, 0, 0}, side, Mode::TPS, true, true, true, false},
      {"impact measure 5.0: at the threshold", {5.0f, 0, 0}, side, Mode::TPS, true, true, true, true},
      {"a hard landing on flat ground", {12, -20, 0}, ground, Mode::TPS, true, true, true, false},
      {"a scrape along the wall, nothing across it", {0, 0, 20}, side, Mode::TPS, true, true, true, false},
      {"only the chase view shakes", {20, 0, 0}, side, Mode::FPS, true, true, true, false},
      {"impact shake switched off", {20, 0, 0}, side, Mode::TPS, false, true, true, false},
      {"the rig is not drawing", {20, 0, 0}, side, Mode::TPS, true, false, true, false},
      {"a disabled rig is not listening", {20, 0, 0}, side, Mode::TPS, true, true, false, false},
  };
  // The rig gets no target and no frame runs in this test, so the checks see what the collision
  // handler wrote before any smoothing or decay.
  MainCarControllerVV3& vehicle = SpawnVehicle();
  MainCar_Camera& r = SpawnRig();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    // The rows share one rig, so offset, rotation and both fields of view go back to known values
    // before each hit.
    r.collisionPos = Vec3(0.0f);
    r.collisionRot = IdentityQuat();
    r.targetFieldOfView = 60.0f;
    r.thisCam->fieldOfView = 60.0f;
    r.cameraMode = c.mode;
    r.TPSCollision = c.TPSCollision;
    r.isRendering = c.rendering;
    // A disabled rig has to drop its handler and an enabled one has to have it back. The row for
    // this comes last, and the rows before it leave the rig enabled.
    r.SetEnabled(c.enabled);

    Collision hit;
    hit.relativeVelocity = c.relativeVelocity;
    ContactPoint contact;
    contact.normal = c.normal;
    hit.contacts.push_back(contact);
    // Raised by hand in place of a real crash. The event is static and calls its handlers at once,
    // so the rig's fields can be read on the next line.
    MainCarControllerVV3::OnMainCarPlayerCollision.Invoke(&vehicle, hit);

    if (!c.shakes) {
      EXPECT_TRUE(Near(r.collisionPos, Vec3(0.0f), 0.0f));
      EXPECT_EQ(r.targetFieldOfView, 60.0f);
      continue;
    }
    // The rig is unturned, so its axes are the world's: the impact across the wall is r itself.
    const Vec3 v = c.relativeVelocity / 30.0f;
    // For the row at 5 m/s the vector is 5 / 30, about 0.167. The offset is then about -0.833
    // along x, and the rotation about -1.67 degrees around z.
    EXPECT_TRUE(Near(r.collisionVector, v, 1e-6f));
    EXPECT_TRUE(Near(r.collisionPos, -v * 5.0f, 1e-6f));
    EXPECT_LT(Angle(r.collisionRot, Euler(-10 * v.z, -10 * v.y, -10 * v.x)), 0.01f);
    EXPECT_FLOAT_EQ(r.targetFieldOfView, 60.0f - 5.0f) << "punches in by the impact speed, at most 15";
  }
}

TEST_F(MainCarCamera, ImpactShakeMovesThePivotAndDecays) {
  Follow();
  Frames(2);
  Collision hit;
  // Divided by 30 this gives a vector of length 1 and an offset of 5 m. It is also twice the 15
  // degrees the punch-in may reach, so the cap is what gets tested.
  hit.relativeVelocity = Vec3(30, 0, 0);
  ContactPoint contact;
  contact.normal = Vec3(1, 0, 0);
  hit.contacts.push_back(contact);
  MainCarControllerVV3::OnMainCarPlayerCollision.Invoke(car, hit);
  EXPECT_FLOAT_EQ(rig->targetFieldOfView, rig->thisCam->fieldOfView - 15.0f) << "the punch-in stops at 15 degrees";
  // A tenth of a second: long enough for the pivot to move towards the offset, and too short for
  // the shake to have died away.
  Frames(6);
  EXPECT_GT(Magnitude(rig->pivot->transform().localPosition()), 0.5f) << "the pivot follows the shake offset";
  Seconds(3.0f);
  EXPECT_LT(Magnitude(rig->pivot->transform().localPosition()), 0.01f) << "and settles back";
}

// ---- occlusion ----

TEST_F(MainCarCamera, WallAvoidancePullsTheChaseViewInFrontOfAWall) {
  struct Case {
    const char* reason;
    int wallLayer;
    bool trigger;
    bool useOcclusion;
    uint32_t mask;
    bool pulledIn;
  };
  const Case cases[] = {
      {"a wall between the vehicle and the chase position", 0, false, true, kAllLayers, true},
      {"a wall on a layer the rig does not avoid", 8, false, true, ~(1u << 8), false},
      {"a trigger volume is not a wall", 0, true, true, kAllLayers, false},
      {"occlusion switched off", 0, false, false, kAllLayers, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    world.ClearScene();
    // Front face at z = -2.75, between the vehicle's tail (-2.25) and the chase position (-6).
    GameObject& wall = AddWall(Vec3(0, 0, -3.0f), Vec3(20, 20, 0.5f), c.wallLayer);
    // AddWall makes solid colliders, so the trigger row changes its wall here, before the rig
    // exists and can look for obstacles.
    wall.GetComponent<BoxCollider>()->isTrigger = c.trigger;
    Follow(VehicleOptions{}, [&](MainCar_Camera& r) {
      r.useOcclusion = c.useOcclusion;
      // The second row's mask has every bit set except bit 8, the layer its wall is on. The wall
      // is still solid there, so only the mask can keep the view at -6.
      r.occlusionLayerMask = c.mask;
    });
    Frames(2);
    const float z = root().position().z;
    if (c.pulledIn) {
      // The view stops at z = -2.55, between the wall's face and the vehicle's tail at -2.25.
      EXPECT_NEAR(z, -2.75f + 0.2f, 0.05f) << "0.2 m off the wall's surface, on the vehicle's side";
    } else {
      EXPECT_NEAR(z, -6.0f, 0.2f) << "left at the chase distance";
    }
  }
}

TEST_F(MainCarCamera, HiddenVehicleDropsWheelAndCinematicViewsToTheChaseView) {
  struct Case {
    const char* reason;
    Mode mode;
    std::string vehicleLayer;  // settings' MainCarLayer
    int wallLayer;
    Vec3 wallCenter, wallSize;
    bool fallsBack;
  };
  // The wheel anchor sits at (2, 0, 1.5); the cinematic anchor settles 10 m ahead at (0, 0, 10).
  const Case cases[] = {
      {"wheel view, wall between wheel anchor and vehicle", Mode::WHEEL, "", 0, {1.5f, 0, 1.2f}, {0.2f, 4, 4}, true},
      {"cinematic view, wall between anchor and vehicle", Mode::CINEMATIC, "", 0, {0, 0, 5}, {6, 6, 0.2f}, true},
      {"a wall on the vehicle layer does not hide it", Mode::WHEEL, "8", 8, {1.5f, 0, 1.2f}, {0.2f, 4, 4}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    world.ClearScene();
    // The settings outlive ClearScene, so each row writes its own layer, the empty string
    // included, before the new vehicle and rig are made.
    settings->MainCarLayer = c.vehicleLayer;
    SpawnCinematicAnchor(Vec3(0, 1, 10));
    Follow();
    rig->ChangeCamera(c.mode);
    // The cinematic anchor needs time to settle ahead of the vehicle. The mode is checked
    // afterwards, so the wall added next is the only thing that can cause a drop.
    Seconds(3.0f);
    ASSERT_EQ(rig->cameraMode, c.mode);
    ASSERT_NE(root().parent(), nullptr);
    // The wheel view's wall spans x from 1.4 to 1.6, between the anchor at 2 and the vehicle's
    // side at 1. The cinematic one stands at z = 5, between the anchor at 10 and the nose at 2.25.
    AddWall(c.wallCenter, c.wallSize, c.wallLayer);
    Frames(1);
    if (c.fallsBack) {
      EXPECT_EQ(rig->cameraMode, Mode::TPS);
      EXPECT_EQ(rig->lastCameraMode, Mode::TPS) << "reset in the same late step";
      EXPECT_EQ(root().parent(), nullptr) << "re-anchored as the chase view";
    } else {
      EXPECT_EQ(rig->cameraMode, c.mode);
    }
  }
}

// ---- top view ----

TEST_F(MainCarCamera, TopViewLooksAheadAndWidensWithSpeed) {
  // Both values grow in a straight line up to 100 km/h: the offset is 10 x speed / 100 and the
  // size is 10 more than that. So 50 km/h gives 5 and 15, and 180 km/h is held at 10 and 20.
  struct Case {
    const char* reason;
    float speed;
    bool ortho;
    float offset, size;
  };
  const Case cases[] = {
      {"at rest, perspective", 0, false, 0, 10},
      {"half of 100 km/h, orthographic", 50, true, 5, 15},
      {"past 100 km/h it stops growing", 180, true, 10, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    world.ClearScene();
    Follow(VehicleOptions{}, [&](MainCar_Camera& r) { r.useOrthoForTopCamera = c.ortho; });
    car->speed = c.speed;
    // With the smoothed speed already equal to the vehicle's there is nothing left to ease, which
    // is why the values below can be compared without a wide tolerance.
    rig->playerSpeed = c.speed;
    rig->ChangeCamera(Mode::TOP);
    Frames(2);
    EXPECT_FLOAT_EQ(rig->distanceOffset, c.offset);
    EXPECT_FLOAT_EQ(rig->targetFieldOfView, c.size);
    EXPECT_FLOAT_EQ(rig->thisCam->orthographicSize, c.size);
    EXPECT_EQ(rig->thisCam->orthographic, c.ortho);
    EXPECT_TRUE(Near(root().position(), Vec3(0, 0, c.offset), 1e-4f));
    EXPECT_LT(Angle(root().rotation(), Euler(45, 45, 0)), 0.01f);
    // The rig's root stays on the point being looked at. The distance comes from the pivot, pushed
    // back 100 units along the view's own axis.
    EXPECT_TRUE(Near(rig->pivot->transform().localPosition(), Vec3(0, 0, -100), 1e-4f));
  }
  // This rig is left over from the last row, which was orthographic, so there is a projection to
  // undo.
  rig->ChangeCamera(Mode::TPS);
  Frames(1);
  EXPECT_FALSE(rig->thisCam->orthographic) << "leaving the top view goes back to perspective";
}

// ---- auto focus ----

TEST_F(MainCarCamera, AutoFocusEasesDistanceAndHeightToFitTheObjects) {
  // Expected values are factor times half-size, added over the objects. For two objects the
  // distance is 2.15 x 3 + 2.75 x 2.25, about 12.64, and the height is 1.5 + 1.35 = 2.85.
  struct Case {
    const char* reason;
    int objects;    // 0: the followed vehicle, started by SetTarget
    float seconds;  // routine length
    float distance, height;
  };
  // Half-sizes: vehicle body 2.25, objects 3, 2.25 and 1 (largest axis each).
  const Case cases[] = {
      {"the followed vehicle, on every new target", 0, 3, 2.15f * 2.25f, 0.5f * 2.25f},
      {"one object", 1, 3, 2.15f * 3, 0.5f * 3},
      {"trailer first, then the towing vehicle", 2, 3, 2.15f * 3 + 2.75f * 2.25f, 0.5f * 3 + 0.6f * 2.25f},
      {"three objects, for five seconds", 3, 5, 2.75f * 6.25f, 0.6f * 6.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    world.ClearScene();
    MainCarControllerVV3& vehicle = SpawnVehicle();
    // The drawn size decides the fit, so the vehicle needs a mesh besides its collider. 4.5 m on
    // the longest axis gives the half-size of 2.25.
    AddDrawnBox(vehicle.transform(), Vec3(0), Vec3(2, 1.5f, 4.5f));
    GameObject* a = world.CreateObject("A");
    AddDrawnBox(a->transform(), Vec3(0), Vec3(6, 1, 1));
    GameObject* b = world.CreateObject("B");
    AddDrawnBox(b->transform(), Vec3(0), Vec3(1, 4.5f, 1));
    GameObject* d = world.CreateObject("D");
    AddDrawnBox(d->transform(), Vec3(0), Vec3(1, 1, 2));
    // Only the first row lets SetTarget start a routine. In the others it would run beside the one
    // started below, and both would write the same distance and height.
    MainCar_Camera& r = SpawnRig([&](MainCar_Camera& rr) { rr.TPSAutoFocus = c.objects == 0; });
    r.SetTarget(&vehicle.gameObject());
    if (c.objects == 1) r.StartCoroutine(r.AutoFocus(&a->transform()));
    if (c.objects == 2) r.StartCoroutine(r.AutoFocus(&a->transform(), &vehicle.transform()));
    if (c.objects == 3) r.StartCoroutine(r.AutoFocus(&a->transform(), &b->transform(), &d->transform()));

    Seconds(c.seconds * 0.5f);
    const float halfway = r.TPSDistance;
    // The distance starts at 6, so the scale is the whole way to go. More than a twentieth of it
    // must remain at half time; a jump to the goal would leave nothing.
    EXPECT_GT(std::abs(halfway - c.distance), 0.05f * std::abs(6.0f - c.distance)) << "eased, not snapped";
    // The extra 0.1 s makes sure the routine has run its last frame. After 180 frames of 1/60
    // about 4.9 percent of the way is left, which fits under the 7 percent allowed below.
    Seconds(c.seconds * 0.5f + 0.1f);
    // Blend(x, D, dt) each frame for the whole routine leaves about (1 - dt)^frames of the way.
    EXPECT_LT(std::abs(r.TPSDistance - c.distance), 0.07f * std::abs(6.0f - c.distance));
    EXPECT_LT(std::abs(r.TPSHeight - c.height), 0.07f * std::abs(2.0f - c.height) + 1e-3f);
    const float done = r.TPSDistance;
    Seconds(1.0f);
    // Exact equality works as the test for the end: a routine still running would move the
    // distance a little every frame, since part of the way is always left.
    EXPECT_EQ(r.TPSDistance, done) << "the routine has ended";
  }
}

TEST_F(MainCarCamera, AutoFocusKeepsTheDistanceForAVehicleWithNothingDrawn) {
  Follow();
  // Longer than the three-second routine. Test vehicles have a collider but no mesh, and fitting a
  // size of zero would have drawn the distance and height towards 0.
  Seconds(3.5f);
  EXPECT_EQ(rig->TPSDistance, 6.0f);
  EXPECT_EQ(rig->TPSHeight, 2.0f);
}

TEST_F(MainCarCamera, AutoFocusEndsWhenAnObjectItFitsIsGone) {
  Follow(VehicleOptions{}, [](MainCar_Camera& r) { r.TPSAutoFocus = false; });
  GameObject* trailer = world.CreateObject("Trailer");
  // 12 m long, so the half-size is 6 and the goal is 2.15 x 6 = 12.9. One second in, the distance
  // is still far from it and would visibly go on growing.
  AddDrawnBox(trailer->transform(), Vec3(0), Vec3(2, 2, 12));
  rig->StartCoroutine(rig->AutoFocus(&trailer->transform()));
  Seconds(1.0f);
  // Destroyed between two frames, so the routine finds its object missing the next time it
  // resumes. The distance it had reached must then stay as it is.
  world.DestroyImmediate(trailer);
  const float left = rig->TPSDistance;
  Seconds(1.0f);
  EXPECT_EQ(rig->TPSDistance, left);
}

}  // namespace
