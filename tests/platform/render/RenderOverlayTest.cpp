/*
 * Checks what the render module draws over the scene and which SDL events it reacts to. The
 * fixture shows a camera with a plain background and no objects, so a pixel that differs from that
 * colour must come from an overlay. Tests feed events straight to HandleEvent or register drawers,
 * draw a frame, and then read flags and pixels.
 */
#include <SDL.h>
#include <imgui.h>

#include "RenderFixture.h"
#include "platform/render/Application.h"

namespace platform::testing {
namespace {

class RenderOverlay : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it has to be checked
    // here before the camera is made.
    if (HasFatalFailure()) return;
    Camera* c = AddCamera({0, 0, -1}, {0, 0, 0});
    c->backgroundColor = Color(0.2f, 0.4f, 0.6f);
  }
  // How many pixels of the overlay's corner differ from the plain scene colour.
  int ChangedInCorner(const PixelBuffer& px) {
    int n = 0;
    // The region is 192 by 82 pixels, 15744 in all, so the threshold of 500 used below asks for
    // only a small part of it to change.
    for (int y = 8; y < 90; ++y)
      for (int x = 8; x < 200; ++x)
        if (!Near(px.At(x, y), Color(0.2f, 0.4f, 0.6f), 0.02f)) ++n;
    return n;
  }
  // Sends a key down and a key up, so that two calls are two separate presses.
  void PressF1() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_F1;
    e.key.keysym.scancode = SDL_SCANCODE_F1;
    render->HandleEvent(e);
    e.type = SDL_KEYUP;
    render->HandleEvent(e);
  }
};

TEST_F(RenderOverlay, F1AndSetOverlayVisibleToggleTheStatsPanel) {
  struct Step {
    std::function<void()> act;
    bool visible;
    const char* why;
  };
  // The steps build on each other: each starts from the visibility the one before it left, so
  // their order matters.
  const Step steps[] = {
      {[] {}, false, "hidden by default"},
      {[&] { PressF1(); }, true, "F1 shows it"},
      {[&] { PressF1(); }, false, "F1 again hides it"},
      {[&] { render->SetOverlayVisible(true); }, true, "the input module can show it directly"},
      {[&] { render->SetOverlayVisible(false); }, false, "and hide it"},
  };
  for (const Step& s : steps) {
    s.act();
    // The frame is drawn after the action, so the flag and the pixels are compared for the same
    // state.
    const PixelBuffer px = Frame();
    EXPECT_EQ(render->overlayVisible(), s.visible) << s.why;
    if (s.visible) {
      EXPECT_GT(ChangedInCorner(px), 500) << s.why;
    } else {
      EXPECT_EQ(ChangedInCorner(px), 0) << s.why;
    }
  }
}

TEST_F(RenderOverlay, DrawersPaintOverTheSceneInOrderAndCanBeRemoved) {
  auto rect = [](ImU32 colour, float x0) {
    return [colour, x0](ImDrawList* list) { list->AddRectFilled({x0, 100}, {x0 + 100, 200}, colour); };
  };
  // The higher-order drawer is registered first, which shows that the order value decides what is
  // on top and not the sequence of calls. The green square covers x 350-450 and the red one
  // 300-400, so they overlap from 350 to 400.
  const int top = render->AddOverlayDrawer(rect(IM_COL32(0, 255, 0, 255), 350), 10);
  const int bottom = render->AddOverlayDrawer(rect(IM_COL32(255, 0, 0, 255), 300), 0);
  PixelBuffer px = Frame();
  EXPECT_TRUE(Near(px.At(320, 150), Color::Red(), 0.01f)) << "only the lower-order rectangle covers x=320";
  EXPECT_TRUE(Near(px.At(370, 150), Color::Green(), 0.01f)) << "the higher order draws on top where they overlap";
  EXPECT_NE(render->overlayFont(), nullptr);
  // Removal goes by the id that AddOverlayDrawer returned; the red square under the green one then
  // shows at x = 370.
  render->RemoveOverlayDrawer(top);
  px = Frame();
  EXPECT_TRUE(Near(px.At(370, 150), Color::Red(), 0.01f));
  render->RemoveOverlayDrawer(bottom);
  px = Frame();
  EXPECT_TRUE(Near(px.At(370, 150), Color(0.2f, 0.4f, 0.6f), 0.02f));
}

TEST_F(RenderOverlay, QuitAndWindowCloseEventsRequestQuit) {
  // The quit request is static state of Application. It is cleared before each event so that each
  // check sees its own request, and at the end so that later tests don't inherit one.
  Application::ClearQuit();
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  e.window.windowID = render->window()->id();
  render->HandleEvent(e);
  EXPECT_TRUE(Application::quitRequested());
  Application::ClearQuit();
  e = SDL_Event{};
  e.type = SDL_QUIT;
  render->HandleEvent(e);
  EXPECT_TRUE(Application::quitRequested());
  Application::ClearQuit();
}

}  // namespace
}  // namespace platform::testing
