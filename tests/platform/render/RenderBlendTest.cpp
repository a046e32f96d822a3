#include "RenderFixture.h"

namespace platform::testing {
namespace {

using RenderBlend = RenderTest;

TEST_F(RenderBlend, HalfTransparentBlackQuadOverWhiteReadsHalfGrey) {
  AddCamera({0, 0, -3}, {0, 0, 0});
  AddShape(PrimitiveType::Quad, {0, 0, 1}, Vec3(4.0f), Flat(Color::White()), "White wall");
  auto black = Flat(Color::White());
  black->blendMode = BlendMode::AlphaBlend;
  GameObject* glass = AddShape(PrimitiveType::Quad, {0, 0, 0}, Vec3(1.0f), black, "Glass");
  // The darkness and the transparency come from the vertex colours alone.
  glass->GetComponent<MeshFilter>()->mesh()->SetColors(std::vector<Color>(4, Color(0, 0, 0, 0.5f)));
  const PixelBuffer px = Frame();
  const Color mid = px.AtScreen(kWidth / 2.0f, kHeight / 2.0f);
  EXPECT_TRUE(Near(mid, Color(0.5f, 0.5f, 0.5f), 2.5f / 255.0f));
  EXPECT_TRUE(Near(px.AtScreen(kWidth / 2.0f + 150, kHeight / 2.0f), Color::White(), 0.01f)) << "wall beside the glass";
}

TEST_F(RenderBlend, TransparentSurfacesDrawBackToFrontWhateverTheirOrder) {
  AddCamera({0, 0, -3}, {0, 0, 0});
  auto red = Flat(Color(1, 0, 0, 0.5f));
  red->blendMode = BlendMode::AlphaBlend;
  auto blue = Flat(Color(0, 0, 1, 0.5f));
  blue->blendMode = BlendMode::AlphaBlend;
  // Back to front over black: blue at half, then red at half over that.
  const Color want(0.5f, 0.0f, 0.25f);
  struct Case {
    bool nearFirst;
    const char* why;
  };
  const Case cases[] = {{true, "near quad added first"}, {false, "far quad added first"}};
  for (const Case& c : cases) {
    GameObject* first =
        AddShape(PrimitiveType::Quad, {0, 0, c.nearFirst ? 0.0f : 1.0f}, Vec3(2.0f), c.nearFirst ? red : blue);
    GameObject* second =
        AddShape(PrimitiveType::Quad, {0, 0, c.nearFirst ? 1.0f : 0.0f}, Vec3(2.0f), c.nearFirst ? blue : red);
    const Color mid = Frame().AtScreen(kWidth / 2.0f, kHeight / 2.0f);
    EXPECT_TRUE(Near(mid, want, 2.5f / 255.0f)) << c.why;
    world.DestroyImmediate(first);
    world.DestroyImmediate(second);
  }
}

TEST_F(RenderBlend, RenderQueueOverridesTheBlendBand) {
  AddCamera({0, 0, -3}, {0, 0, 0});
  auto late = Flat(Color::Red());
  late->renderQueue = 4000;  // opaque, but drawn after everything else
  auto glass = Flat(Color(0, 0, 1, 0.5f));
  glass->blendMode = BlendMode::AlphaBlend;
  AddShape(PrimitiveType::Quad, {0, 0, 1}, Vec3(2.0f), late, "Late opaque");
  AddShape(PrimitiveType::Quad, {0, 0, 0}, Vec3(2.0f), glass, "Glass in front");
  // The glass is nearer but drew first without writing depth, so the late red covers it.
  EXPECT_TRUE(Near(Frame().AtScreen(kWidth / 2.0f, kHeight / 2.0f), Color::Red(), 2.5f / 255.0f));
  EXPECT_EQ(late->effectiveRenderQueue(), 4000);
  EXPECT_TRUE(late->isTransparent()) << "queues from 2500 sort as transparent";
}

}  // namespace
}  // namespace platform::testing
