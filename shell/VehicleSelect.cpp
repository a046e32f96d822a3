/*
 * Steps through cars with the stored "CarID" as the link between steps: a step writes the new id,
 * and ShowStored spawns whatever id the store then gives. ID is read back afterwards so that the
 * arrows follow the same value. Both arrows are disabled during a step and for 0.2 s after it.
 */
#include "shell/VehicleSelect.h"

#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "shell/CarTemplates.h"
#include "vehicle/MainCar.h"
#include "vehicle/MainCarControllerVV3.h"

using namespace platform;

void VehicleSelect::Start() {
  // The value 3 marks the first run as done; a missing key reads as 0 and so writes the four keys.
  if (PlayerPrefs::GetInt("FirstRun", 0) != 3) {
    PlayerPrefs::SetInt("Car0", 3);
    PlayerPrefs::SetInt("FirstRun", 3);
    PlayerPrefs::SetInt("CarsOpenedNum", 1);
    PlayerPrefs::SetInt("CarChoose", 0);
  }
  ID = CarTemplates::StoredCarID();
  // The arrows start as the step rule leaves them: no going past either end.
  if (Button* prev = PrevArrow.get()) prev->interactable = ID >= 1;
  if (Button* next = NextArrow.get()) next->interactable = ID <= 3;
  Invoke([this] { startCar(); }, startDelay);
}

void VehicleSelect::ShowStored() {
  if (GameObject* old = CurrentCar.get()) world().Destroy(old);
  // Cleared at once, because a failed spawn returns below and would otherwise leave a reference to
  // the destroyed car.
  CurrentCar = nullptr;
  const int id = CarTemplates::StoredCarID();
  GameObject* car = CarTemplates::Spawn(world(), id, transform().position(), transform().rotation());
  if (!car) return;
  CurrentCar = car;
  if (auto* controller = car->GetComponent<MainCarControllerVV3>()) MainCar::SetEngine(controller, false);
}

void VehicleSelect::startCar() { ShowStored(); }

void VehicleSelect::NextCar() {
  // Ids run from 0 to 4, so the last step allowed is from 3 to 4.
  if (ID > 3) return;
  ID = ID + 1;
  PlayerPrefs::SetInt("CarID", ID);
  DeActivateArrows();
  ShowStored();
  ID = CarTemplates::StoredCarID();
  StartCoroutine(ArrowTimer());
  if (ID == 4)
    if (Button* next = NextArrow.get()) next->interactable = false;
  _LockedCar();
}

void VehicleSelect::PrevCar() {
  if (ID >= 1) ID = ID - 1;
  PlayerPrefs::SetInt("CarID", ID);
  DeActivateArrows();
  ShowStored();
  ID = CarTemplates::StoredCarID();
  StartCoroutine(ArrowTimer());
}

Routine VehicleSelect::ArrowTimer() {
  co_await WaitForSeconds{0.2f};
  ActivateArrows();
}

void VehicleSelect::DeActivateArrows() {
  if (Button* next = NextArrow.get()) next->interactable = false;
  if (Button* prev = PrevArrow.get()) prev->interactable = false;
}

// Only enables: an arrow at the end of the range stays as DeActivateArrows left it.
void VehicleSelect::ActivateArrows() {
  if (Button* prev = PrevArrow.get(); prev && ID >= 1) prev->interactable = true;
  if (Button* next = NextArrow.get(); next && ID <= 3) next->interactable = true;
}

void VehicleSelect::_LockedCar() {
  if (ID == 1)
    if (GameObject* locked = LockedCar.get()) locked->SetActive(true);
}
