#pragma once

#include <memory>
#include <string>

struct ImDrawList;
struct ImFont;
struct ImGuiContext;
struct SDL_Window;
union SDL_Event;

namespace platform {

/// Owns one Dear ImGui context with its SDL2 and OpenGL3 back ends and the font atlas. Every call
/// makes its context current first, so several layers (several windows) can coexist.
class ImGuiLayer {
 public:
  /// Sets up ImGui for `window` and its current GL context. `fontPath` is tried first, then the
  /// system DejaVu Sans, then ImGui's built-in font (with a warning). nullptr when a back end fails.
  static std::unique_ptr<ImGuiLayer> Create(SDL_Window* window, void* glContext, bool openGLES,
                                            const std::string& fontPath, float fontSizePixels);
  ~ImGuiLayer();
  ImGuiLayer(const ImGuiLayer&) = delete;
  ImGuiLayer& operator=(const ImGuiLayer&) = delete;

  /// Passes one SDL event to ImGui (mouse, keys, text, focus).
  void ProcessEvent(const SDL_Event& event);
  /// Starts a frame: back ends, then ImGui::NewFrame.
  void NewFrame();
  /// Ends the frame and draws it into the framebuffer bound now.
  void Render();

  /// Drawn behind ImGui windows, above the 3-D scene (the game UI draws here).
  ImDrawList* backgroundDrawList();
  ImFont* font() const { return font_; }
  /// True when ImGui wants the mouse or keyboard for itself this frame.
  bool wantsMouse() const;
  bool wantsKeyboard() const;
  /// Path of the font actually loaded ("" for the built-in one).
  const std::string& fontPath() const { return loadedFont_; }

 private:
  ImGuiLayer() = default;
  void MakeCurrent() const;

  ImGuiContext* context_ = nullptr;
  ImFont* font_ = nullptr;
  bool platformReady_ = false;
  bool rendererReady_ = false;
  std::string loadedFont_;
};

}  // namespace platform
