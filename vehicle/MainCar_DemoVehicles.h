#pragma once

#include <memory>
#include <string>
#include <vector>

template <class T>
class MainCar_SharedAsset;

// The vehicle templates spawners, the demo selector and customization's reset pick by index.
class MainCar_DemoVehicles {
 public:
  static constexpr const char* kResourcePath = "MainCar Assets/MainCar_DemoVehicles";

  // The shared list, loaded on first call and cached; nullptr when it cannot be loaded
  // (tried again after Resources::SetRoot).
  static MainCar_DemoVehicles* Instance();
  // Replaces the cached list (tests and tools); nullptr forgets it.
  static void SetInstance(std::shared_ptr<MainCar_DemoVehicles> list);

  std::vector<std::string> vehicles;  // vehicle templates (resource paths), each rooted at a MainCarControllerVV3

 private:
  static MainCar_SharedAsset<MainCar_DemoVehicles>& Cached();
};
