#pragma once

#include <memory>
#include <string>
#include <vector>

template <class T>
class MainCar_SharedAsset;

// The wheel models a player can fit; customization swaps a vehicle's wheel models for entry i.
class MainCar_ChangableWheels {
 public:
  struct ChangableWheels {
    std::string wheel;  // wheel model template (resource path)
  };

  static constexpr const char* kResourcePath = "MainCar Assets/MainCar_ChangableWheels";

  // The shared list, loaded on first call and cached; nullptr when it cannot be loaded
  // (tried again after Resources::SetRoot).
  static MainCar_ChangableWheels* Instance();
  // Replaces the cached list (tests and tools); nullptr forgets it.
  static void SetInstance(std::shared_ptr<MainCar_ChangableWheels> list);

  std::vector<ChangableWheels> wheels;

 private:
  static MainCar_SharedAsset<MainCar_ChangableWheels>& Cached();
};
