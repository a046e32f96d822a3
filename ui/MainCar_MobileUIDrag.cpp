/*
 * Passes finger drags on a touch surface to the active player camera and records that a drag is
 * under way, as long as the controller type is Mobile.
 */
#include "ui/MainCar_MobileUIDrag.h"

#include "camera/MainCar_Camera.h"
#include "scene/MainCar_SceneManager.h"
#include "vehicle/MainCar_Settings.h"

using namespace platform;

namespace {
// Asked again for each event, so a changed controller type applies from the next one.
bool TouchControl() {
  const MainCar_Settings* s = MainCar_Settings::Instance();
  return (s ? *s : MainCar_Settings::Fallback()).controllerType == MainCar_Settings::ControllerType::Mobile;
}
}  // namespace

void MainCar_MobileUIDrag::OnDrag(const PointerEventData& e) {
  if (!TouchControl()) return;
  isPressing = true;
  MainCar_SceneManager* manager = MainCar_SceneManager::Instance();
  if (MainCar_Camera* rig = manager ? manager->activePlayerCamera.get() : nullptr) rig->OnDrag(e);
}

void MainCar_MobileUIDrag::OnEndDrag(const PointerEventData&) {
  if (!TouchControl()) return;
  isPressing = false;
}
