/*
 * Runs one Dear ImGui context on its SDL2 and OpenGL3 back ends, from font loading to shutdown.
 * Create starts the back ends and hands out a layer only when both work. Each frame then goes
 * through ProcessEvent, NewFrame, the caller's widgets and Render, and each of these steps selects
 * the layer's own context first.
 */
#include "platform/render/ImGuiLayer.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <filesystem>

#include "platform/core/Log.h"

namespace platform {

std::unique_ptr<ImGuiLayer> ImGuiLayer::Create(SDL_Window* window, void* glContext, bool openGLES,
                                               const std::string& fontPath, float fontSizePixels) {
  IMGUI_CHECKVERSION();
  std::unique_ptr<ImGuiLayer> layer(new ImGuiLayer());
  ImGuiContext* previous = ImGui::GetCurrentContext();
  layer->context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(layer->context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini left in the working folder
  io.LogFilename = nullptr;

  const std::string candidates[] = {fontPath, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
  for (const std::string& path : candidates) {
    std::error_code ec;
    // The error_code overload reports a path that cannot be examined as no file instead of
    // throwing.
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) continue;
    layer->font_ = io.Fonts->AddFontFromFileTTF(path.c_str(), fontSizePixels);
    if (layer->font_) {
      layer->loadedFont_ = path;
      break;
    }
  }
  if (!layer->font_) {
    Log::Warning("No TrueType font found (tried '" + fontPath +
                 "' and the system DejaVu Sans); using ImGui's built-in font.");
    layer->font_ = io.Fonts->AddFontDefault();
  }

  layer->platformReady_ = ImGui_ImplSDL2_InitForOpenGL(window, glContext);
  // The renderer is tried only after the platform back end has started; the two flags tell the
  // destructor what to shut down.
  layer->rendererReady_ =
      layer->platformReady_ && ImGui_ImplOpenGL3_Init(openGLES ? "#version 300 es" : "#version 330 core");
  if (!layer->rendererReady_) {
    Log::Error("Dear ImGui could not start its SDL2/OpenGL3 back ends; the overlay is off.");
    // The destructor makes the failing context current, so the caller's context is restored after
    // it, not before.
    layer.reset();
    ImGui::SetCurrentContext(previous);
    return nullptr;
  }
  // The caller's context stays selected; the new one remains current only if there was none.
  ImGui::SetCurrentContext(previous ? previous : layer->context_);
  return layer;
}

ImGuiLayer::~ImGuiLayer() {
  if (!context_) return;
  ImGui::SetCurrentContext(context_);
  // Back ends stop in reverse order of starting, while the context they are attached to still
  // exists.
  if (rendererReady_) ImGui_ImplOpenGL3_Shutdown();
  if (platformReady_) ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext(context_);
}

void ImGuiLayer::MakeCurrent() const { ImGui::SetCurrentContext(context_); }

void ImGuiLayer::ProcessEvent(const SDL_Event& event) {
  MakeCurrent();
  ImGui_ImplSDL2_ProcessEvent(&event);
}

void ImGuiLayer::NewFrame() {
  MakeCurrent();
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
}

void ImGuiLayer::Render() {
  MakeCurrent();
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

ImDrawList* ImGuiLayer::backgroundDrawList() {
  MakeCurrent();
  return ImGui::GetBackgroundDrawList();
}

bool ImGuiLayer::wantsMouse() const {
  MakeCurrent();
  // ImGui refreshes this flag in NewFrame, so the answer dates from the latest frame start.
  return ImGui::GetIO().WantCaptureMouse;
}

bool ImGuiLayer::wantsKeyboard() const {
  MakeCurrent();
  return ImGui::GetIO().WantCaptureKeyboard;
}

}  // namespace platform
