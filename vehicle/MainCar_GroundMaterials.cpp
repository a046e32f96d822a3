/*
 * Keeps one ground table for the whole program in a function-local static, built on first use, so
 * Instance and SetInstance share the same cache.
 */
#include "vehicle/MainCar_GroundMaterials.h"

#include "vehicle/MainCar_SharedAsset.h"

MainCar_SharedAsset<MainCar_GroundMaterials>& MainCar_GroundMaterials::Cached() {
  static MainCar_SharedAsset<MainCar_GroundMaterials> cached(kResourcePath);
  return cached;
}

MainCar_GroundMaterials* MainCar_GroundMaterials::Instance() { return Cached().Get(); }

void MainCar_GroundMaterials::SetInstance(std::shared_ptr<MainCar_GroundMaterials> table) {
  Cached().Set(std::move(table));
}
