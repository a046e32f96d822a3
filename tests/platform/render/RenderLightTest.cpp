/*
 * Checks how lights brighten a white ground: range, cone, per-pixel or per-vertex evaluation,
 * layer masks and shadows. The fixture removes ambient light and looks straight down, and the
 * tests add a light, draw a frame and turn ground points into brightness through GroundLuma. The
 * quality test at the end needs no renderer and works on the static quality settings alone.
 */
#include "RenderFixture.h"

namespace platform::testing {
namespace {

// Ground seen from straight above, with no ambient light, so every bit of brightness comes from a light.
class RenderLight : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    // A fatal failure in the base SetUp returns only from that call, so without this check the
    // code below would go on without a working renderer.
    if (HasFatalFailure()) return;
    settings().ambientLight = Color::Black();
    cam = AddCamera({0, 10, 0}, {0, 0, 0});
    // The view runs along the vertical axis, where aiming at a target leaves the roll around that
    // axis open, so the rotation is set outright.
    cam->transform().SetRotation(Euler(90, 0, 0));
    cam->orthographic = true;
    cam->orthographicSize = 5.0f;
    ground = AddShape(PrimitiveType::Plane, {0, 0, 0}, Vec3(2.0f), Flat(Color::White(), ShaderKind::Lit), "Ground");
  }
  // The rotation matters only to spot and directional lights. Unrotated they shine along +z, and
  // Euler(90, 0, 0) turns them straight down.
  Light* AddLight(LightType type, const Vec3& pos, const Quat& rot = IdentityQuat()) {
    GameObject* go = world.CreateObject("Light");
    go->transform().SetPosition(pos);
    go->transform().SetRotation(rot);
    Light* l = go->AddComponent<Light>();
    l->type = type;
    return l;
  }
  // The point must be in the camera's view and not hidden, since whatever is drawn at its pixel
  // gets measured. Taking the image as an argument lets several points be read from one frame.
  float GroundLuma(const PixelBuffer& px, const Vec3& p) {
    const Vec3 s = cam->WorldToScreenPoint(p);
    return Luma(px.AverageAtScreen(s.x, s.y, 1));
  }
  Camera* cam = nullptr;
  GameObject* ground = nullptr;
};

TEST_F(RenderLight, PointLightFadesOutAtItsRange) {
  Light* l = AddLight(LightType::Point, {0, 0.5f, 0});
  l->range = 3.0f;
  l->intensity = 2.0f;
  const PixelBuffer px = Frame();
  struct Case {
    float x;
    bool lit;
    const char* why;
  };
  // x is measured along the ground, but the range counts from the light 0.5 m above it: x = 1.5 is
  // 1.58 m away and x = 3.2 is 3.24 m. Lit rows must stay in order of distance for the
  // falling-brightness check.
  const Case cases[] = {
      {0.0f, true, "under the light"},
      {1.5f, true, "half way to the range"},
      {3.2f, false, "just past the range: nothing"},
      {4.5f, false, "well past the range"},
  };
  // Starts above the brightest possible luma of 1, so the first lit row passes the comparison.
  float previous = 2.0f;
  for (const Case& c : cases) {
    const float y = GroundLuma(px, {c.x, 0, 0});
    if (c.lit) {
      EXPECT_GT(y, 0.05f) << c.why;
      EXPECT_LT(y, previous) << c.why << ": brightness falls with distance";
      previous = y;
    } else {
      EXPECT_LT(y, 0.01f) << c.why;
    }
  }
}

TEST_F(RenderLight, SpotLightStaysInsideItsCone) {
  Light* l = AddLight(LightType::Spot, {0, 4, 0}, Euler(90, 0, 0));  // aimed straight down
  l->range = 10.0f;
  l->spotAngle = 40.0f;  // 20 degrees each side: a 1.46 m radius pool on the ground
  const PixelBuffer px = Frame();
  EXPECT_GT(GroundLuma(px, {0, 0, 0}), 0.2f) << "middle of the pool";
  // This point is 4.72 m from the light, well within the range of 10, but 32 degrees off the axis,
  // so only the cone can keep it dark.
  EXPECT_LT(GroundLuma(px, {2.5f, 0, 0}), 0.01f) << "outside the cone";
}

TEST_F(RenderLight, ForceVertexLightsOnlyAtVertices) {
  // A single big quad: four vertices, all out of the light's reach; its middle is close to the light.
  world.DestroyImmediate(ground);
  // The corners lie at x and z = +-4, which is 5.68 m from the light added below, against a range
  // of 2.
  GameObject* q = AddShape(PrimitiveType::Quad, {0, 0, 0}, Vec3(8.0f), Flat(Color::White(), ShaderKind::Lit), "Floor");
  q->transform().SetRotation(Euler(90, 0, 0));  // lying flat, facing up
  Light* l = AddLight(LightType::Point, {0, 0.5f, 0});
  l->range = 2.0f;
  struct Case {
    LightRenderMode mode;
    bool litMiddle;
    const char* why;
  };
  const Case cases[] = {
      {LightRenderMode::ForcePixel, true, "per pixel the middle is close to the light"},
      {LightRenderMode::ForceVertex, false, "per vertex only the far corners are evaluated"},
      {LightRenderMode::Auto, true, "one light gets a pixel slot"},
  };
  for (const Case& c : cases) {
    l->renderMode = c.mode;
    const float y = GroundLuma(Frame(), {0, 0, 0});
    if (c.litMiddle) {
      EXPECT_GT(y, 0.2f) << c.why;
    } else {
      EXPECT_LT(y, 0.01f) << c.why;
    }
  }
}

TEST_F(RenderLight, VertexLightsLightBetweenLitVertices) {
  // The plane has a vertex every metre; a vertex light near them brightens the ground around it.
  Light* l = AddLight(LightType::Point, {0, 0.5f, 0});
  l->range = 4.0f;
  l->renderMode = LightRenderMode::ForceVertex;
  const PixelBuffer px = Frame();
  // The point is the middle of a 1 m cell. Its corners are between 0.5 and 1.5 m from the light,
  // all within the range of 4, so the interpolated value is lit too.
  EXPECT_GT(GroundLuma(px, {0.5f, 0, 0.5f}), 0.1f);
}

TEST_F(RenderLight, CullingMaskAndLayerKeepLightsOff) {
  Light* l = AddLight(LightType::Point, {0, 0.5f, 0});
  l->range = 3.0f;
  ground->SetLayer(3);
  // The complement leaves out layer 3 alone. The second half allows only layer 3, which shows that
  // the mask, and not the light's setup, caused the darkness.
  l->cullingMask = ~(1u << 3);
  EXPECT_LT(GroundLuma(Frame(), {0, 0, 0}), 0.01f) << "the ground's layer is not in the light's mask";
  l->cullingMask = 1u << 3;
  EXPECT_GT(GroundLuma(Frame(), {0, 0, 0}), 0.2f);
}

TEST_F(RenderLight, SunCastsShadowsUnlessTheQualityLevelTurnsThemOff) {
  Light* sun = AddLight(LightType::Directional, {0, 0, 0}, Euler(90, 0, 0));  // straight down
  sun->shadows = LightShadows::Hard;
  sun->shadowStrength = 1.0f;
  AddShape(PrimitiveType::Box, {0, 1.5f, 0}, Vec3(1.0f), Flat(Color::White(), ShaderKind::Lit), "Caster");
  // Look from the side so the caster does not hide its own shadow.
  cam->orthographic = false;
  cam->transform().SetPosition({0, 6, -6});
  cam->transform().LookAt(Vec3(0, 0, 0));
  struct Case {
    int level;
    bool shadowed;
    const char* why;
  };
  // The order 3, 0, 5 also switches shadows off and on again within one running world.
  const Case cases[] = {
      {3, true, "the box's shadow falls straight under it"},
      {0, false, "level 0 has no shadow map"},
      {5, true, "the biggest shadow map"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(QualitySettings::SetLevel(c.level));
    const PixelBuffer px = Frame();
    // Under the box, just in front of it as the camera sees it, and open ground further out.
    const float under = GroundLuma(px, {0, 0, -0.3f});
    // The box spans 0.5 m each way from the axis, so z = -0.3 is in its shadow and x = 2.5 is not.
    // The sight line to the shadowed point passes y = 1, the box's underside, at z = -1.25, in
    // front of the box.
    const float open = GroundLuma(px, {2.5f, 0, -0.3f});
    EXPECT_GT(open, 0.9f) << c.why;
    if (c.shadowed) {
      EXPECT_LT(under, 0.1f) << c.why;
    } else {
      EXPECT_NEAR(under, open, 0.02f) << c.why;
    }
  }
}

TEST(RenderQuality, OutOfRangeLevelsAreRefusedAndTheLevelKept) {
  ASSERT_TRUE(QualitySettings::SetLevel(2));
  // The first two values are the nearest neighbours of the valid levels 0 to 5.
  for (int bad : {-1, 6, 100}) {
    LogCapture log;
    EXPECT_FALSE(QualitySettings::SetLevel(bad));
    EXPECT_TRUE(log.Contains("Quality level " + std::to_string(bad) + " refused", LogLevel::Warning));
    EXPECT_EQ(QualitySettings::level(), 2);
  }
  // Higher levels never cost less.
  for (int i = 1; i < QualitySettings::kLevelCount; ++i) {
    QualitySettings::SetLevel(i - 1);
    // The getters answer for the current level, so the lower level's values are saved before
    // switching up. Shadow size and sample count may stay equal between neighbours, but the
    // particle budget must grow.
    const int shadow = QualitySettings::shadowMapSize(), msaa = QualitySettings::msaaSamples(),
              particles = QualitySettings::particleBudget();
    QualitySettings::SetLevel(i);
    EXPECT_GE(QualitySettings::shadowMapSize(), shadow);
    EXPECT_GE(QualitySettings::msaaSamples(), msaa);
    EXPECT_GT(QualitySettings::particleBudget(), particles);
  }
  // There is no fixture here to restore the static level for later tests.
  QualitySettings::SetLevel(QualitySettings::kDefaultLevel);
}

}  // namespace
}  // namespace platform::testing
