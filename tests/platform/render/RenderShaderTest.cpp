/*
 * Opens a hidden window with an OpenGL ES 3.0 context, checks that no error was logged while the
 * render module started, and draws a lit red box. Sampling the centre and a corner then shows that
 * lighting and background come out as expected.
 */
#include "RenderFixture.h"
#include "platform/render/GLContext.h"

namespace platform::testing {
namespace {

// The same shaders under a GLSL ES 3.00 header, in an OpenGL ES 3.0 context, draw the same picture.
TEST(RenderShaders, CompileAsGlslEs300AndDrawTheSameScene) {
  World world;
  RenderOptions o;
  o.window.width = 320;
  o.window.height = 180;
  o.window.hidden = true;
  o.window.openGLES = true;
  o.vsync = false;
  // The capture begins before Open so that it also sees errors logged during startup.
  LogCapture log;
  RenderModule& render = RenderModule::Open(world, o);
  ASSERT_TRUE(render.ok()) << "no OpenGL ES 3.0 context could be made: " << render.error();
  ASSERT_TRUE(render.context()->isES()) << render.description();
  EXPECT_EQ(log.Count(LogLevel::Error), 0u) << "every program compiled and linked";

  GameObject* camObj = world.CreateObject("Camera");
  camObj->transform().SetPosition({0, 0, -4});
  Camera* cam = camObj->AddComponent<Camera>();
  cam->clearFlags = CameraClearFlags::SolidColor;
  cam->backgroundColor = Color::Black();
  GameObject* sun = world.CreateObject("Sun");
  Light* l = sun->AddComponent<Light>();
  // The light keeps its default rotation and shines along +z, the way the camera looks, so it hits
  // the visible face of the box head on.
  l->type = LightType::Directional;
  l->shadows = LightShadows::Hard;
  GameObject* box = world.CreateObject("Box");
  box->AddComponent<MeshFilter>(Mesh::CreatePrimitive(PrimitiveType::Box));
  auto m = std::make_shared<Material>("Lit red");
  m->color = Color::Red();
  // Without highlights, and with black ambient light below, the face's colour comes from the sun's
  // diffuse light alone and should be pure red.
  m->specular = 0.0f;
  box->AddComponent<MeshRenderer>()->SetSharedMaterial(m);
  RenderSettings::Of(world).ambientLight = Color::Black();
  world.Frame(1.0f / 60.0f);
  const PixelBuffer px = render.ReadPixels();
  // The centre of the 320 by 180 window, where the box is.
  EXPECT_TRUE(Near(px.AtScreen(160, 90), Color::Red(), 0.02f)) << "lit square on by the sun along +z";
  EXPECT_TRUE(Near(px.AtScreen(5, 5), Color::Black(), 0.01f));
}

}  // namespace
}  // namespace platform::testing
