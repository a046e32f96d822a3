/*
 * Exercises the road-side camera through the rig: the field of view it hands over at a given
 * distance, and when and where it moves itself ahead of the vehicle. Tracking has to be running
 * first, so each test starts with Track, which builds the scene and switches the rig to the fixed
 * view. The vehicle stays at the origin and the tests move the anchor instead, which changes the
 * distance just as driving would.
 */
#include "CameraTestWorld.h"
#include "platform/physics/BoxCollider.h"

using namespace platform;
using Mode = MainCar_Camera::CameraMode;

namespace {

// A vehicle at the origin facing +z, the rig in the road-side view of one anchor.
class MainCarFixedCamera : public CameraTestWorld {
 protected:
  void Track(const Vec3& anchorAt) {
    anchor = &SpawnFixedAnchor(anchorAt);
    car = &SpawnVehicle();
    rig = &SpawnRig();
    rig->SetTarget(&car->gameObject());
    rig->ChangeCamera(Mode::FIXED);
    // Tracking is expected to be on after these two frames; the tests may move the anchor only
    // from here on.
    Frames(2);
    ASSERT_TRUE(anchor->canTrackNow);
  }
  MainCar_FixedCamera* anchor = nullptr;
  MainCarControllerVV3* car = nullptr;
  MainCar_Camera* rig = nullptr;
};

TEST_F(MainCarFixedCamera, FieldOfViewNarrowsAsTheVehicleDrivesAway) {
  struct Case {
    const char* reason;
    float distance;  // m from the anchor
    float fov;
  };
  // The reach is 50 m and the blend is 1.5 * distance / 50, held at 1. At 5 m it is 0.15, giving
  // 70 - 7.5 = 62.5; at 20 m it is 0.6, giving 60 - 24 = 36; at 40 m it would be 1.2, so it stays
  // at 1 and gives 20.
  const Case cases[] = {
      {"4 m: within a tenth of the reach, starting from 70", 4, 70 - 50 * 0.12f},
      {"exactly a tenth of the reach still counts as near", 5, 70 - 50 * 0.15f},
      {"20 m: from maximumFOV towards minimumFOV", 20, 60 - 40 * 0.6f},
      {"two thirds of the reach reaches minimumFOV", 50.0f * 2 / 3, 20},
      {"40 m: held at minimumFOV", 40, 20},
  };
  Track(Vec3(10, 0, 0));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    anchor->transform().SetPosition(Vec3(c.distance, 0, 0));
    Frames(1);
    EXPECT_NEAR(anchor->distance, c.distance, 1e-3f);
    EXPECT_NEAR(rig->targetFieldOfView, c.fov, 1e-3f);
  }
  EXPECT_GT(Dot(anchor->transform().forward(), Vec3(-1, 0, 0)), 0.99f) << "looking at the vehicle";
}

TEST_F(MainCarFixedCamera, RelocatesAheadOnceTheVehicleIsOutOfReach) {
  struct Case {
    const char* reason;
    bool wall;     // a wall across the road 30 m ahead
    bool trigger;  // ... that is only a trigger volume
  };
  const Case cases[] = {
      {"open road: 45 m ahead, at most 5 m up", false, false},
      {"the ray meets only a trigger volume: as on open road", true, true},
      {"a wall ahead: against the wall, 5 m out towards the vehicle", true, false},
  };
  for (const Case& c : cases) {
    for (uint32_t seed = 1; seed <= 6; ++seed) {
      SCOPED_TRACE(std::string(c.reason) + ", seed " + std::to_string(seed));
      world.ClearScene();
      // Seeded for each run so that the random offset repeats; six seeds sample different offsets
      // from the heading.
      Random::InitState(seed);
      // The wall is 1 m thick around z = 30.5, so its near face stands at z = 30.
      if (c.wall) AddWall(Vec3(0, 0, 30.5f), Vec3(60, 60, 1)).GetComponent<BoxCollider>()->isTrigger = c.trigger;
      Track(Vec3(0, 0, -20));
      // 60 m is beyond the 50 m reach, so the next frame has to relocate the anchor.
      anchor->transform().SetPosition(Vec3(0, 0, -60));
      Frames(1);
      const Vec3 p = anchor->transform().position();
      const Vec3 flat(p.x, 0, p.z);
      EXPECT_LE(Angle(Vec3(0, 0, 1), flat), 15.01f) << "within the jitter of the vehicle's heading";
      if (!c.wall || c.trigger) {
        EXPECT_NEAR(Magnitude(flat), 45.0f, 1e-3f);
        EXPECT_GE(p.y, 0.0f);
        EXPECT_LE(p.y, 5.0f);
      } else {
        // For a level ray 15 degrees off the heading, 5 m back from the wall is 5 * cos 15 = 4.8 m
        // in z, so p.z lies near 25.0 to 25.2 and the window of 24.5 to 26 holds it.
        EXPECT_GT(p.z, 30.0f - 5.5f);
        EXPECT_LT(p.z, 30.0f - 4.0f);
        const Vec3 toCar = Normalized(car->transform().position() - p);
        EXPECT_GT(Dot(anchor->transform().forward(), toCar), 0.95f) << "turned to the vehicle";
      }
    }
  }
}

TEST_F(MainCarFixedCamera, AVehicleHiddenFromTheRigMovesTheAnchor) {
  Random::InitState(3);
  Track(Vec3(0, 0, -20));
  // Stands halfway between the anchor and the vehicle. At 20 m the anchor is well within reach, so
  // only the blocked view can cause the move.
  AddWall(Vec3(0, 0, -10), Vec3(8, 8, 0.5f));
  Frames(1);
  const Vec3 p = anchor->transform().position();
  EXPECT_NEAR(Magnitude(Vec3(p.x, 0, p.z)), 45.0f, 1e-3f) << "relocated ahead on the open road";
  // 45 m at the full 15 degrees off still gives z = 45 * cos 15 = 43.5.
  EXPECT_GT(p.z, 40.0f);
}

TEST_F(MainCarFixedCamera, DoesNothingUnlessTracking) {
  Track(Vec3(10, 0, 0));
  rig->ChangeCamera(Mode::TPS);
  Frames(1);
  ASSERT_FALSE(anchor->canTrackNow) << "every other view's reset stops the tracking";
  // Out of reach on purpose: an anchor that was still tracking would relocate from here, both on
  // the direct call and in the frame after it.
  anchor->transform().SetPosition(Vec3(0, 0, -80));
  const float fov = rig->targetFieldOfView;
  anchor->ChangePosition();
  Frames(1);
  EXPECT_EQ(anchor->transform().position(), Vec3(0, 0, -80));
  EXPECT_EQ(rig->targetFieldOfView, fov);
}

}  // namespace
