#include "app/EscapeQuits.h"

#include "platform/input/Input.h"
#include "platform/render/Application.h"
#include "shell/GameMenu.h"

void EscapeQuits::BeginFrame() {
  // The scene is searched only on the frame Escape goes down.
  if (platform::Input::GetKeyDown(platform::KeyCode::Escape) && !world_.FindObjectOfType<GameMenu>())
    platform::Application::Quit();
}
