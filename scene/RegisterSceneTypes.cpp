#include "scene/RegisterSceneTypes.h"

#include "platform/assets/TypeRegistry.h"
#include "scene/MainCar_SceneManager.h"

using namespace platform;

void RegisterSceneTypes() {
  // Only what a scene authors; the rest is run-time state the manager fills itself.
  using M = MainCar_SceneManager;
  TypeRegistry::Get()
      .Component<M>("MainCar_SceneManager")
      .Field("registerFirstVehicleAsPlayer", &M::registerFirstVehicleAsPlayer)
      .Field("disableUIWhenNoPlayerVehicle", &M::disableUIWhenNoPlayerVehicle)
      .Field("loadCustomizationAtFirst", &M::loadCustomizationAtFirst);
}
