/*
 * Draws a red Image through the real renderer in a hidden 320x240 window and reads the pixels
 * back, which needs a working GL context.
 */
#include <gtest/gtest.h>

#include "UITestSupport.h"
#include "platform/render/PixelBuffer.h"
#include "platform/render/RenderModule.h"

namespace platform {
namespace {

TEST(UIRender, CanvasesDrawThroughTheRenderersOverlayInTheWindowsCoordinates) {
  World world;
  RenderOptions options;
  options.window.width = 320;
  options.window.height = 240;
  options.window.hidden = true;
  options.vsync = false;
  RenderModule& render = RenderModule::Open(world, options);
  ASSERT_TRUE(render.ok()) << "no GL context: " << render.error();

  GameObject* canvas = world.CreateObject("HUD");
  canvas->AddComponent<Canvas>();
  // Uses the static helper because a UIWorld would set its own 800x600 screen. The lamp covers x
  // 10..110, y 10..60, so (60, 35) is its centre.
  testing::UIWorld::MakeRectIn(world, "Lamp", canvas, {10, 10}, {100, 50})->GetComponent<Image>()->color = Color::Red();
  world.RunFrames(2, 1.0f / 60.0f);

  EXPECT_EQ(world.GetModule<InputModule>()->screenSize(), Vec2(320, 240)) << "taken from the window";
  const PixelBuffer pixels = render.ReadPixels();
  ASSERT_FALSE(pixels.empty());
  const Color inside = pixels.AtScreen(60, 35);
  EXPECT_GT(inside.r, 0.9f);
  EXPECT_LT(inside.g, 0.1f);
  const Color outside = pixels.AtScreen(200, 200);
  EXPECT_LT(outside.r, 0.9f) << "only the lamp is red";
}

}  // namespace
}  // namespace platform
