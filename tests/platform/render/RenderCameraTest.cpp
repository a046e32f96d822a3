/*
 * Compares what cameras draw with what projection maths predicts. Shapes or plain background
 * colours are rendered to a pixel buffer and sampled at points that come from WorldToScreenPoint
 * or are worked out by hand, so an error in either the drawing or the maths shows up as a
 * mismatch. The tests for the main camera, drawing order, render hooks and matrix overrides need
 * no shapes at all. Screen points count y from the bottom.
 */
#include <glm/gtc/matrix_transform.hpp>

#include "RenderFixture.h"

namespace platform::testing {
namespace {

using RenderCamera = RenderTest;

TEST_F(RenderCamera, CubeAppearsWherePerspectiveCameraProjectsIt) {
  Camera* cam = AddCamera({0, 1, -6}, {0, 1, 0});
  GameObject* sun = world.CreateObject("Sun");
  sun->transform().SetRotation(Euler(30, 20, 0));
  Light* l = sun->AddComponent<Light>();
  l->type = LightType::Directional;
  settings().ambientLight = Color(0.2f, 0.2f, 0.2f);

  struct Case {
    Vec3 pos;
    Color color;
    ShaderKind shader;
    const char* why;
  };
  const Case cases[] = {
      {{0, 1, 0}, Color(1, 0, 0), ShaderKind::Unlit, "straight ahead lands in the middle"},
      {{-2, 1.5f, 1}, Color(0, 1, 0), ShaderKind::Unlit, "left and up: x and y keep their signs on screen"},
      {{2.5f, 0, 3}, Color(0, 0, 1), ShaderKind::Unlit, "right, low and further away"},
      {{1, 2, -2}, Color(1, 0, 0), ShaderKind::Lit, "a lit box keeps its hue under a white sun"},
  };
  for (const Case& c : cases) {
    GameObject* box = AddShape(PrimitiveType::Box, c.pos, Vec3(1.0f), Flat(c.color, c.shader));
    const PixelBuffer px = Frame();
    ASSERT_EQ(px.width, kWidth);
    const Vec3 s = cam->WorldToScreenPoint(c.pos);
    // A positive z means that the point lies in front of the camera; without that, x and y would
    // not name a pixel where the box can be seen.
    ASSERT_GT(s.z, 0.0f) << c.why;
    const Color got = px.AverageAtScreen(s.x, s.y, 1);
    // An unlit box must show its exact colour. A lit one varies with the angle of the sun, so only
    // its hue is tested: red must be present, and green plus blue must stay under a fifth of it.
    if (c.shader == ShaderKind::Unlit) {
      EXPECT_TRUE(Near(got, c.color, 0.02f)) << c.why;
    } else {
      EXPECT_GT(got.r, 0.3f) << c.why;
      EXPECT_LT(got.g + got.b, 0.2f * got.r) << c.why;
    }
    // The point mirrored through the screen centre and the corners show the background.
    if (c.pos != Vec3(0, 1, 0)) {
      // Catches an image flipped in both axes. The first box sits in the screen centre, where the
      // mirrored point is the box itself, so that case is left out.
      EXPECT_TRUE(Near(px.AtScreen(kWidth - s.x, kHeight - s.y), Color::Black(), 0.02f)) << c.why;
    }
    EXPECT_TRUE(Near(px.AtScreen(3, 3), Color::Black(), 0.02f)) << c.why;
    EXPECT_TRUE(Near(px.AtScreen(kWidth - 3, kHeight - 3), Color::Black(), 0.02f)) << c.why;
    // Removed so that the next case's background samples see only its own box.
    world.DestroyImmediate(box);
  }
}

TEST_F(RenderCamera, OrthographicTopViewShowsObjectAtExpectedPixel) {
  Camera* cam = AddCamera({0, 20, 0}, {0, 0, 0});
  cam->transform().SetRotation(Euler(90, 0, 0));  // looking down, screen up = world +z, right = +x
  cam->orthographic = true;
  cam->orthographicSize = 10.0f;
  AddShape(PrimitiveType::Box, {5, 0, 3}, Vec3(1.0f), Flat(Color::Green()));
  const PixelBuffer px = Frame();

  // Worked by hand: 10 m half-height over 180 px, aspect 16:9.
  const float aspect = static_cast<float>(kWidth) / kHeight;
  // 5 m out of a half-width of 17.78 m is 0.28125, which maps from the range -1 to 1 onto 0.640625
  // of 640 px.
  const float x = (5.0f / (10.0f * aspect) + 1.0f) * 0.5f * kWidth;  // 410
  const float y = (3.0f / 10.0f + 1.0f) * 0.5f * kHeight;            // 234 from the bottom
  EXPECT_TRUE(Near(px.AverageAtScreen(x, y, 2), Color::Green(), 0.02f));
  EXPECT_TRUE(Near(px.AtScreen(kWidth - x, kHeight - y), Color::Black(), 0.02f)) << "no mirror image of the box";
  const Vec3 s = cam->WorldToScreenPoint({5, 0, 3});
  EXPECT_NEAR(s.x, x, 0.5f);
  EXPECT_NEAR(s.y, y, 0.5f);
  EXPECT_NEAR(s.z, 20.0f, 1e-3f) << "z is the distance in front of the camera";
}

TEST_F(RenderCamera, ScreenPointsAndRaysRoundTrip) {
  Camera* cam = AddCamera({2, 3, -8}, {0, 1, 4});
  struct Case {
    bool ortho;
    Vec3 world;
    const char* why;
  };
  const Case cases[] = {
      {false, {0, 1, 4}, "the look-at point"},
      {false, {-3, 0, 10}, "off-axis, far"},
      {true, {1, 2, 0}, "orthographic"},
      {true, {-4, -1, 6}, "orthographic, off-axis"},
  };
  for (const Case& c : cases) {
    cam->orthographic = c.ortho;
    const Vec3 s = cam->WorldToScreenPoint(c.world);
    // s carries the depth in z as well as the pixel, and that lets a screen point lead back to a
    // single world point.
    const Vec3 back = cam->ScreenToWorldPoint(s);
    EXPECT_NEAR(Distance(back, c.world), 0.0f, 2e-3f) << c.why;
    const Ray ray = cam->ScreenPointToRay({s.x, s.y});
    const Vec3 toPoint = c.world - ray.origin;
    // With a unit direction this is the sine of the angle between the ray and the point, so the
    // tolerance does not depend on distance. The sine is also 0 for a ray pointing the opposite
    // way, hence the dot product check after it.
    EXPECT_NEAR(Magnitude(Cross(ray.direction, toPoint)) / Magnitude(toPoint), 0.0f, 1e-4f) << c.why << ": ray misses";
    EXPECT_GT(Dot(ray.direction, toPoint), 0.0f) << c.why << ": ray points away";
  }
}

TEST_F(RenderCamera, MainIsTheFirstEnabledTaggedCamera) {
  Camera* a = AddCamera({0, 0, 0}, {0, 0, 1}, "A");
  Camera* b = AddCamera({0, 0, 0}, {0, 0, 1}, "B");
  EXPECT_EQ(Camera::main(), nullptr) << "no camera is tagged yet";
  b->gameObject().tag = "MainCamera";
  EXPECT_EQ(Camera::main(), b) << "the cache had nothing; a scan finds B";
  a->gameObject().tag = "MainCamera";
  a->SetEnabled(false);
  a->SetEnabled(true);  // re-enabling moves A after B in enabling order
  EXPECT_EQ(Camera::main(), b);
  // B keeps its tag, so it has to drop out because of its inactive object alone.
  b->gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), a) << "an inactive camera stops qualifying";
  // With A destroyed and B still inactive, no tagged camera is left to qualify.
  world.DestroyImmediate(&a->gameObject());
  EXPECT_EQ(Camera::main(), nullptr) << "a destroyed camera is never returned";
}

TEST_F(RenderCamera, DepthOrdersCamerasAndRectLimitsThem) {
  Camera* back = AddCamera({0, 0, 0}, {0, 0, 1}, "Back");
  back->backgroundColor = Color::Red();
  Camera* front = AddCamera({0, 0, 0}, {0, 0, 1}, "Front");
  front->backgroundColor = Color::Blue();
  // Covers x from 320 to 640, so the samples at x = 100 and x = 540 fall on either side of its
  // edge. The scene has no shapes, so each camera leaves just its background colour.
  front->rect = {0.5f, 0.0f, 0.5f, 1.0f};

  struct Case {
    float backDepth, frontDepth;
    Color left, right;
    const char* why;
  };
  const Case cases[] = {
      {0, 1, Color::Red(), Color::Blue(), "the higher depth draws last, only in its right half"},
      {2, 1, Color::Red(), Color::Red(), "the full-screen camera now draws last and covers the other"},
  };
  for (const Case& c : cases) {
    back->depth = c.backDepth;
    front->depth = c.frontDepth;
    const PixelBuffer px = Frame();
    EXPECT_TRUE(Near(px.AtScreen(100, 180), c.left, 0.01f)) << c.why;
    EXPECT_TRUE(Near(px.AtScreen(540, 180), c.right, 0.01f)) << c.why;
  }
  EXPECT_EQ(front->pixelWidth(), kWidth / 2);
  // 320 / 360 is about 0.889, half of the full screen's 1.778.
  EXPECT_FLOAT_EQ(front->aspect(), (kWidth / 2.0f) / kHeight) << "aspect follows the rect";
}

TEST_F(RenderCamera, RenderHooksWrapTheCameraAndOverridesStick) {
  Camera* cam = AddCamera({0, 0, -5}, {0, 0, 0});
  std::vector<std::string> calls;
  // Each hook records whether its own camera is current at that moment, so one list checks the
  // order, the number of calls and Camera::current together.
  cam->onPreRender += [&](Camera& c) { calls.push_back(Camera::current() == &c ? "pre:current" : "pre:other"); };
  cam->onPostRender += [&](Camera& c) { calls.push_back(Camera::current() == &c ? "post:current" : "post:other"); };
  Frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"pre:current", "post:current"}));
  EXPECT_EQ(Camera::current(), nullptr) << "no camera is current outside its drawing";

  const Mat4 custom = glm::translate(Mat4(1.0f), Vec3(1, 2, 3));
  cam->SetWorldToCameraMatrix(custom);
  // Moving the camera would change a matrix derived from the transform, so an unchanged result
  // shows that the override is in use.
  cam->transform().SetPosition({9, 9, 9});
  EXPECT_EQ(cam->worldToCameraMatrix(), custom) << "an override ignores the transform";
  cam->ResetWorldToCameraMatrix();
  EXPECT_NE(cam->worldToCameraMatrix(), custom);
  const Mat4 flipped = cam->projectionMatrix() * glm::scale(Mat4(1.0f), Vec3(-1, 1, 1));
  cam->SetProjectionMatrix(flipped);
  cam->fieldOfView = 20.0f;
  EXPECT_EQ(cam->projectionMatrix(), flipped) << "field changes do not undo an override";
  cam->ResetProjectionMatrix();
  // After the reset the matrix must again be the one computed from the camera's fields, including
  // the field of view changed while the override was active.
  EXPECT_EQ(cam->projectionMatrix(), cam->CalculateProjectionMatrix());
}

}  // namespace
}  // namespace platform::testing
