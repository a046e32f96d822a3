#include <glm/gtc/matrix_transform.hpp>

#include "RenderFixture.h"
#include "platform/render/RenderTexture.h"

namespace platform::testing {
namespace {

// A left/right-asymmetric scene seen by a normal camera and by a mirror camera that renders into a
// texture with a horizontally flipped projection.
class RenderMirror : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (HasFatalFailure()) return;
    AddShape(PrimitiveType::Box, {-1.5f, 0, 4}, Vec3(1.0f), Flat(Color::Red()), "Left red");
    AddShape(PrimitiveType::Box, {1.5f, 0, 4}, Vec3(1.0f), Flat(Color::Blue()), "Right blue");
    // Single-sided: only its front (facing the cameras) is drawn, so it shows whether culling follows the flip.
    AddShape(PrimitiveType::Quad, {0, 0, 4}, Vec3(1.0f), Flat(Color::Green()), "Middle quad");
    main = AddCamera({0, 0, 0}, {0, 0, 1}, "Main");
    mirror = AddCamera({0, 0, 0}, {0, 0, 1}, "Mirror");
    texture = std::make_shared<RenderTexture>(320, 180);
    mirror->targetTexture = texture;
    mirror->depth = -1;
    mirror->ResetWorldToCameraMatrix();
    mirror->ResetProjectionMatrix();
    mirror->SetProjectionMatrix(mirror->projectionMatrix() * glm::scale(Mat4(1.0f), Vec3(-1, 1, 1)));
  }
  Camera* main = nullptr;
  Camera* mirror = nullptr;
  std::shared_ptr<RenderTexture> texture;
};

TEST_F(RenderMirror, FlippedProjectionIntoTextureShowsTheSceneMirrored) {
  mirror->invertCulling = true;
  const PixelBuffer screen = Frame();
  const PixelBuffer image = render->ReadPixels(*texture);
  ASSERT_EQ(image.width, 320);
  ASSERT_EQ(image.height, 180);

  const Vec3 left = main->WorldToViewportPoint({-1.5f, 0, 4});
  ASSERT_LT(left.x, 0.5f) << "the red box is on the left for the normal camera";
  EXPECT_TRUE(Near(screen.AtScreen(left.x * kWidth, left.y * kHeight), Color::Red(), 0.02f));
  EXPECT_TRUE(Near(screen.AtScreen((1 - left.x) * kWidth, left.y * kHeight), Color::Blue(), 0.02f));

  // The mirror sees red where the normal view has blue, and the other way round.
  EXPECT_TRUE(Near(image.AtScreen((1 - left.x) * 320, left.y * 180), Color::Red(), 0.02f));
  EXPECT_TRUE(Near(image.AtScreen(left.x * 320, left.y * 180), Color::Blue(), 0.02f));
  const Vec3 w = mirror->WorldToScreenPoint({-1.5f, 0, 4});
  EXPECT_NEAR(w.x, (1 - left.x) * 320, 0.5f) << "WorldToScreenPoint follows the overridden projection";
}

TEST_F(RenderMirror, InvertCullingKeepsSingleSidedFacesVisibleInTheMirror) {
  struct Case {
    bool invert;
    Color middle;
    const char* why;
  };
  const Case cases[] = {
      {true, Color::Green(), "culling inverted with the flip: the quad's front still faces the mirror"},
      {false, Color::Black(), "the flip reversed the winding, so without inverting the quad is culled"},
  };
  for (const Case& c : cases) {
    mirror->invertCulling = c.invert;
    const PixelBuffer screen = Frame();
    const PixelBuffer image = render->ReadPixels(*texture);
    EXPECT_TRUE(Near(image.AtScreen(160, 90), c.middle, 0.02f)) << c.why;
    EXPECT_TRUE(Near(screen.AtScreen(kWidth / 2.0f, kHeight / 2.0f), Color::Green(), 0.02f))
        << "the main camera is not affected by the mirror's setting";
  }
}

TEST_F(RenderMirror, MaterialShowsTheMirrorImage) {
  mirror->invertCulling = true;
  // A screen behind the main camera's view is not needed: put the monitor in front, off to the top.
  auto m = Flat(Color::White());
  m->mainRenderTexture = texture;
  GameObject* monitor = AddShape(PrimitiveType::Quad, {0, 1.6f, 4}, {3.2f, 1.8f, 1}, m, "Monitor");
  mirror->cullingMask = ~(1u << 5);  // the mirror does not see the monitor itself
  monitor->SetLayer(5);
  Frame();  // the mirror draws first (depth -1), the monitor samples it in the same frame
  const PixelBuffer screen = Frame();
  // The monitor's left part shows the mirror's left: the blue box.
  const Vec3 p = main->WorldToScreenPoint(monitor->transform().TransformPoint({-0.183f, 0, 0}));
  const Color c = screen.AverageAtScreen(p.x, p.y, 1);
  EXPECT_GT(c.b, 0.5f);
  EXPECT_LT(c.r, 0.2f);
}

}  // namespace
}  // namespace platform::testing
