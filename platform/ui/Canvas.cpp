/*
 * Registers the canvas with the world's UI module while enabled and works out its scale and screen
 * layout. Scale and size are computed on each call rather than stored, so a changed screen or
 * CanvasScaler shows up at the next query.
 */
#include "platform/ui/Canvas.h"

#include "platform/input/InputModule.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UIModule.h"

namespace platform {

void Canvas::OnEnable() {
  // A canvas brings the event system (and with it input and the UI module): its widgets answer
  // pointers without further set-up.
  world().Module<EventSystem>();
  world().Module<UIModule>().RegisterCanvas(*this);
}
void Canvas::OnDisable() {
  // GetModule can return null, in which case there is no list to leave.
  if (UIModule* ui = world().GetModule<UIModule>()) ui->UnregisterCanvas(*this);
}

float Canvas::scaleFactor() const {
  const CanvasScaler* scaler = GetComponent<CanvasScaler>();
  return scaler && scaler->enabled() ? scaler->ScaleFor(screenSize()) : 1.0f;
}

Vec2 Canvas::screenSize() const { return CurrentScreenSize(); }

Vec2 Canvas::CurrentScreenSize() {
  if (const InputModule* input = InputModule::Current()) return input->screenSize();
  return {1280.0f, 720.0f};
}

bool Canvas::isRootCanvas() const {
  for (const Transform* t = transform().parent(); t; t = t->parent())
    if (t->gameObject().GetComponent<Canvas>()) return false;
  return true;
}

UILayout Canvas::ScreenLayout(float scale) { return ScreenLayout(scale, CurrentScreenSize()); }

UILayout Canvas::ScreenLayout(float scale, Vec2 screen) {
  UILayout l;
  l.toScreen = {{scale, 0.0f}, {0.0f, scale}, screen * 0.5f};
  // At 1280x720 and scale 2, half is (320, 180); the corner (320, 180) maps to 320 * 2 + 640 =
  // 1280 and 180 * 2 + 360 = 720.
  const Vec2 half = screen * 0.5f / scale;
  l.rect = {-half, half};
  return l;
}

}  // namespace platform
