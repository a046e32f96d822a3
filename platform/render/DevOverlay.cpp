/*
 * Draws one fixed-size, undecorated ImGui panel from figures the caller has already gathered, and
 * keeps no state between calls.
 */
#include "platform/render/DevOverlay.h"

#include <imgui.h>

#include "platform/render/QualitySettings.h"

namespace platform {

void DevOverlay::Draw(const OverlayFigures& f) {
  // A fixed size: an auto-sized window would skip its first frame, and the panel must show at once.
  const ImGuiStyle& style = ImGui::GetStyle();
  // Must match the number of Text rows below, since the window height is worked out from it and
  // nothing resizes to fit.
  const float lines = 6.0f;
  ImGui::SetNextWindowPos(ImVec2(8.0f, 8.0f), ImGuiCond_Always);
  ImGui::SetNextWindowSize(ImVec2(ImGui::GetFontSize() * 17.0f,
                                  ImGui::GetTextLineHeightWithSpacing() * lines + style.WindowPadding.y * 2.0f),
                           ImGuiCond_Always);
  ImGui::SetNextWindowBgAlpha(0.75f);
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings |
                                 ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoMove;
  if (ImGui::Begin("Developer overlay", nullptr, flags)) {
    // A zero frame time, as before the first measurement, shows 0 fps instead of dividing by zero;
    // 20 ms gives 50 fps.
    const double fps = f.frameMilliseconds > 0.0 ? 1000.0 / f.frameMilliseconds : 0.0;
    ImGui::Text("frame    %6.2f ms  (%.0f fps)", f.frameMilliseconds, fps);
    ImGui::Text("physics  %6.2f ms  (%d steps)", f.physicsMilliseconds, f.physicsSteps);
    ImGui::Text("objects  %lld", f.objects);
    ImGui::Text("draws    %d  (%d cameras)", f.drawCalls, f.cameras);
    ImGui::Text("tris     %lld", f.triangles);
    ImGui::Text("quality  %d %s   %dx%d", f.qualityLevel, QualitySettings::Name(f.qualityLevel), f.width, f.height);
  }
  // ImGui needs End after every Begin, even one that returned false, so it stays outside the if.
  ImGui::End();
}

}  // namespace platform
