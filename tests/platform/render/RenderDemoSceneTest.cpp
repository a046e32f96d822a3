/*
 * Builds the demo scene in the fixture's world, draws two frames through the scene's own camera
 * and reads the result back. The pixels are then compared with the scene's data: the sky colour in
 * a corner, the hue of three boxes and the draw statistics.
 */
#include "RenderFixture.h"
#include "platform/render/DemoScene.h"

namespace platform::testing {
namespace {

using RenderDemoScene = RenderTest;

TEST_F(RenderDemoScene, ShowsSkyGroundAndLitBoxesThroughTheMainCamera) {
  const DemoScene scene = BuildDemoScene(world);
  ASSERT_EQ(Camera::main(), scene.camera->GetComponent<Camera>());
  render->SetOverlayVisible(true);
  world.RunFrames(2, 1.0f / 60.0f);
  const PixelBuffer px = render->ReadPixels();
  ASSERT_TRUE(render->Screenshot(std::string(CITYDRIVE_TEST_BINARY_DIR) + "/demo_scene.png"));

  Camera* cam = Camera::main();
  const RenderSettings& rs = settings();
  // Screen y grows upward, so kHeight - 10 is near the top edge and kWidth - 10 near the right
  // one.
  EXPECT_TRUE(Near(px.AtScreen(kWidth - 10.0f, kHeight - 10.0f), rs.skyColor, 0.02f)) << "sky in the top corner";
  struct Probe {
    int box;
    const char* why;
  };
  for (const Probe& p : {Probe{0, "red"}, Probe{1, "blue"}, Probe{2, "yellow"}}) {
    GameObject* box = scene.boxes[static_cast<size_t>(p.box)];
    const Vec3 s = cam->WorldToScreenPoint(box->transform().position());
    const Color got = px.AverageAtScreen(s.x, s.y, 1);
    const Color want = box->GetComponent<MeshRenderer>()->sharedMaterial()->color;
    // Lit, so darker or brighter than the albedo, but the strongest channel stays the same.
    const auto strongest = [](const Color& c) { return c.r >= c.g && c.r >= c.b ? 0 : c.g >= c.b ? 1 : 2; };
    // A tie goes to red before green and to green before blue, so an albedo of (0.9, 0.9, 0.1)
    // counts as 0 on both sides.
    EXPECT_EQ(strongest(got), strongest(want)) << p.why;
  }
  EXPECT_GT(render->stats().drawCalls, 5);
  EXPECT_GT(render->stats().shadowCasters, 0) << "the sun casts shadows at the default level";
}

}  // namespace
}  // namespace platform::testing
