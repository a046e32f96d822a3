/*
 * Forwards input queries to one InputModule without the caller holding a reference to it. Each
 * query looks the module up afresh through module() and, if there is none, answers with an idle
 * value: false, zero, empty text or gravity pointing down. No input state is kept here; frame
 * timing and range checks belong to the module.
 */
#include "platform/input/Input.h"

#include "platform/input/InputModule.h"

namespace platform {

// The newest living module wins over the active world's own. Looking it up per call, with no
// cached pointer, means a destroyed module is not used again.
InputModule* Input::module() {
  if (InputModule* m = InputModule::Current()) return m;
  if (World* w = World::Active()) return &w->Module<InputModule>();
  return nullptr;
}

bool Input::GetKey(KeyCode key) {
  InputModule* m = module();
  return m && m->GetKey(key);
}
bool Input::GetKeyDown(KeyCode key) {
  InputModule* m = module();
  return m && m->GetKeyDown(key);
}
bool Input::GetKeyUp(KeyCode key) {
  InputModule* m = module();
  return m && m->GetKeyUp(key);
}
bool Input::anyKey() {
  InputModule* m = module();
  return m && m->anyKey();
}
std::string_view Input::inputString() {
  InputModule* m = module();
  return m ? std::string_view(m->inputString()) : std::string_view();
}

// A name missing from the map reads 0 and is logged by the module; without a module it reads 0
// silently.
float Input::GetAxis(std::string_view name) {
  InputModule* m = module();
  return m ? m->GetAxis(name) : 0.0f;
}
float Input::GetAxisRaw(std::string_view name) {
  InputModule* m = module();
  return m ? m->GetAxisRaw(name) : 0.0f;
}
bool Input::GetButton(std::string_view name) {
  InputModule* m = module();
  return m && m->GetButton(name);
}
bool Input::GetButtonDown(std::string_view name) {
  InputModule* m = module();
  return m && m->GetButtonDown(name);
}
bool Input::GetButtonUp(std::string_view name) {
  InputModule* m = module();
  return m && m->GetButtonUp(name);
}

Vec2 Input::mousePosition() {
  InputModule* m = module();
  return m ? m->mousePosition() : Vec2(0);
}
Vec2 Input::mouseDelta() {
  InputModule* m = module();
  return m ? m->mouseDelta() : Vec2(0);
}
Vec2 Input::mouseScrollDelta() {
  InputModule* m = module();
  return m ? m->mouseScrollDelta() : Vec2(0);
}
bool Input::GetMouseButton(int button) {
  InputModule* m = module();
  return m && m->GetMouseButton(button);
}
bool Input::GetMouseButtonDown(int button) {
  InputModule* m = module();
  return m && m->GetMouseButtonDown(button);
}
bool Input::GetMouseButtonUp(int button) {
  InputModule* m = module();
  return m && m->GetMouseButtonUp(button);
}

int Input::touchCount() {
  InputModule* m = module();
  return m ? m->touchCount() : 0;
}
// Returns a copy: the module hands out a reference into its touch list, which changes at the next
// frame.
Touch Input::GetTouch(int index) {
  InputModule* m = module();
  return m ? m->GetTouch(index) : Touch{};
}

Vec3 Input::acceleration() {
  InputModule* m = module();
  return m ? m->acceleration() : Vec3(0, 0, -1);
}

int Input::gamepadCount() {
  InputModule* m = module();
  return m ? m->gamepadCount() : 0;
}
// pad is passed on unchecked; the module reads 0 for an index outside the connected pads.
float Input::GetGamepadAxis(GamepadAxis axis, int pad) {
  InputModule* m = module();
  return m ? m->GetGamepadAxis(axis, pad) : 0.0f;
}
bool Input::GetGamepadButton(GamepadButton button, int pad) {
  InputModule* m = module();
  return m && m->GetGamepadButton(button, pad);
}
bool Input::GetGamepadButtonDown(GamepadButton button, int pad) {
  InputModule* m = module();
  return m && m->GetGamepadButtonDown(button, pad);
}
bool Input::GetGamepadButtonUp(GamepadButton button, int pad) {
  InputModule* m = module();
  return m && m->GetGamepadButtonUp(button, pad);
}

}  // namespace platform
