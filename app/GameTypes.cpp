#include "app/GameTypes.h"

#include "app/DriveInfoOverlay.h"
#include "camera/RegisterCameraTypes.h"
#include "platform/assets/TypeRegistry.h"
#include "scene/MainCar_SceneManager.h"
#include "scene/RegisterSceneTypes.h"
#include "ui/RegisterUITypes.h"
#include "vehicle/RegisterVehicleTypes.h"

void RegisterGameTypes() {
  RegisterVehicleTypes();
  RegisterCameraTypes();
  RegisterSceneTypes();
  RegisterUITypes();
  platform::TypeRegistry::Get().Component<DriveInfoOverlay>("DriveInfoOverlay");
  MainCar_SceneManager::ConnectFacade();
}
