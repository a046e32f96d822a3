#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene/Scene.h"

namespace platform {
class Button;
class Text;
}  // namespace platform
class MainCarControllerVV3;

// The menu's showroom: one car at a time at this object's place, stepped through with two arrows.
// The car on show is the car the game scene spawns: every step stores "CarID". On a first run the
// showroom also writes "FirstRun", "Car0", "CarsOpenedNum" and "CarChoose" once.
class VehicleSelect : public platform::Component {
 public:
  int32_t ID = 0;                             // the car on show
  platform::Ref<platform::Button> NextArrow;  // browse arrows
  platform::Ref<platform::Button> PrevArrow;
  platform::Ref<platform::GameObject> CurrentCar;  // the clone on show
  platform::Ref<platform::GameObject> LockedCar;   // overlay shown once car 1 has been on show
  float startDelay = 5.0f;                         // s before the first car appears (the menu's loading time)

  // Declared by the game with no behaviour: there are no coins, prices or locks; every car drives.
  platform::Ref<platform::GameObject> HomePanel;
  platform::Ref<platform::Text> CarPrice;
  std::vector<platform::Ref<MainCarControllerVV3>> cars;
  platform::Ref<platform::Transform> point;
  std::vector<int32_t> Values, ValuesAds;
  platform::Ref<platform::GameObject> Lock, Buy, Loading, NoCoins, Promo1, DriveAndTuningPanel;
  platform::Ref<platform::Text> vehiclePriceText, vehiclePriceTextButton, vehicleAdsPriceText;
  std::string levelName = "GameScene";
  int32_t OpenedCars = 0;
  int32_t NoCoinsValue = 0;

  void NextCar();
  void PrevCar();
  // Shows the stored car (replacing any car already on show).
  void startCar();
  void ActivateArrows();
  void DeActivateArrows();
  void _LockedCar();
  void BuyCar() {}
  void PromoCarBuy() {}
  void _ShowRewardedVideoAppo() {}

  // First-run keys, the stored car and the arrows it allows, then the delayed first showing.
  void Start() override;

 private:
  // Replaces the car on show with the stored one, engine off.
  void ShowStored();
  platform::Routine ArrowTimer();
};
