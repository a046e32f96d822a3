/*
 * Draws the player vehicle's readings as an overlay while the component is enabled. Enabling
 * registers a draw callback with the render module and keeps its id in drawer_; disabling hands
 * that id back, with -1 meaning nothing is registered.
 */
#include "app/DriveInfoOverlay.h"

#include <imgui.h>

#include <cstdio>

#include "platform/render/RenderModule.h"
#include "scene/MainCar_SceneManager.h"
#include "vehicle/MainCarControllerVV3.h"

using namespace platform;

void DriveInfoOverlay::OnEnable() {
  auto* render = world().GetModule<RenderModule>();
  if (!render) return;
  // The callback captures nothing and looks up the vehicle on each draw, so it follows a change of
  // car and draws nothing while there is none.
  drawer_ = render->AddOverlayDrawer([](ImDrawList* list) {
    auto* manager = MainCar_SceneManager::Instance();
    const MainCarControllerVV3* car = manager ? manager->activePlayerVehicle.get() : nullptr;
    if (!car) return;
    char text[96];
    // Reverse is tested before neutral. Otherwise the zero-based currentGear is shown plus one, so
    // 0 reads "gear 1".
    const char* gear = car->direction == -1 ? "R" : car->NGear ? "N" : nullptr;
    if (gear)
      std::snprintf(text, sizeof text, "%3.0f km/h   gear %s   %4.0f rpm", car->speed, gear, car->engineRPM);
    else
      std::snprintf(text, sizeof text, "%3.0f km/h   gear %d   %4.0f rpm", car->speed, car->currentGear + 1,
                    car->engineRPM);
    // Bottom-left, clear of the developer overlay's corner.
    const float y = ImGui::GetIO().DisplaySize.y - 40.0f;
    list->AddRectFilled(ImVec2(12, y), ImVec2(300, y + 28), IM_COL32(0, 0, 0, 140), 4.0f);
    list->AddText(ImVec2(22, y + 6), IM_COL32(255, 255, 255, 255), text);
  });
}

void DriveInfoOverlay::OnDisable() {
  if (drawer_ < 0) return;
  if (auto* render = world().GetModule<RenderModule>()) render->RemoveOverlayDrawer(drawer_);
  drawer_ = -1;
}
