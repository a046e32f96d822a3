/*
 * Gathers the registration of the game's types into one call. Each area registers its own, the
 * drive overlay is added here directly, and the scene manager's facade is connected last, once all
 * of them are in.
 */
#include "app/GameTypes.h"

#include "app/DriveInfoOverlay.h"
#include "camera/RegisterCameraTypes.h"
#include "city/RegisterCityTypes.h"
#include "platform/assets/TypeRegistry.h"
#include "scene/MainCar_SceneManager.h"
#include "scene/RegisterSceneTypes.h"
#include "shell/RegisterShellTypes.h"
#include "traffic/RegisterTrafficTypes.h"
#include "ui/RegisterUITypes.h"
#include "vehicle/RegisterVehicleTypes.h"

void RegisterGameTypes() {
  RegisterVehicleTypes();
  RegisterCameraTypes();
  RegisterSceneTypes();
  RegisterShellTypes();
  RegisterUITypes();
  RegisterCityTypes();
  RegisterTrafficTypes();
  platform::TypeRegistry::Get().Component<DriveInfoOverlay>("DriveInfoOverlay");
  MainCar_SceneManager::ConnectFacade();
}
