/*
 * The constructor brings up the window, GL context, pipeline, frame target and ImGui in that
 * order, and stops at the first fatal failure with error_ set and ok_ false. In each frame
 * BeginFrame sees to events; Draw then renders the scene into the offscreen target screen_,
 * resolves it, lays the UI over the result and copies it to the window. Readback takes its pixels
 * from screen_, not from the window. Drawing and readback make this module's context current
 * first, since GL calls act on whichever context is current.
 */
#include "platform/render/RenderModule.h"

#include <SDL.h>
#include <stb_image_write.h>

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/InputModule.h"
#include "platform/render/Application.h"
#include "platform/render/DevOverlay.h"
#include "platform/render/ForwardPipeline.h"
#include "platform/render/FrameTarget.h"
#include "platform/render/GL.h"
#include "platform/render/GLContext.h"
#include "platform/render/GpuTexture.h"
#include "platform/render/ImGuiLayer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Screen.h"
#include "platform/render/Texture.h"

#ifndef CITYDRIVE_ASSETS_DIR
#define CITYDRIVE_ASSETS_DIR "assets"
#endif

namespace platform {
namespace {

// Carries the options from Open into the constructor, which receives only the world. It points at
// the caller's object, so it is set just around the Module call and the constructor copies from
// it; null means the defaults.
thread_local const RenderOptions* g_pendingOptions = nullptr;

double Seconds() {
  return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace

RenderOptions& RenderModule::defaultOptions() {
  static RenderOptions options;
  return options;
}

RenderModule& RenderModule::Open(World& world, const RenderOptions& options) {
  if (RenderModule* existing = world.GetModule<RenderModule>()) {
    if (existing->options_.window.width != options.window.width ||
        existing->options_.window.height != options.window.height)
      Log::Warning("RenderModule is already open at " + std::to_string(existing->options_.window.width) + "x" +
                   std::to_string(existing->options_.window.height) + "; the new options are ignored.");
    return *existing;
  }
  g_pendingOptions = &options;
  RenderModule& m = world.Module<RenderModule>();
  g_pendingOptions = nullptr;
  return m;
}

// Failure does not throw: the module stays in the world with some members null, so the other
// methods test those pointers or ok_ before using them.
RenderModule::RenderModule(World& world)
    : world_(world),
      registry_(RenderRegistry::Of(world)),
      options_(g_pendingOptions ? *g_pendingOptions : defaultOptions()),
      self_(std::make_shared<RenderModule*>(this)) {
  overlayVisible_ = options_.overlayVisible;
  window_ = Window::Create(options_.window);
  if (!window_) {
    error_ = "the window could not be opened (" + std::string(SDL_GetError()) + ")";
    Log::Error("RenderModule: " + error_ + ".");
    return;
  }
  context_ = GLContext::Create(window_->sdl());
  if (!context_) {
    error_ = "no OpenGL " + std::string(options_.window.openGLES ? "ES 3.0" : "3.3 core") + " context (" +
             SDL_GetError() + ")";
    Log::Error("RenderModule: " + error_ + ".");
    return;
  }
  window_->SetVSync(options_.vsync);
  pipeline_ = std::make_unique<ForwardPipeline>();
  if (!pipeline_->Init(context_->isES() ? GlslDialect::ES300 : GlslDialect::Desktop330)) {
    error_ = "the renderer's shaders did not build (see the errors above)";
    Log::Error("RenderModule: " + error_ + ".");
    return;
  }
  screen_ = std::make_unique<FrameTarget>();
  if (options_.imgui) {
    const std::string font =
        options_.fontPath.empty() ? std::string(CITYDRIVE_ASSETS_DIR) + "/Fonts/DejaVuSans.ttf" : options_.fontPath;
    SDL_Window* w = window_->sdl();
    imgui_ = ImGuiLayer::Create(w, SDL_GL_GetCurrentContext(), context_->isES(), font, options_.fontSizePixels);
  }
  Application::SetWindow(window_.get());
  // Cameras convert between world and screen before the first frame too.
  const int w = window_->drawableWidth();
  // The last argument is pixels per window unit: 1600 drawable pixels in an 800 wide window give
  // 2. A zero width falls back to 1.
  Screen::Set(w, window_->drawableHeight(), 96.0f,
              window_->width() > 0 ? static_cast<float>(w) / window_->width() : 1.0f);
  ok_ = true;
}

RenderModule::~RenderModule() {
  *self_ = nullptr;
  // Another module may have registered its window since, so only this module's own registration is
  // cleared.
  if (Application::window() == window_.get()) Application::SetWindow(nullptr);
  if (context_) MakeCurrent();
  // GL owners go while their context is current, the context before its window.
  imgui_.reset();
  screen_.reset();
  pipeline_.reset();
  context_.reset();
  window_.reset();
}

bool RenderModule::MakeCurrent() const {
  if (!context_ || !window_) return false;
  // Skips the switch only when the wrapper's record and SDL agree that a context is current.
  if (GLContext::current() == context_.get() && SDL_GL_GetCurrentContext() != nullptr) return true;
  return context_->MakeCurrent(window_->sdl());
}

std::string RenderModule::description() const {
  if (!context_) return "no context";
  return std::string(context_->isES() ? "OpenGL ES " : "OpenGL ") + context_->version() + " on " + context_->renderer();
}

void RenderModule::BeginFrame() {
  // Connecting a second time would deliver every event twice.
  if (eventsConnected_) return;
  // Looked up again each frame until found, so an input module added later still takes over from
  // the pumping below.
  if (InputModule* input = world_.GetModule<InputModule>()) {
    eventsConnected_ = true;
    // Captures a weak pointer instead of this, because the input module may still hold the
    // listener after this module is gone.
    input->AddEventListener([self = std::weak_ptr<RenderModule*>(self_)](const SDL_Event& e) {
      if (const auto alive = self.lock(); alive && *alive) (*alive)->HandleEvent(e);
    });
    return;
  }
  // Nobody else takes SDL's events: without this a close or quit would never be seen.
  if (window_) PumpEvents();
}

void RenderModule::Render() {
  if (options_.drawEveryFrame) Draw();
}

void RenderModule::Draw() {
  if (!ok_ || !MakeCurrent()) return;
  // Comes after MakeCurrent because GL deletes names in the current context.
  context_->deletionQueue()->Drain();

  const double now = Seconds();
  if (lastFrameStamp_ >= 0.0) {
    const double ms = (now - lastFrameStamp_) * 1000.0;
    // Moves a tenth of the way to the new time, so one slow frame barely shows: 16 ms followed by
    // 26 ms reads 17. The first measurement is taken as it is.
    frameMs_ = frameMs_ > 0.0 ? frameMs_ + (ms - frameMs_) * 0.1 : ms;
  }
  lastFrameStamp_ = now;

  const int w = window_->drawableWidth(), h = window_->drawableHeight();
  float dpi = 96.0f;
  if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window_->sdl()), &dpi, nullptr, nullptr) != 0) dpi = 96.0f;
  Screen::Set(w, h, dpi, window_->width() > 0 ? static_cast<float>(w) / static_cast<float>(window_->width()) : 1.0f);
  // On failure nothing is drawn or swapped, and rendered_ and drawnFrame_ keep their values.
  if (!screen_->Ensure(w, h, QualitySettings::msaaSamples(), true)) return;

  screen_->BindForDrawing();
  glViewport(0, 0, w, h);
  // glClear obeys the scissor box and the depth mask, so state left by the previous frame could
  // leave part of the image or the depth uncleared.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  pipeline_->RenderFrame(registry_, *screen_, Time::unscaledDeltaTime());

  // The UI is drawn after the resolve, straight onto the single-sample image that is then copied
  // to the window.
  screen_->Resolve();
  screen_->BindResolved();
  glViewport(0, 0, w, h);
  if (imgui_) {
    imgui_->NewFrame();
    if (!drawers_.empty()) {
      ImDrawList* list = imgui_->backgroundDrawList();
      for (const Drawer& d : drawers_) d.fn(list);
    }
    if (overlayVisible_) {
      const FrameStats& fs = world_.stats();
      const RenderStats& rs = pipeline_->stats();
      DevOverlay::Draw({frameMs_, fs.physicsSeconds * 1000.0, fs.physicsSteps,
                        static_cast<long long>(world_.objectCount()), rs.drawCalls, rs.triangles, rs.cameras,
                        QualitySettings::level(), w, h});
    }
    // The drawers are arbitrary callbacks and may have bound another framebuffer, so the target is
    // set again before ImGui draws.
    screen_->BindResolved();
    imgui_->Render();
  }

  glBindFramebuffer(GL_READ_FRAMEBUFFER, screen_->resolvedFramebuffer());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // Source and destination have the same size, so GL_NEAREST copies pixel for pixel.
  glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  window_->Swap();
  rendered_ = true;
  drawnFrame_ = Time::frameCount();
}

void RenderModule::HandleEvent(const SDL_Event& e) {
  if (imgui_) imgui_->ProcessEvent(e);
  switch (e.type) {
    case SDL_QUIT:
      Application::Quit();
      break;
    case SDL_WINDOWEVENT:
      // The id check ignores close events meant for other windows of the process.
      if (window_ && e.window.windowID == window_->id() && e.window.event == SDL_WINDOWEVENT_CLOSE) Application::Quit();
      break;
    case SDL_KEYDOWN:
      // Key repeats are skipped, or holding F1 would flicker the overlay.
      if (e.key.keysym.sym == SDLK_F1 && e.key.repeat == 0) ToggleOverlay();
      break;
    default:
      break;
  }
}

bool RenderModule::PumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e);
  return !Application::quitRequested();
}

int RenderModule::AddOverlayDrawer(OverlayDrawer drawer, int order) {
  const int id = ++nextDrawerId_;
  // upper_bound lands after equal orders, so drawers with the same order run in the order they
  // were added: a new 0 among 0, 0, 5 goes third. Draw iterates this list while calling the
  // drawers, so a drawer must not add or remove any.
  auto at =
      std::upper_bound(drawers_.begin(), drawers_.end(), order, [](int o, const Drawer& d) { return o < d.order; });
  drawers_.insert(at, Drawer{id, order, std::move(drawer)});
  return id;
}

void RenderModule::RemoveOverlayDrawer(int id) {
  std::erase_if(drawers_, [id](const Drawer& d) { return d.id == id; });
}

ImFont* RenderModule::overlayFont() const { return imgui_ ? imgui_->font() : nullptr; }

void* RenderModule::TextureId(const Texture& texture) {
  if (!MakeCurrent()) return nullptr;
  // Ensure needs the current context established above. The GL name is widened through uintptr_t
  // to fit ImGui's pointer-sized id.
  return reinterpret_cast<void*>(static_cast<uintptr_t>(texture.gpu().Ensure(texture)));
}

void* RenderModule::TextureId(const RenderTexture& texture) {
  const FrameTarget& t = texture.target();
  return t.valid() ? reinterpret_cast<void*>(static_cast<uintptr_t>(t.colorTexture())) : nullptr;
}

bool RenderModule::uiWantsMouse() const { return imgui_ && imgui_->wantsMouse(); }
bool RenderModule::uiWantsKeyboard() const { return imgui_ && imgui_->wantsKeyboard(); }

PixelBuffer RenderModule::ReadPixels() {
  // Compares frame counts so that several reads within one world frame share a single draw.
  if (!options_.drawEveryFrame && (!rendered_ || drawnFrame_ != Time::frameCount())) Draw();
  if (!rendered_ || !MakeCurrent()) return {};
  return screen_->Read();
}

PixelBuffer RenderModule::ReadPixels(const RenderTexture& texture) const {
  if (!MakeCurrent()) return {};
  return texture.target().Read();
}

bool RenderModule::Screenshot(const std::string& path) {
  const PixelBuffer px = ReadPixels();
  if (px.empty()) {
    Log::Error("Screenshot '" + path + "' not written: no frame has been drawn yet.");
    return false;
  }
  // The last argument is the row stride in bytes: four per pixel, with no padding.
  if (!stbi_write_png(path.c_str(), px.width, px.height, 4, px.rgba.data(), px.width * 4)) {
    Log::Error("Screenshot '" + path + "' could not be written (is the folder there and writable?).");
    return false;
  }
  return true;
}

const RenderStats& RenderModule::stats() const {
  // Static, so the returned reference stays valid when there is no pipeline.
  static const RenderStats none;
  return pipeline_ ? pipeline_->stats() : none;
}

int RenderModule::width() const { return window_ ? window_->drawableWidth() : 0; }
int RenderModule::height() const { return window_ ? window_->drawableHeight() : 0; }

}  // namespace platform
