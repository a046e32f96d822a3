/*
 * Keeps one wheel list for the whole program in a function-local static, built with kResourcePath
 * on first use; reading and replacing both go through it.
 */
#include "vehicle/MainCar_ChangableWheels.h"

#include "vehicle/MainCar_SharedAsset.h"

MainCar_SharedAsset<MainCar_ChangableWheels>& MainCar_ChangableWheels::Cached() {
  static MainCar_SharedAsset<MainCar_ChangableWheels> cached(kResourcePath);
  return cached;
}

MainCar_ChangableWheels* MainCar_ChangableWheels::Instance() { return Cached().Get(); }

void MainCar_ChangableWheels::SetInstance(std::shared_ptr<MainCar_ChangableWheels> list) {
  Cached().Set(std::move(list));
}
