/*
 * Tests the showroom orbit camera: its angle clamp by itself, then its self-turning and dragging
 * around a car. The fixture places the camera with a pitch of -10 and a yaw of 30 degrees, and
 * each test advances time in frames of 1/60 s and reads the orbit's x (yaw) and y (pitch).
 */
#include <gtest/gtest.h>

#include "camera/MainCar_CameraCarSelection.h"
#include "platform/ui/PointerEventData.h"

using namespace platform;

namespace {

// The order matters: one wrap by 360 comes first, then the clamp to -20..80. So -370 becomes -10
// and passes, while -720 becomes -360 and ends at -20.
TEST(MainCarCameraCarSelectionClampAngle, WrapsOnceThenClamps) {
  struct Case {
    const char* reason;
    float angle, want;
  };
  const Case cases[] = {
      {"inside the limits", 30, 30},
      {"above the top limit", 100, 80},
      {"below the bottom limit", -50, -20},
      {"below -360 wraps up by a turn", -370, -10},
      {"above 360 wraps down by a turn", 370, 10},
      {"one wrap only: -720 stays below the limit", -720, -20},
      {"350 is not wrapped, so it clamps to the top", 350, 80},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(MainCar_CameraCarSelection::ClampAngle(c.angle, -20, 80), c.want) << c.reason;
}

class MainCarCameraCarSelection : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject* car = world.CreateObject("Showroom Car");
    car->transform().SetPosition(Vec3(2, 1, 3));
    GameObject* go = world.CreateObject("Selection Camera");
    go->transform().SetRotation(Euler(-10, 30, 0));
    orbit = go->AddComponent<MainCar_CameraCarSelection>();
    orbit->target = &car->transform();
  }
  void Seconds(float s) { world.RunFor(s, 1.0f / 60.0f); }
  World world;
  MainCar_CameraCarSelection* orbit = nullptr;
};

TEST_F(MainCarCameraCarSelection, StartsFromItsPoseAndTurnsByItself) {
  // A frame of zero length lets the orbit read its starting pose without adding any turn.
  world.Frame(0.0f);
  EXPECT_NEAR(orbit->x, 30.0f, 1e-3f);
  EXPECT_NEAR(orbit->y, -10.0f, 1e-3f) << "a camera tilted up keeps its pitch rather than clamping to the top";
  Seconds(1.0f);
  // One second at 250 x 0.5 adds 125 degrees; the tolerance of 0.5 leaves room for a fraction of a
  // frame, which is about 2 degrees long.
  EXPECT_NEAR(orbit->x, 30.0f + 125.0f, 0.5f) << "xSpeed x 0.5 degrees per second";
  const Transform& t = orbit->transform();
  EXPECT_NEAR(Distance(t.position(), orbit->target->position()), 10.0f, 1e-3f);
  EXPECT_GT(Dot(t.forward(), Normalized(orbit->target->position() - t.position())), 0.9999f);
}

TEST_F(MainCarCameraCarSelection, DragStopsTheTurnUntilASecondHasPassed) {
  Seconds(0.5f);
  PointerEventData drag;
  drag.delta = Vec2(10, -5);
  const float x0 = orbit->x, y0 = orbit->y;
  orbit->OnDrag(drag);
  EXPECT_FLOAT_EQ(orbit->x, x0 + 10 * 250 * 0.02f);
  // The drag adds 12 degrees to a pitch of about -10, so the result stays inside the limits and
  // the clamp does not hide the sum.
  EXPECT_FLOAT_EQ(orbit->y, y0 + 5 * 120 * 0.02f) << "pointer down pitches up";
  EXPECT_LT(Angle(orbit->transform().rotation(), Euler(orbit->y, orbit->x, 0)), 0.01f) << "applied at once";
  const float dragged = orbit->x;
  Seconds(0.9f);
  EXPECT_FLOAT_EQ(orbit->x, dragged) << "no turning within a second of the drag";
  // This ends 1.4 s after the drag, so about 0.4 s of turning at 125 degrees per second has
  // passed, some 50 degrees and well over the 20 asked for.
  Seconds(0.5f);
  EXPECT_GT(orbit->x, dragged + 20.0f) << "turning again";
}

TEST_F(MainCarCameraCarSelection, DragPitchIsHeldToTheLimits) {
  PointerEventData drag;
  // 100 x 120 x 0.02 is 240 degrees, far past the limit but less than a full turn, so the clamp
  // alone decides the result.
  drag.delta = Vec2(0, -100);  // pointer down: pitch up a long way
  orbit->OnDrag(drag);
  EXPECT_FLOAT_EQ(orbit->y, 80.0f);
}

}  // namespace
