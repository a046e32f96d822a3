#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/PixelBuffer.h"
#include "platform/render/RenderStats.h"
#include "platform/render/Window.h"
#include "platform/scene/World.h"

struct ImDrawList;
struct ImFont;
union SDL_Event;

namespace platform {

class ForwardPipeline;
class FrameTarget;
class GLContext;
class ImGuiLayer;
class RenderRegistry;
class RenderTexture;
class Texture;

/// How the render module opens its window.
struct RenderOptions {
  WindowOptions window;
  /// Wait for the display's refresh (windowed runs); tests and tools turn it off.
  bool vsync = true;
  /// Dear ImGui for the developer overlay and the game UI's draw lists.
  bool imgui = true;
  /// The developer overlay starts shown (players start without it; F1 toggles it).
  bool overlayVisible = false;
  /// Draw every frame. Off, a frame is drawn only when it is read back (Screenshot, ReadPixels):
  /// headless runs then spend their time on the simulation, not on the software rasteriser.
  bool drawEveryFrame = true;
  /// TrueType font for ImGui; "" uses assets/Fonts/DejaVuSans.ttf.
  std::string fontPath;
  float fontSizePixels = 16.0f;
};

/// Owns the window, the OpenGL 3.3 core context (ES 3.0 on request), Dear ImGui and the forward
/// renderer, and draws the world every frame in its Render hook: cameras by depth, then the game
/// UI's overlay drawers, then the developer overlay, then the frame goes to the window.
/// Headless runs use the same path in an SDL_VIDEODRIVER=offscreen window.
///
/// Events: when the world has an input module, the module connects HandleEvent to it (ImGui input,
/// window close and quit, F1 toggles the developer overlay); without one it pumps SDL's queue itself
/// at the start of each frame, so a window can always be closed.
class RenderModule : public WorldModule {
 public:
  /// Called with ImGui's background draw list (screen pixels, origin top-left) once per frame,
  /// after the 3-D scene and under the developer overlay.
  using OverlayDrawer = std::function<void(ImDrawList*)>;

  /// Opens with the options passed to Open, else defaultOptions().
  explicit RenderModule(World& world);
  ~RenderModule() override;
  RenderModule(const RenderModule&) = delete;
  RenderModule& operator=(const RenderModule&) = delete;

  /// The world's render module, opened with `options` if it does not exist yet (a later call
  /// returns the existing one and logs a warning when the options differ in size).
  static RenderModule& Open(World& world, const RenderOptions& options);
  /// Options used when the module is made through world.Module<RenderModule>().
  static RenderOptions& defaultOptions();

  /// True when the window, context and shaders are ready; otherwise error() says why and Render
  /// does nothing.
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  Window* window() const { return window_.get(); }
  GLContext* context() const { return context_.get(); }
  /// "OpenGL ES" or "OpenGL" version and renderer strings of the context.
  std::string description() const;

  /// Connects to the input module's events, or pumps them when there is none.
  void BeginFrame() override;
  /// Draws the frame (called by the world loop after LateUpdate) unless drawEveryFrame is off.
  void Render() override;
  /// Draws the world as it is now, whatever drawEveryFrame says.
  void Draw();

  /// One SDL event from whoever pumps them: ImGui input, resize, window close and quit, F1.
  void HandleEvent(const SDL_Event& event);
  /// Polls and handles every pending SDL event; for tools with no input module. False once a
  /// quit was requested.
  bool PumpEvents();

  // ---- overlay ----
  void SetOverlayVisible(bool visible) { overlayVisible_ = visible; }
  bool overlayVisible() const { return overlayVisible_; }
  void ToggleOverlay() { overlayVisible_ = !overlayVisible_; }
  /// Adds a drawer; lower `order` draws first. Returns an id for RemoveOverlayDrawer.
  int AddOverlayDrawer(OverlayDrawer drawer, int order = 0);
  void RemoveOverlayDrawer(int id);
  /// The font in ImGui's atlas (nullptr without ImGui).
  ImFont* overlayFont() const;
  /// ImGui texture id (a GL texture name) for drawing a texture or render texture in a draw list;
  /// nullptr without a context.
  void* TextureId(const Texture& texture);
  void* TextureId(const RenderTexture& texture);
  /// True when ImGui wants the pointer or the keyboard this frame (the UI can stay out of its way).
  bool uiWantsMouse() const;
  bool uiWantsKeyboard() const;

  // ---- output ----
  /// The last drawn frame (scene, UI and overlay) as RGBA8, rows top first; empty before the
  /// first frame. With drawEveryFrame off, the world's current state is drawn first.
  PixelBuffer ReadPixels();
  /// The current image of a render texture; empty if no camera has drawn into it.
  PixelBuffer ReadPixels(const RenderTexture& texture) const;
  /// Writes the last drawn frame as a PNG file; false (logged with the path) on failure.
  bool Screenshot(const std::string& path);
  const RenderStats& stats() const;
  /// Frame size in pixels (the window's drawable size).
  int width() const;
  int height() const;
  /// Wall time between the last two rendered frames, smoothed, in milliseconds.
  double frameMilliseconds() const { return frameMs_; }

 private:
  bool MakeCurrent() const;

  World& world_;
  RenderRegistry& registry_;
  RenderOptions options_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<GLContext> context_;
  std::unique_ptr<ImGuiLayer> imgui_;
  std::unique_ptr<ForwardPipeline> pipeline_;
  std::unique_ptr<FrameTarget> screen_;
  struct Drawer {
    int id;
    int order;
    OverlayDrawer fn;
  };
  std::vector<Drawer> drawers_;
  int nextDrawerId_ = 0;
  bool ok_ = false;
  bool overlayVisible_ = false;
  bool rendered_ = false;
  int64_t drawnFrame_ = -1;              // Time::frameCount() of the last drawn frame
  bool eventsConnected_ = false;         // HandleEvent is an input module listener
  std::shared_ptr<RenderModule*> self_;  // emptied on destruction, so a late event finds no module
  std::string error_;
  double frameMs_ = 0.0;
  double lastFrameStamp_ = -1.0;
};

}  // namespace platform
