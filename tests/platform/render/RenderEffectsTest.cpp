/*
 * Draws a lens flare and a projector in otherwise black scenes, so a bright pixel can only come
 * from the effect being tested. The flare test steps one flare through changes of occlusion and
 * then measures its width at two distances. The projector test looks down on an unlit ground and
 * samples points inside and outside the projected pool.
 */
#include "RenderFixture.h"
#include "platform/render/LensFlare.h"
#include "platform/render/Projector.h"

namespace platform::testing {
namespace {

using RenderEffects = RenderTest;

TEST_F(RenderEffects, LensFlareGlowsAndFadesWhenOccluded) {
  AddCamera({0, 0, 0}, {0, 0, 1});
  LensFlare* f = world.CreateObject("Lamp")->AddComponent<LensFlare>();
  f->transform().SetPosition({0, 0, 5});
  f->color = Color(1.0f, 0.8f, 0.2f);
  bool blocked = false;
  // The lambda reads the local flag by reference, so a step changes the answer for the frames that
  // follow without placing a real obstacle.
  f->occlusionTest = [&](const Vec3&, const Vec3&) { return blocked; };
  f->fadeSpeed = 4.0f;

  struct Step {
    bool blocked;
    int frames;
    bool glowing;
    const char* why;
  };
  // The steps continue on the same flare, so their order matters: at 4 per second, 5 blocked
  // frames make 0.33 of a full fade, and the 15 after them bring it to 1.33.
  const Step steps[] = {
      {false, 1, true, "clear line of sight"},
      {true, 5, true, "just blocked: still fading out"},
      {true, 15, false, "a third of a second at 4/s: gone"},
      {false, 20, true, "line of sight back: fades in again"},
  };
  for (const Step& s : steps) {
    blocked = s.blocked;
    // Frame() below runs the step's last frame, hence one less here.
    world.RunFrames(s.frames - 1, 1.0f / 60.0f);
    const Color mid = Frame().AtScreen(kWidth / 2.0f, kHeight / 2.0f);
    if (s.glowing) {
      EXPECT_GT(mid.r, 0.2f) << s.why;
      EXPECT_GT(mid.r, mid.b) << s.why << ": in the flare's colour";
    } else {
      EXPECT_TRUE(Near(mid, Color::Black(), 0.01f)) << s.why;
    }
  }
  // The glow keeps its apparent size at any distance: measure its width at 5 m and at 20 m.
  auto width = [&] {
    const PixelBuffer px = Frame();
    int n = 0;
    for (int x = 0; x < kWidth; ++x) n += px.AtScreen(static_cast<float>(x), kHeight / 2.0f).r > 0.05f;
    return n;
  };
  // The last step left the sight line clear for 20 frames, so the flare is back at full strength
  // before it is measured.
  const int near = width();
  f->transform().SetPosition({0, 0, 20});
  EXPECT_NEAR(width(), near, 2);
}

TEST_F(RenderEffects, ProjectorAddsALightPoolOnlyWhereItPoints) {
  settings().ambientLight = Color::Black();
  Camera* cam = AddCamera({0, 10, 0}, {0, 0, 0});
  cam->transform().SetRotation(Euler(90, 0, 0));
  GameObject* ground = AddShape(PrimitiveType::Plane, {0, 0, 0}, Vec3(2.0f), Flat(Color::White(), ShaderKind::Lit));
  Projector* p = world.CreateObject("Headlight pool")->AddComponent<Projector>();
  p->transform().SetPosition({2, 3, 0});
  p->transform().SetRotation(Euler(90, 0, 0));  // pointing down
  p->fieldOfView = 40.0f;
  p->farClipPlane = 10.0f;
  p->material = Flat(Color(1.0f, 0.9f, 0.6f));

  auto at = [&](const PixelBuffer& px, const Vec3& w) {
    const Vec3 s = cam->WorldToScreenPoint(w);
    return px.AtScreen(s.x, s.y);
  };
  PixelBuffer px = Frame();
  EXPECT_GT(at(px, {2, 0, 0}).r, 0.8f) << "centre of the pool";
  // From 3 m up, half of 40 degrees reaches 3 * tan 20 = 1.09 m from the axis at x = 2, far short
  // of x = -2.
  EXPECT_TRUE(Near(at(px, {-2, 0, 0}), Color::Black(), 0.01f)) << "outside the projector's frustum";
  ground->SetLayer(4);
  // The mask names layers to skip, the reverse of a culling mask: bit 4 is the ground's layer.
  p->ignoreLayers = 1u << 4;
  px = Frame();
  EXPECT_TRUE(Near(at(px, {2, 0, 0}), Color::Black(), 0.01f)) << "the ground's layer is ignored";
}

}  // namespace
}  // namespace platform::testing
