#include "app/GameTypes.h"

#include "camera/RegisterCameraTypes.h"
#include "scene/MainCar_SceneManager.h"
#include "scene/RegisterSceneTypes.h"
#include "vehicle/RegisterVehicleTypes.h"

void RegisterGameTypes() {
  RegisterVehicleTypes();
  RegisterCameraTypes();
  RegisterSceneTypes();
  MainCar_SceneManager::ConnectFacade();
}
