#include "app/EscapeQuits.h"

#include "platform/input/Input.h"
#include "platform/render/Application.h"

void EscapeQuits::BeginFrame() {
  if (platform::Input::GetKeyDown(platform::KeyCode::Escape)) platform::Application::Quit();
}
