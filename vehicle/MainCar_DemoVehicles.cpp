/*
 * Holds one shared vehicle list in a function-local static, created with kResourcePath on first
 * use; Instance reads it and SetInstance replaces it.
 */
#include "vehicle/MainCar_DemoVehicles.h"

#include "vehicle/MainCar_SharedAsset.h"

MainCar_SharedAsset<MainCar_DemoVehicles>& MainCar_DemoVehicles::Cached() {
  static MainCar_SharedAsset<MainCar_DemoVehicles> cached(kResourcePath);
  return cached;
}

MainCar_DemoVehicles* MainCar_DemoVehicles::Instance() { return Cached().Get(); }

void MainCar_DemoVehicles::SetInstance(std::shared_ptr<MainCar_DemoVehicles> list) { Cached().Set(std::move(list)); }
